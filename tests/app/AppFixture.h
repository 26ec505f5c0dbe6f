// The whole program's windows over a test data folder, with questions answered by script.
#pragma once

#include "app/AppWindows.h"
#include "Fixture.h"
#include "ui/FormStore.h"
#include "GuiApp.h"
#include "data/IniFile.h"
#include "ScriptedDialogs.h"
#include "app/TFormMain.h"
#include "app/TFormSplash.h"
#include "TempDir.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace dv::test {

inline QString q(const char *utf8) { return QString::fromUtf8(utf8); }

/// Acts on the next modal window as soon as it shows (by default closes it), recording it.
class ModalWatcher
{
public:
    explicit ModalWatcher(std::function<void(QWidget *)> act = [](QWidget *w) { w->close(); })
        : m_act(std::move(act))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                return;
            m_timer.stop();
            m_seen = w;
            m_title = w->windowTitle();
            m_act(w);
        });
        m_timer.start();
    }
    bool seen() const { return m_seen != nullptr; }
    QWidget *widget() const { return m_seen; }
    QString title() const { return m_title; }

private:
    std::function<void(QWidget *)> m_act;
    QTimer m_timer;
    QWidget *m_seen = nullptr;
    QString m_title;
};

class AppTest : public ::testing::Test
{
protected:
    AppTest()
    {
        ui::FormStore::setDefaultPath(QString::fromStdString(m_store.file("Dorvesta_R.ini")));
    }
    ~AppTest() override
    {
        windows.reset();
        ui::FormStore::setDefaultPath(QString());
    }

    /// The settings file of the run (the program directory is the data folder).
    std::string iniPath() const { return fx.dir() + "/Dorvesta.ini"; }
    IniFile ini() const { return IniFile(iniPath()); }

    /// Closes the fixture's tables and starts the program on its folder: settings written first
    /// (a clean previous run unless told otherwise), the register window shown.
    void start(const QStringList &args = {}, Settings settings = {}, bool clean = true)
    {
        if (clean)
            settings["System"]["ShutDown"] = "Normal";
        if (!settings.empty())
            fx.writeSettings(settings);
        fx.close();
        auto splash = std::make_unique<TFormSplash>();
        splashSpy = std::make_unique<QSignalSpy>(splash.get(), &TFormSplash::statusChanged);
        windows = std::make_unique<AppWindows>(StartOptions{args, fx.dir() + "/", fx.dir()}, std::move(splash));
        main().show();
    }

    TFormMain &main() { return windows->FormMain(); }
    Table &base() { return main().db().TableBase; }
    std::string field(const char *name) { return utf8(base().fieldByName(name).asString()); }
    /// The splash status lines shown during start-up, in order.
    QStringList splashLines() const
    {
        QStringList out;
        for (const auto &args : *splashSpy)
            out << args.at(0).toString();
        return out;
    }

    GuiAppInit app;
    TempDir m_store;
    Fixture fx;
    ScriptedDialogs dialogs;
    std::unique_ptr<QSignalSpy> splashSpy;
    std::unique_ptr<AppWindows> windows;
};

} // namespace dv::test

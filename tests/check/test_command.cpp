// The command "Проверить" and the errors window, driven offscreen through the dialogs seam.
#include "check/CheckCommand.h"
#include "CheckFixture.h"
#include "check/TFormErrors.h"

#include "ui/Dialogs.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

QApplication &app()
{
    static int argc = 1;
    static char name[] = "test_command";
    static char *argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}

/// Answers nothing but records every notice.
class RecordingDialogs : public ui::Dialogs
{
public:
    struct Shown { QString kind, caption, text; };
    std::vector<Shown> shown;

    bool confirm(const QString &text, bool) override
    {
        shown.push_back({QStringLiteral("confirm"), QString(), text});
        return true;
    }
    void inform(const QString &caption, const QString &text) override
    {
        shown.push_back({QStringLiteral("inform"), caption, text});
    }
    void warn(const QString &text) override { shown.push_back({QStringLiteral("warn"), QString(), text}); }
    void error(const QString &text, const QString &caption) override
    {
        shown.push_back({QStringLiteral("error"), caption, text});
    }
    QString chooseFolder(const QString &, const QString &) override { return QString(); }
    bool choosePrinter(QPrinter &, int &) override { return false; }
};

class CheckCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ini = fx.writeSettings(CheckFixture::validSettings());
        first = fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "1"}}));
        second = fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "2"}}));
        third = fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "3"}}));
        Table &base = fx.db().TableBase;
        base.setIndexName("NSPRAV");
        base.first();
        base.next();                     // the register stands on the second certificate
        fx.db().filterLines();
        heard = fx.db().SourceBase.subscribe([this](DataEvent e, const Field *) {
            if (e == DataEvent::DataSetChange)
                ++dataSetChanges;
        });
    }

    QApplication &m_app = app();     // before any widget of the fixture

    long long currentId() { return std::llround(fx.db().TableBase.fieldByName("ID").asFloat()); }

    void breakCertificate(long long id)
    {
        Table &base = fx.db().TableBase;
        const Bookmark here = base.getBookmark();
        base.first();
        while (currentId() != id)
            base.next();
        base.edit();
        base.fieldByName("STATUS").clear();
        base.post();
        base.gotoBookmark(here);
    }

    void run() { runCheckCommand(fx.db(), ini, fx.host, dialogs, errors); }

    CheckFixture fx;
    std::string ini;
    long long first = 0, second = 0, third = 0;
    int dataSetChanges = 0;
    Subscription heard;   ///< counts the register's DataSetChange
    RecordingDialogs dialogs;
    TFormErrors errors;
};

} // namespace

TEST_F(CheckCommand, PassedCheckReportsAndReturnsToTheRow)
{
    run();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("inform"));
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Результат"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Ошибки в сведениях не обнаружены."));
    EXPECT_FALSE(errors.isVisible());
    EXPECT_TRUE(errors.lines().isEmpty());
    EXPECT_EQ(currentId(), second);
    EXPECT_FALSE(fx.db().TableBase.controlsDisabled());
    EXPECT_EQ(dataSetChanges, 1);   // the register hears it once and re-filters its lines
}

TEST_F(CheckCommand, NobodyMarkedIsSaid)
{
    Table &base = fx.db().TableBase;
    const Bookmark here = base.getBookmark();
    for (base.first(); !base.eof(); base.next()) {
        base.edit();
        base.fieldByName("MARK").clear();
        base.post();
    }
    base.gotoBookmark(here);
    run();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("inform"));
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Ошибки в общих сведениях не обнаружены. Не отмечено ни одного физ.лица."));

    // The settings rules still run.
    fx.writeSettings({{"Settings", {{"Year", "2000"}}}});
    dialogs.shown.clear();
    run();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(errors.isVisible());
    EXPECT_FALSE(errors.lines().isEmpty());
}

TEST_F(CheckCommand, FindingsShowTheErrorsWindow)
{
    breakCertificate(first);
    breakCertificate(third);
    run();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(errors.isVisible());
    const QString line = QStringLiteral("- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: не заполнен обязательный реквизит \"Статус\"");
    EXPECT_EQ(errors.lines(), (QStringList{line, line}));
    EXPECT_EQ(currentId(), second);
    EXPECT_FALSE(fx.db().TableBase.controlsDisabled());

    // The next check empties the list first; one that passes leaves the open window open, empty.
    run();
    EXPECT_EQ(errors.lines().size(), 2);
    fx.writeSettings({});            // now the settings fail as well
    run();
    EXPECT_EQ(errors.lines().size(), 11);
    ini = fx.writeSettings(CheckFixture::validSettings(), "other.ini");
    Table &base = fx.db().TableBase;
    while (!base.isEmpty())
        base.deleteRecord();
    run();
    EXPECT_TRUE(errors.isVisible());
    EXPECT_TRUE(errors.lines().isEmpty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("inform"));
}

TEST_F(CheckCommand, EngineErrorReachesTheErrorBoxAndTheRowIsRestored)
{
    breakCertificate(first);
    fx.db().TableDohod.close();
    run();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("error"));
    EXPECT_FALSE(dialogs.shown[0].text.isEmpty());
    EXPECT_FALSE(errors.isVisible());
    EXPECT_EQ(currentId(), second);
    EXPECT_FALSE(fx.db().TableBase.controlsDisabled());
    EXPECT_EQ(fx.host.statuses.back(), "");
    EXPECT_EQ(fx.host.waitDepth, 0);
}

TEST(ErrorsWindow, Form)
{
    app();
    TFormErrors w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ошибки при проверке данных"));
    EXPECT_EQ(w.font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(w.font().pointSize(), 8);
    EXPECT_TRUE(w.Memo->isReadOnly());
    EXPECT_EQ(w.Memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(w.Memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(w.isModal());

    w.showErrors();
    EXPECT_EQ(w.frameGeometry().size(), QSize(583, 348));
    EXPECT_EQ(w.Memo->geometry(), w.rect());   // the memo fills the client area

    Finding f;
    f.line = dv::test::cp("- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: длинная строка, которая переносится по ширине окна");
    w.setLines({f, f});
    EXPECT_EQ(w.lines().size(), 2);
    w.close();                                   // only hides
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.lines().size(), 2);
    w.showErrors();
    EXPECT_TRUE(w.isVisible());
}

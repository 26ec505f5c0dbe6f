// A data folder with a few certificates, their lines and the six books, and the editor's windows
// over it, for the GUI tests of the certificate editor.
#pragma once

#include "Fixture.h"
#include "ui/FormStore.h"
#include "GuiApp.h"
#include "ScriptedDialogs.h"
#include "editor/TFormSpr.h"
#include "editor/TFormSprav.h"
#include "editor/TFormTbl.h"
#include "TempDir.h"
#include "ui/Text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace dv::test {

inline QString q(const char *utf8) { return QString::fromUtf8(utf8); }

/// The text of a field of the current row, as UTF-8.
inline std::string text(Table &t, const char *field) { return utf8(t.fieldByName(field).asString()); }

/// Runs what once the next modal dialog is up, with that dialog.
inline void whenModal(std::function<void(QWidget *)> what)
{
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [what, attempt] {
        if (QWidget *m = QApplication::activeModalWidget())
            what(m);
        else
            QTimer::singleShot(5, *attempt);
    };
    QTimer::singleShot(0, *attempt);
}

class EditorFixture : public ::testing::Test, public GuiAppInit
{
protected:
    Fixture fx;
    TempDir store;
    ScriptedDialogs dialogs;
    std::unique_ptr<TFormSpr> spr;
    std::unique_ptr<TFormSprav> ed;
    long long id1 = 0, id2 = 0, id3 = 0;

    Database &db() { return fx.db(); }
    Table &base() { return fx.db().TableBase; }
    std::string ini() const { return fx.dir() + "/Dorvesta.ini"; }

    void SetUp() override
    {
        ui::FormStore::setDefaultPath(QString::fromStdString(store.file("Dorvesta_R.ini")));
        id1 = fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "СИДОРОВ"}, {"FNAME", "ИВАН"},
                                 {"SNAME", "ПЕТРОВИЧ"}, {"DOCUM", "01"}, {"STATUS", "1"},
                                 {"MESTO", "1"}, {"GNI", "7701"}});
        id2 = fx.addCertificate({{"NSPRAV", "2"}, {"LNAME", "АНДРЕЕВ"}, {"FNAME", "ПЁТР"}});
        id3 = fx.addCertificate({{"NSPRAV", "3"}, {"LNAME", "ПЕТРОВ"}, {"FNAME", "ОЛЕГ"}});
        for (long long id : {id1, id2, id3})
            for (int i = 0; i < 2; ++i) {
                fx.addIncome(id, i ? "" : "1010", i ? "" : "1000", "", "");
                fx.addDeduction(id, "", "");
            }
        fx.addRef(db().TableSDoc, "01", "Паспорт");
        fx.addRef(db().TableSDoc, "21", "Паспорт гражданина");
        fx.addRef(db().TableSReg, "12", "Марий Эл");
        fx.addRef(db().TableSReg, "25", "Приморский край");
        fx.addRef(db().TableSReg, "50", "Московская область");
        for (const char *code : {"Г", "Д", "П", "Р-Н", "УЛ", "ПР-КТ"})
            fx.addRef(db().TableSAdr, code, "Элемент");
        fx.addRef(db().TableSDohod, "1010", "Оплата труда");
        fx.addRef(db().TableSDohod, "6001", "Надбавки");
        fx.addRef(db().TableSSkid, "01", "Скидка");
        fx.addRef(db().TableSVych, "11", "Вычет");
        fx.writeSettings({{"Settings", {{"Perc", "12"}}}});
        base().first();
        db().filterLines();
        // The register re-filters the lines on every change notification of the certificates.
        m_sub = db().SourceBase.subscribe([this](DataEvent e, const Field *) {
            if (e == DataEvent::RecordChange || e == DataEvent::FieldChange
                || e == DataEvent::DataSetChange)
                db().filterLines();
        });
        spr = std::make_unique<TFormSpr>(db());
        ed = std::make_unique<TFormSprav>(db(), ini(), *spr);
    }

    void TearDown() override
    {
        ed.reset();
        spr.reset();
        m_sub.reset();
        ui::FormStore::setDefaultPath({});
    }

    /// Shows the editor as the register would (non-modal here, so that the test goes on).
    void open()
    {
        ASSERT_TRUE(showActive(ed.get()));
        // The offscreen platform keeps a hidden window "active": activation comes back only
        // when asked for.
        QApplication::setActiveWindow(ed.get());
    }

    template <class W = QWidget>
    W *child(const char *name)
    {
        W *w = ed->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QWidget *focused() { return QApplication::focusWidget(); }

    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *w = focused() ? focused() : ed.get();
        QTest::keyClick(w, k, m);
    }

private:
    Subscription m_sub;
};

} // namespace dv::test

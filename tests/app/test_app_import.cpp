// "Сервис" → "Импорт…" in the register window: files chosen, the report shown, a backup made and
// the rows added after the confirmation, the register on the first certificate added.
#include "AppFixture.h"

#include "datafolder/Backup.h"
#include "ui/ReportWindow.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <QMenuBar>

namespace dv::test {

namespace {

class AppImport : public AppTest
{
protected:
    void SetUp() override
    {
        fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "АБРАМОВ"}});
        writeBytes(file("base.csv"), "ID,LNAME,FNAME\n10,ЯКОВЛЕВ,ИВАН\n11,БОРИСОВ,ПЕТР\n");
        writeBytes(file("dohod.csv"), "ID,KD,SD\n11,2000,100.50\n11,2010,7\n");
    }
    std::string file(const std::string &name) const { return m_csv.file(name); }
    QStringList files(std::initializer_list<const char *> names) const
    {
        QStringList out;
        for (const char *n : names)
            out << QString::fromStdString(file(n));
        return out;
    }
    /// The three tables and the settings file as bytes.
    std::string state() const
    {
        std::string s;
        for (const char *f : {"/base.dbf", "/dohod.DBF", "/vychet.DBF", "/Dorvesta.ini"})
            s += readBytes(fx.dir() + f) + "|";
        return s;
    }
    QAction *importItem() { return main().findChild<QAction *>(QStringLiteral("NImport")); }

    TempDir m_csv;
};

} // namespace

TEST_F(AppImport, ChecksShowsTheReportBacksUpAndAddsAfterConfirmation)
{
    start();
    QAction *item = importItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().remove(QLatin1Char('&')), q("Импорт…"));
    dialogs.fileLists = {files({"dohod.csv", "base.csv"})};
    dialogs.reports = {true};
    item->trigger();

    EXPECT_EQ(dialogs.unscripted(), 0);
    ASSERT_EQ(dialogs.count(DialogKind::Report), 1);
    EXPECT_EQ(dialogs.texts(DialogKind::Report)[0],
              q("Будет добавлено: справок 2, строк доходов 2, пустых строк вычетов 16.\nНомера справок: 2–3.\n\nДобавить справки?"));
    EXPECT_EQ(dialogs.last().kind, DialogKind::Inform);
    EXPECT_EQ(dialogs.last().text, q("Добавлено: справок 2, строк доходов 2, пустых строк вычетов 16.\nНомера справок: 2–3.\n"));

    // the register shows the first certificate added, its lines follow it
    EXPECT_EQ(base().recordCount(), 3);
    EXPECT_EQ(field("LNAME"), "ЯКОВЛЕВ");
    EXPECT_EQ(base().fieldByName("NSPRAV").asInteger(), 2);
    Database &db = main().db();
    EXPECT_EQ(db.TableDohod.recordCount(), 0);
    EXPECT_EQ(db.TableVychet.recordCount(), 8);
    base().next();
    EXPECT_EQ(field("LNAME"), "БОРИСОВ");
    EXPECT_EQ(db.TableDohod.recordCount(), 2);
    EXPECT_EQ(utf8(db.TableDohod.fieldByName("SD").asString()), "100.5");

    // a backup of the folder as it was before
    const std::vector<std::string> backups = Backup::list(fx.dir());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_NE(backups[0].find("_import.zip"), std::string::npos) << backups[0];
}

TEST_F(AppImport, RefusedFilesAreReportedAndNothingIsAddedOrBackedUp)
{
    start();
    writeBytes(file("bad.csv"), "ID,LNAME\n10,ЯКОВЛЕВ\n11,JOHNSON\n");
    const std::string before = state();
    dialogs.fileLists = {files({"bad.csv"})};
    importItem()->trigger();
    EXPECT_EQ(dialogs.unscripted(), 0);
    ASSERT_EQ(dialogs.count(DialogKind::Report), 1);
    EXPECT_TRUE(dialogs.last().text.startsWith(q("bad.csv, строка 3, столбец LNAME: «JOHNSON»")))
        << dialogs.last().text.toStdString();
    EXPECT_TRUE(dialogs.last().text.endsWith(q("Ошибок: 1. Ничего не добавлено.\n")));
    EXPECT_EQ(base().recordCount(), 1);
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(Backup::list(fx.dir()).empty());
}

TEST_F(AppImport, CancelledAtTheFilesOrTheReportChangesNothing)
{
    start();
    const std::string before = state();
    dialogs.fileLists = {QStringList(), files({"base.csv"})};
    dialogs.reports = {false};
    importItem()->trigger();   // no files chosen
    importItem()->trigger();   // the report declined
    EXPECT_EQ(dialogs.unscripted(), 0);
    EXPECT_EQ(dialogs.count(DialogKind::Report), 1);
    EXPECT_EQ(dialogs.count(DialogKind::Inform), 0);
    EXPECT_EQ(base().recordCount(), 1);
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(Backup::list(fx.dir()).empty());
}

TEST(ImportReportWindow, AsksWithItsButtonOrOnlyInforms)
{
    GuiAppInit app;
    const QString text = q("base.csv, строка 2, столбец LNAME: ошибка\nОшибок: 1. Ничего не добавлено.\n");
    for (const char *button : {"BtnAccept", "BtnCancel"}) {
        SCOPED_TRACE(button);
        QString shown;
        ModalWatcher press([&](QWidget *w) {
            shown = w->findChild<QPlainTextEdit *>(QStringLiteral("ReportText"))->toPlainText();
            w->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        });
        EXPECT_EQ(ui::ReportWindow::ask(nullptr, q("Импорт"), text, q("Добавить")), std::string(button) == "BtnAccept");
        EXPECT_EQ(press.title(), q("Импорт"));
        EXPECT_EQ(shown, text);
    }
    ModalWatcher close([](QWidget *w) {
        EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("BtnAccept")), nullptr);
        w->findChild<QPushButton *>(QStringLiteral("BtnCancel"))->click();
    });
    EXPECT_FALSE(ui::ReportWindow::ask(nullptr, q("Импорт"), text, QString()));
    EXPECT_TRUE(close.seen());
}

} // namespace dv::test

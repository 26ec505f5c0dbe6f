// "Сведения" → "Проверить" and "Сформировать файл" in the register window: what the handlers ask
// and show around the commands (the commands alone: tests/commands).
#include "AppFixture.h"
#include "CheckFixture.h"

#include "app/TFormErrors.h"
#include "platform/Drives.h"

#include <QDir>

namespace dv::test {

namespace {

class AppCheckAndFile : public AppTest
{
protected:
    /// The settings rules pass; with check false the file is written without the rules.
    static Settings settings(bool check = true)
    {
        Settings s = CheckFixture::validSettings();
        s["System"]["Check"] = check ? "1" : "0";
        s["Settings"]["NFile"] = "3";
        return s;
    }
    TFormErrors &errors() { return windows->FormErrors(); }
    QStringList kinds() const
    {
        QStringList out;
        for (const DialogCall &c : dialogs.calls)
            out << QString::number(int(c.kind));
        return out;
    }
    static QString kind(DialogKind k) { return QString::number(int(k)); }

    TempDir out;
};

} // namespace

TEST_F(AppCheckAndFile, CheckSaysItPassedOrShowsTheErrorsWindow)
{
    fx.addCertificate({{"NSPRAV", "1"}, {"MARK", " "}});
    start({}, settings());
    main().N6Click();
    EXPECT_EQ(kinds(), QStringList{kind(DialogKind::Inform)});
    EXPECT_EQ(dialogs.last().caption, q("Результат"));
    EXPECT_EQ(dialogs.last().text, q("Ошибки в общих сведениях не обнаружены. Не отмечено ни одного физ.лица."));
    EXPECT_FALSE(errors().isVisible());
    EXPECT_TRUE(errors().lines().isEmpty());

    // A settings rule fires: the errors window shows it, nothing else is said.
    IniFile(iniPath()).writeString("Settings", "Year", "");
    dialogs.calls.clear();
    main().N6Click();
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_TRUE(errors().isVisible());
    EXPECT_FALSE(errors().lines().isEmpty());

    // An engine error reaches the error box; the list was emptied for the check.
    main().db().TableDohod.close();
    base().edit();
    base().fieldByName("MARK").setAsString(cp("Ц"));
    base().post();
    main().N6Click();
    EXPECT_EQ(kinds(), QStringList{kind(DialogKind::Error)});
    EXPECT_FALSE(dialogs.last().text.isEmpty());
    EXPECT_TRUE(errors().lines().isEmpty());
    main().db().TableDohod.open();
}

TEST_F(AppCheckAndFile, SubmissionFileAsksThenSaysWhatWasWritten)
{
    fx.addCertificate({{"NSPRAV", "1"}, {"MARK", "Ц"}, {"LNAME", "ПЕТРОВ"}});
    start({}, settings(false));
    const QString question = q("Сформировать файл для всех\n\rотмеченных физических лиц ?");

    dialogs.confirms = {false};
    main().N15Click();
    EXPECT_EQ(kinds(), QStringList{kind(DialogKind::Confirm)});
    EXPECT_EQ(dialogs.last().text, question);

    dialogs.calls.clear();
    dialogs.confirms = {true};
    dialogs.folders = {QString::fromStdString(out.path())};
    main().N15Click();
    EXPECT_EQ(kinds(), (QStringList{kind(DialogKind::Confirm), kind(DialogKind::ChooseFolder), kind(DialogKind::Inform)}));
    EXPECT_EQ(dialogs.calls[1].text, q("Выберите папку для создания файла"));
    // A machine without a diskette drive (every POSIX one) offers the home folder.
    const std::string diskette = platform::disketteRoot();
    EXPECT_EQ(dialogs.calls[1].startFolder, diskette.empty() ? QDir::homePath() : QString::fromStdString(diskette));
    const std::vector<std::string> written = listDir(out.path());
    ASSERT_EQ(written.size(), 1u);
    const QString name = QString::fromStdString(written[0]);
    const QString folder = QDir::toNativeSeparators(QString::fromStdString(out.path()));
    EXPECT_EQ(dialogs.last().caption, q("Результат"));
    EXPECT_EQ(dialogs.last().text, q("Файл %1 сформирован в папке\n\r%2\n\rДокументов в файле: 1").arg(name, folder));
    EXPECT_EQ(main().statusText(), q("Сформирован файл %1 в папке %2").arg(name, folder));
    EXPECT_EQ(ini().readInteger("Settings", "NFile", 0), 4);

    // A folder that is not there: the file's error in the error box.
    dialogs.calls.clear();
    dialogs.confirms = {true};
    dialogs.folders = {QString::fromStdString(out.file("gone"))};
    main().N15Click();
    EXPECT_EQ(kinds(), (QStringList{kind(DialogKind::Confirm), kind(DialogKind::ChooseFolder), kind(DialogKind::Error)}));
    EXPECT_TRUE(dialogs.last().text.startsWith(q("Ошибка записи файла "))) << dialogs.last().text.toStdString();

    // The rules apply and fail: the errors window alone.
    IniFile(iniPath()).writeString("System", "Check", "1");
    IniFile(iniPath()).writeString("Settings", "Year", "");
    dialogs.calls.clear();
    dialogs.confirms = {true};
    main().N15Click();
    EXPECT_EQ(kinds(), QStringList{kind(DialogKind::Confirm)});
    EXPECT_TRUE(errors().isVisible());
    EXPECT_FALSE(errors().lines().isEmpty());

    // Nobody marked: a warning.
    IniFile(iniPath()).writeString("System", "Check", "0");
    base().edit();
    base().fieldByName("MARK").setAsString(" ");
    base().post();
    dialogs.calls.clear();
    dialogs.confirms = {true};
    main().N15Click();
    EXPECT_EQ(kinds(), (QStringList{kind(DialogKind::Confirm), kind(DialogKind::Warn)}));
    EXPECT_EQ(dialogs.last().text, q("Нет отмеченных физ.лиц\n\rдля формирования файла"));
    EXPECT_TRUE(errors().lines().isEmpty());
    EXPECT_EQ(dialogs.unscripted(), 0);
}

} // namespace dv::test

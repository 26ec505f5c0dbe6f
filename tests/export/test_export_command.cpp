// The command "Сформировать файл" driven offscreen through the dialogs seam.
#include "export/ExportCommand.h"
#include "RecordingHost.h"
#include "SmallMedium.h"
#include "SubmissionFixture.h"
#include "TempDir.h"

#include "ui/Dialogs.h"
#include "check/TFormErrors.h"

#include <QApplication>
#include <QDir>

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

QApplication &app()
{
    static int argc = 1;
    static char name[] = "test_export_command";
    static char *argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}

/// Answers the question and the folder chooser as told and records everything shown.
class ScriptDialogs : public ui::Dialogs
{
public:
    struct Shown { QString kind, text; };
    bool answer = true;
    QString folder;
    std::vector<Shown> shown;
    QString prompt, start;
    std::function<void()> onChoose;

    bool confirm(const QString &text, bool) override
    {
        shown.push_back({QStringLiteral("confirm"), text});
        return answer;
    }
    void inform(const QString &, const QString &text) override { shown.push_back({QStringLiteral("inform"), text}); }
    void warn(const QString &text) override { shown.push_back({QStringLiteral("warn"), text}); }
    void error(const QString &text, const QString &) override { shown.push_back({QStringLiteral("error"), text}); }
    QString chooseFolder(const QString &p, const QString &s) override
    {
        shown.push_back({QStringLiteral("folder"), p});
        prompt = p;
        start = s;
        if (onChoose)
            onChoose();
        return folder;
    }
    bool choosePrinter(QPrinter &, int &) override { return false; }

    QStringList kinds() const
    {
        QStringList k;
        for (const Shown &s : shown)
            k << s.kind;
        return k;
    }
};

const QString kQuestion = QStringLiteral("Сформировать файл для всех\n\rотмеченных физических лиц ?");

class ExportCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app();
        errors = std::make_unique<TFormErrors>();
        dialogs.folder = QString::fromStdString(out.path());
        // The register stands on the last certificate (NSPRAV 6), after the marked one.
        Table &base = fx.db().TableBase;
        base.last();
        fx.db().filterLines();
        heard = fx.db().SourceBase.subscribe([this](DataEvent e, const Field *) {
            if (e == DataEvent::DataSetChange)
                ++dataSetChanges;
        });
    }

    void run() { runExportCommand(fx.db(), fx.ini, host, dialogs, *errors); }

    double current(const char *field) { return fx.db().TableBase.fieldByName(field).asFloat(); }
    int nfile() { return IniFile(fx.ini).readInteger("Settings", "NFile", 0); }

    /// The register is back on its row with its display resumed and its lines shown.
    void expectRegisterRestored()
    {
        EXPECT_EQ(current("NSPRAV"), 6);
        EXPECT_FALSE(fx.db().TableBase.controlsDisabled());
        EXPECT_EQ(dataSetChanges, 1);
        Table &lines = fx.db().TableDohod;
        lines.first();
        EXPECT_EQ(lines.fieldByName("KD").asString(), "8888");
        EXPECT_EQ(host.waitDepth, 0);
    }

    SubmissionFixture fx;
    TempDir out;
    ScriptDialogs dialogs;
    RecordingHost host;
    std::unique_ptr<TFormErrors> errors;
    int dataSetChanges = 0;
    Subscription heard;   ///< counts the register's DataSetChange
};

} // namespace

TEST_F(ExportCommand, CancelledQuestionChangesNothing)
{
    dialogs.answer = false;
    run();
    EXPECT_EQ(dialogs.kinds(), QStringList{QStringLiteral("confirm")});
    EXPECT_EQ(dialogs.shown[0].text, kQuestion);
    EXPECT_TRUE(host.statuses.empty());
    EXPECT_TRUE(listDir(out.path()).empty());
    EXPECT_EQ(current("NSPRAV"), 6);
    EXPECT_EQ(dataSetChanges, 0);
}

TEST_F(ExportCommand, WritesTheFileAndAdvancesTheNumber)
{
    bool suspended = false;
    dialogs.onChoose = [&] { suspended = fx.db().TableBase.controlsDisabled(); };
    run();
    EXPECT_EQ(dialogs.kinds(), (QStringList{QStringLiteral("confirm"), QStringLiteral("folder"), QStringLiteral("inform")}));
    EXPECT_EQ(dialogs.prompt, QStringLiteral("Выберите папку для создания файла"));
    // The file and its folder are said, and stay in the status bar.
    EXPECT_EQ(dialogs.shown[2].text, QStringLiteral("Файл S5678903.txt сформирован в папке\n\r")
                                         + QString::fromStdString(out.path())
                                         + QStringLiteral("\n\rДокументов в файле: 1"));
    EXPECT_EQ(dialogs.start, QDir::homePath());
    EXPECT_TRUE(suspended);

    ASSERT_EQ(listDir(out.path()), std::vector<std::string>{"S5678903.txt"});
    std::vector<std::string> lines = fileLines(readBytes(out.file("S5678903.txt")));
    std::vector<std::string> expected = SubmissionFixture::exampleLines();
    ASSERT_EQ(lines.size(), expected.size());
    // The header carries the moment of writing; the rest is the example.
    EXPECT_EQ(lines[0].substr(0, lines[0].size() - 14), expected[0].substr(0, expected[0].size() - 14));
    lines[0] = expected[0];
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(nfile(), 4);

    ASSERT_GE(host.statuses.size(), 3u);
    const std::vector<std::string> tail(host.statuses.end() - 3, host.statuses.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Формирование файла . . .", "",
                                              "Сформирован файл S5678903.txt в папке " + out.path()}));
    EXPECT_GE(host.waitCalls, 1);
    EXPECT_TRUE(errors->lines().isEmpty());
    expectRegisterRestored();
}

TEST_F(ExportCommand, FailedCheckShowsTheErrorsWindowOnly)
{
    IniFile(fx.ini).writeString("System", "Check", "1");
    IniFile(fx.ini).writeString("Settings", "Year", "");
    run();
    EXPECT_EQ(dialogs.kinds(), QStringList{QStringLiteral("confirm")});
    EXPECT_TRUE(errors->isVisible());
    EXPECT_FALSE(errors->lines().isEmpty());
    EXPECT_TRUE(listDir(out.path()).empty());
    EXPECT_EQ(nfile(), 3);
    expectRegisterRestored();
}

TEST_F(ExportCommand, NobodyMarked)
{
    Table &base = fx.db().TableBase;
    base.first();
    base.next();
    base.edit();
    base.fieldByName("MARK").setAsString(" ");
    base.post();
    base.last();
    dataSetChanges = 0;
    run();
    EXPECT_EQ(dialogs.kinds(), (QStringList{QStringLiteral("confirm"), QStringLiteral("warn")}));
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("Нет отмеченных физ.лиц\n\rдля формирования файла"));
    EXPECT_TRUE(listDir(out.path()).empty());
    EXPECT_EQ(host.statuses.back(), "");
    expectRegisterRestored();
}

TEST_F(ExportCommand, FolderChooserCancelled)
{
    dialogs.folder.clear();
    run();
    EXPECT_EQ(dialogs.kinds(), (QStringList{QStringLiteral("confirm"), QStringLiteral("folder")}));
    EXPECT_TRUE(listDir(out.path()).empty());
    EXPECT_EQ(host.statuses.back(), "");
    EXPECT_EQ(nfile(), 3);
    expectRegisterRestored();
}

TEST_F(ExportCommand, FailuresReachTheErrorDialog)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString beginning;
    };
    const Case cases[] = {
        {"folder gone", [this] { dialogs.folder = QString::fromStdString(out.file("gone")); },
         QStringLiteral("Ошибка записи файла ")},
        {"INN with a slash", [this] { IniFile(fx.ini).writeString("Settings", "INN", "12345/7890"); },
         QStringLiteral("Файл не сформирован: ИНН")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.shown.clear();
        dialogs.folder = QString::fromStdString(out.path());
        dataSetChanges = 0;
        c.arrange();
        run();
        ASSERT_EQ(dialogs.kinds(), (QStringList{QStringLiteral("confirm"), QStringLiteral("folder"),
                                                QStringLiteral("error")}));
        EXPECT_TRUE(dialogs.shown[2].text.startsWith(c.beginning)) << dialogs.shown[2].text.toStdString();
        EXPECT_TRUE(listDir(out.path()).empty());
        EXPECT_EQ(nfile(), 3);
        EXPECT_EQ(host.statuses.back(), "");
        expectRegisterRestored();
    }
}

namespace dv::test {

TEST_F(ExportCommand, RowBeingInsertedIsPostedAndBecomesTheRowReturnedTo)
{
    Table &base = fx.db().TableBase;
    base.append();
    base.fieldByName("NSPRAV").setAsInteger(77);
    dialogs.folder.clear();   // the folder chooser is cancelled: only the row matters here
    run();
    EXPECT_EQ(base.state(), TableState::Browse);
    EXPECT_EQ(current("NSPRAV"), 77);
    EXPECT_FALSE(base.controlsDisabled());
}

} // namespace dv::test

TEST_F(ExportCommand, NearlyFullMediumAsksWhetherTheOldFileMayGoFirst)
{
    const std::string old(3000, 'o');
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "agreed" : "declined");
        writeBytes(out.file("S5678903.txt"), old);
        dialogs.shown.clear();
        dialogs.answer = true;
        dialogs.onChoose = [&] { dialogs.answer = agree; };   // the question after the folder
        SmallMedium medium(500);   // less than the new file, which fits once the old one is gone
        runExportCommand(fx.db(), fx.ini, host, dialogs, *errors, medium);
        ASSERT_GE(dialogs.shown.size(), 3u);
        EXPECT_EQ(dialogs.shown[2].kind, QStringLiteral("confirm"));
        const QString question = dialogs.shown[2].text;
        EXPECT_TRUE(question.contains(QStringLiteral("Для файла нужно "))) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("свободно 500 байт"))) << question.toStdString();
        EXPECT_TRUE(question.endsWith(QStringLiteral("Удалить старый файл и записать новый на его место ?")));
        if (agree) {
            ASSERT_EQ(dialogs.kinds().size(), 4);
            EXPECT_EQ(dialogs.shown[3].kind, QStringLiteral("inform"));
            EXPECT_EQ(readBytes(out.file("S5678903.txt")).substr(0, 4), fileBytes({"ИдФайл:"}).substr(0, 4));
            EXPECT_EQ(nfile(), 4);
        } else {
            ASSERT_EQ(dialogs.kinds().size(), 4);
            EXPECT_EQ(dialogs.shown[3].kind, QStringLiteral("error"));
            EXPECT_TRUE(dialogs.shown[3].text.contains(QStringLiteral("Для файла нужно ")));
            EXPECT_EQ(readBytes(out.file("S5678903.txt")), old);
            EXPECT_EQ(nfile(), 3);
        }
        EXPECT_EQ(listDir(out.path()), std::vector<std::string>{"S5678903.txt"});
    }
}

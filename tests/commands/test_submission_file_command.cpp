// The command "Сформировать файл" without a window: the check first, the folder asked for, the
// file written and the number advanced, the register's row and display as they were on every exit.
#include "commands/SubmissionFileCommand.h"
#include "RecordingHost.h"
#include "SmallMedium.h"
#include "SubmissionFixture.h"
#include "TempDir.h"

#include "export/ExportError.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

/// Answers the folder and the question of a full medium as told, recording what was asked.
class ScriptedQuestions : public SubmissionFileQuestions
{
public:
    // An empty answer stands for no folder given, which ends the command with NoFolder.
    std::string answerFolder;
    // Declines unless a test says otherwise, so an old file is not given up by default.
    bool replace = false;
    std::vector<std::string> asked;          ///< "checked", "folder", "replace", in order
    std::vector<Finding> findings;           ///< as checked() gave them
    std::vector<NoRoom> rooms;
    // Runs inside folder(), which lets a test look at the register while the command is still
    // under way.
    std::function<void()> onFolder;

    void checked(const CheckResult &check) override
    {
        asked.push_back("checked");
        // Copied, because the check is only lent by reference and the tests compare the findings
        // after the command has returned.
        findings = check.findings;
    }
    std::string folder() override
    {
        asked.push_back("folder");
        // Calling an empty std::function throws, so tests that set no hook must skip it.
        if (onFolder)
            onFolder();
        return answerFolder;
    }
    bool replaceOldFirst(const NoRoom &room) override
    {
        asked.push_back("replace");
        rooms.push_back(room);
        return replace;
    }
};

using Outcome = SubmissionFileResult::Outcome;

// Runs the command with scripted answers and a temporary output folder. Every test can therefore
// compare three things afterwards: what was asked and in which order, what lies in the folder, and
// whether the register and the number in the settings are as expected.
class SubmissionFileCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        questions.answerFolder = out.path();
        // The register stands on the last certificate (NSPRAV 6), after the marked one.
        Table &base = fx.db().TableBase;
        base.last();
        fx.db().filterLines();
        // Comes after the move to the last row, so that only changes from here on are counted.
        heard = fx.db().SourceBase.subscribe([this](DataEvent e, const Field *) {
            if (e == DataEvent::DataSetChange)
                ++dataSetChanges;
        });
    }

    // The file operations can be replaced, which is how a nearly full medium is simulated; by
    // default they are the system's.
    SubmissionFileResult run(FileOps &ops = FileOps::system())
    {
        return runSubmissionFileCommand(fx.db(), fx.ini, host, questions, ops);
    }

    double current(const char *field) { return fx.db().TableBase.fieldByName(field).asFloat(); }
    // Reads the settings file anew on each call, so it sees the number as the command left it on
    // disk.
    int nfile() { return IniFile(fx.ini).readInteger("Settings", "NFile", 0); }

    /// The register is back on its row with its display resumed and its lines shown.
    void expectRegisterRestored()
    {
        EXPECT_EQ(current("NSPRAV"), 6);
        EXPECT_FALSE(fx.db().TableBase.controlsDisabled());
        // Exactly one change is expected, so a test that runs the command several times has to set
        // the counter to 0 before each run.
        EXPECT_EQ(dataSetChanges, 1);
        Table &lines = fx.db().TableDohod;
        lines.first();
        // This code belongs to a line of the last certificate; seeing it first means the line
        // filter follows the restored row.
        EXPECT_EQ(lines.fieldByName("KD").asString(), "8888");
        EXPECT_EQ(host.waitDepth, 0);
    }

    SubmissionFixture fx;
    TempDir out;
    ScriptedQuestions questions;
    RecordingHost host;
    int dataSetChanges = 0;
    Subscription heard;   ///< counts the register's DataSetChange
};

} // namespace

TEST_F(SubmissionFileCommand, WritesTheFileAndAdvancesTheNumber)
{
    bool suspended = false;
    // The display state can only be observed from within the command, as it is resumed again by
    // the time run() returns.
    questions.onFolder = [&] { suspended = fx.db().TableBase.controlsDisabled(); };
    const SubmissionFileResult result = run();
    EXPECT_EQ(result.outcome, Outcome::Written);
    EXPECT_EQ(questions.asked, (std::vector<std::string>{"checked", "folder"}));
    EXPECT_TRUE(questions.findings.empty());
    EXPECT_TRUE(suspended);
    EXPECT_EQ(result.path, out.file("S5678903.txt"));
    EXPECT_EQ(result.documents, 1);

    ASSERT_EQ(listDir(out.path()), std::vector<std::string>{"S5678903.txt"});
    std::vector<std::string> lines = fileLines(readBytes(out.file("S5678903.txt")));
    std::vector<std::string> expected = SubmissionFixture::exampleLines();
    ASSERT_EQ(lines.size(), expected.size());
    // The header carries the moment of writing; the rest is the example.
    EXPECT_EQ(lines[0].substr(0, lines[0].size() - 14), expected[0].substr(0, expected[0].size() - 14));
    // The beginning of the header has been compared above, so the expected one is put in its place
    // and a single comparison covers all the other lines.
    lines[0] = expected[0];
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(nfile(), 4);

    // The panel says what is going on, and is left empty for the caller's word on the file.
    ASSERT_GE(host.statuses.size(), 3u);
    // Only the last three texts are compared, since the check may show its own before them. The
    // size assertion above keeps end() - 3 within the vector.
    const std::vector<std::string> tail(host.statuses.end() - 3, host.statuses.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Выбор папки . . .", "Формирование файла . . .", ""}));
    EXPECT_GE(host.waitCalls, 1);
    expectRegisterRestored();
}

TEST_F(SubmissionFileCommand, NothingIsWrittenWithoutAPassedCheckSomebodyMarkedAndAFolder)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        Outcome outcome;
        std::vector<std::string> asked;
    };
    // The order matters: settings are rewritten before each case, but the cleared mark stays in
    // the table and the cleared folder stays in the answers. The case without marks therefore
    // comes last, and it ends before a folder is asked for.
    const Case cases[] = {
        {"the check fails",
         [this] {
             IniFile(fx.ini).writeString("System", "Check", "1");
             IniFile(fx.ini).writeString("Settings", "Year", "");
         },
         Outcome::CheckFailed, {"checked"}},
        {"no folder given", [this] { questions.answerFolder.clear(); }, Outcome::NoFolder, {"checked", "folder"}},
        {"nobody marked",
         [this] {
             Table &base = fx.db().TableBase;
             base.first();
             base.next();
             base.edit();
             base.fieldByName("MARK").setAsString(" ");
             base.post();
             // Back to the row with NSPRAV 6, which the restore check expects.
             base.last();
         },
         Outcome::NobodyMarked, {"checked"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fx.writeSettings(SubmissionFixture::exampleSettings());
        c.arrange();
        // Reset after arrange(), whose moves and posts in the register would otherwise be counted
        // too.
        dataSetChanges = 0;
        host.statuses.clear();
        const SubmissionFileResult result = run();
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(questions.asked, c.asked);
        // Findings are handed over only when the check fails; in the other two cases it passes and
        // the command stops for another reason.
        EXPECT_EQ(questions.findings.empty(), c.outcome != Outcome::CheckFailed);
        EXPECT_EQ(result.check.findings.size(), questions.findings.size());
        EXPECT_TRUE(listDir(out.path()).empty());
        EXPECT_EQ(nfile(), 3);
        EXPECT_EQ(host.statuses.back(), "");
        expectRegisterRestored();
        // The list of questions only grows, so it is emptied for the next case.
        questions.asked.clear();
    }
}

TEST_F(SubmissionFileCommand, FailuresThrowWithTheRegisterPutBack)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        std::string beginning;
    };
    const Case cases[] = {
        {"folder gone", [this] { questions.answerFolder = out.file("gone"); }, "Ошибка записи файла "},
        {"INN with a slash", [this] { IniFile(fx.ini).writeString("Settings", "INN", "12345/7890"); },
         "Файл не сформирован: ИНН"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the missing folder of the first case, so the second one can fail only because of
        // its INN.
        questions.answerFolder = out.path();
        dataSetChanges = 0;
        c.arrange();
        try {
            run();
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining checks and cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ExportError &e) {
            // Searching backwards from position 0 can match only at the very start, so 0 means the
            // message begins with this text; what follows it may vary.
            EXPECT_EQ(std::string(e.what()).rfind(c.beginning, 0), 0u) << e.what();
        }
        EXPECT_TRUE(listDir(out.path()).empty());
        // A failed run must not use up the number: the next attempt gets the same 3.
        EXPECT_EQ(nfile(), 3);
        EXPECT_EQ(host.statuses.back(), "");
        expectRegisterRestored();
    }
}

namespace dv::test {

TEST_F(SubmissionFileCommand, RowBeingInsertedIsPostedAndBecomesTheRowReturnedTo)
{
    Table &base = fx.db().TableBase;
    // The new row is left unposted on purpose: the command has to post it before it can leave the
    // row and come back.
    base.append();
    base.fieldByName("NSPRAV").setAsInteger(77);
    questions.answerFolder.clear();   // no folder: only the row matters here
    run();
    EXPECT_EQ(base.state(), TableState::Browse);
    // The row to return to is the new one, not the last certificate of the set-up, which is why
    // the common restore check with its NSPRAV 6 is not used here.
    EXPECT_EQ(current("NSPRAV"), 77);
    EXPECT_FALSE(base.controlsDisabled());
}

} // namespace dv::test

TEST_F(SubmissionFileCommand, NearlyFullMediumAsksWhetherTheOldFileMayGoFirst)
{
    const std::string old(3000, 'o');
    // Declining comes first because it leaves the number at 3. Agreeing advances it to 4, and a
    // run after that would no longer meet the old file under the same name.
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "agreed" : "declined");
        writeBytes(out.file("S5678903.txt"), old);
        questions.asked.clear();
        questions.rooms.clear();
        questions.replace = agree;
        SmallMedium medium(500);   // less than the new file, which fits once the old one is gone
        if (agree) {
            EXPECT_EQ(run(medium).outcome, Outcome::Written);
            EXPECT_EQ(readBytes(out.file("S5678903.txt")).substr(0, 4), fileBytes({"ИдФайл:"}).substr(0, 4));
            EXPECT_EQ(nfile(), 4);
        } else {
            try {
                run(medium);
                ADD_FAILURE() << "no error";
            } catch (const ExportError &e) {
                EXPECT_NE(std::string(e.what()).find("Для файла нужно "), std::string::npos) << e.what();
            }
            // Declined, the old file must still be there byte for byte, so it may not be touched
            // before the answer.
            EXPECT_EQ(readBytes(out.file("S5678903.txt")), old);
            EXPECT_EQ(nfile(), 3);
        }
        // The question about the old file comes once, and only after the folder is known.
        EXPECT_EQ(questions.asked, (std::vector<std::string>{"checked", "folder", "replace"}));
        // Asserted rather than expected, because the lines below index the first element.
        ASSERT_EQ(questions.rooms.size(), 1u);
        EXPECT_EQ(questions.rooms[0].path, out.file("S5678903.txt"));
        EXPECT_EQ(questions.rooms[0].available, 500u);
        EXPECT_EQ(questions.rooms[0].oldSize, 3000u);
        // The needed size is taken from the room itself, as the test does not fix the length of
        // the new file; the 500 and 3000 bytes are its own numbers and are spelled out.
        EXPECT_EQ(replaceOldQuestion(questions.rooms[0]),
                  "Новый файл не помещается на диск рядом со старым файлом " + out.file("S5678903.txt")
                      + ".\n\rДля файла нужно " + std::to_string(questions.rooms[0].needed)
                      + " байт, свободно 500 байт; старый файл с тем же именем занимает 3000 байт."
                        "\n\rУдалить старый файл и записать новый на его место ?");
        // Whichever answer was given, one file remains and no partly written one lies beside it.
        EXPECT_EQ(listDir(out.path()), std::vector<std::string>{"S5678903.txt"});
    }
}

// Commands over several tables left unfinished (a kill between two of their writes, simulated
// here by writing part of what they write and letting go of the record): the next open takes
// appends back to the byte, finishes deletions and packs, and says what it did; a record another
// command holds or that is damaged is left alone.
#include "data/FolderTransaction.h"

#include "Fixture.h"
#include "data/IniFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <map>

using namespace dv;
using namespace dv::test;

namespace {

using Outcome = FolderRecovery::Outcome;

// Keys each file's full contents by the schema's file name, so comparing two of these maps catches
// a change in any table, header and end mark included, and not only in the rows.
std::map<std::string, std::string> tableBytes(const std::string &dir)
{
    std::map<std::string, std::string> out;
    for (const TableSchema *s : allSchemas())
        out[s->fileName] = readBytes(dir + "/" + s->fileName);
    return out;
}

/// A folder of two certificates with lines, the second one deleted (for a pack), closed.
struct Folder
{
    Fixture fx;
    std::string ini;
    // deleteRecord acts on the current row, so it relies on the second addCertificate leaving the
    // cursor on the row it added. That row is only marked: its bytes stay in base.dbf until a
    // pack, which the pack case measures. The tables are closed before a case reads or changes the
    // files. LastID starts at 5, the value the append cases count from.
    Folder()
    {
        const long long a = fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "ИВАНОВ"}});
        fx.addIncome(a, "1010", "100", "", "");
        fx.addDeduction(a, "01", "400");
        fx.addCertificate({{"NSPRAV", "2"}, {"LNAME", "ПЕТРОВ"}});
        fx.db().TableBase.deleteRecord();
        fx.close();
        ini = fx.writeSettings({{"System", {{"LastID", "5"}}}});
    }
    std::string path(const char *table) const { return fx.dir() + "/" + table; }
    std::vector<std::string> dataTables() const { return {path("base.dbf"), path("dohod.DBF"), path("vychet.DBF")}; }
    /// Appends raw bytes to a table file, past its end mark, as a write cut short leaves them.
    void appendRaw(const char *table, const std::string &bytes) const
    {
        // Rewrites the file as its old bytes plus the new ones, so the header's record count stays
        // as it was and does not cover the tail.
        writeBytes(path(table), readBytes(path(table)) + bytes);
    }
};

// A missing key reads as 0, which differs from the 5 and 9 the cases expect, so losing the setting
// also fails them.
long long lastId(const std::string &ini)
{
    return IniFile(ini).readInteger("System", "LastID", 0);
}

// Rows marked deleted are not counted: a fresh Folder has two rows in base.dbf but one live.
int liveRows(const std::string &dir, const TableSchema &schema)
{
    Table t(schema);
    t.setDirectory(dir);
    t.openReadOnly();
    return t.recordCount();
}

} // namespace

TEST(FolderTransaction, UnfinishedCommandsAreSettledAtTheNextOpen)
{
    struct Case
    {
        const char *name;
        /// Begins the command, writes part of it, lets go of the record.
        std::function<void(Folder &)> cut;
        Outcome outcome;
        // A part of the recovery message, searched for as a substring.
        const char *says;
        /// Checks the folder afterwards (before: the table bytes before the command).
        std::function<void(Folder &, const std::map<std::string, std::string> &before)> check;
    };
    // Rolling back must restore the exact bytes, so a row that is merely marked deleted or a
    // header count left raised would fail here.
    const auto asBefore = [](Folder &f, const std::map<std::string, std::string> &before) {
        EXPECT_EQ(tableBytes(f.fx.dir()), before);
    };
    const Case cases[] = {
        {"appends: the certificate row written, its lines not, LastID raised",
         [](Folder &f) {
             // The record is begun before any table is touched, because the rollback needs the
             // state from before the first write.
             auto tx = FolderTransaction::appending(f.fx.dir(), "Импорт справок", f.dataTables());
             // Notes the old and the new LastID. Here the settings still hold the noted 6 at
             // recovery, so it goes back to 5.
             tx->noteLastId(f.ini, 5, 6);
             IniFile(f.ini).writeString("System", "LastID", "6");
             Table base(baseSchema());
             base.setDirectory(f.fx.dir());
             base.open();
             base.append();
             base.fieldByName("ID").setAsString("6");
             base.post();
             base.close();
             // Lets go of the record but leaves its file on disk, as a killed command would;
             // commit would remove it.
             tx->release();
         },
         Outcome::RolledBack, "возвращены к состоянию до неё",
         [&](Folder &f, const std::map<std::string, std::string> &before) {
             asBefore(f, before);
             EXPECT_EQ(lastId(f.ini), 5);
         }},
        {"appends: records without their end mark and count",
         [](Folder &f) {
             auto tx = FolderTransaction::appending(f.fx.dir(), "Импорт справок", f.dataTables());
             f.appendRaw("dohod.DBF", std::string(60, ' '));
             f.appendRaw("vychet.DBF", " 12");
             tx->release();
         },
         Outcome::RolledBack, "«Импорт справок» была прервана", asBefore},
        {"appends: LastID raised again by another program since",
         [](Folder &f) {
             auto tx = FolderTransaction::appending(f.fx.dir(), "Добавление справки", f.dataTables());
             tx->noteLastId(f.ini, 5, 6);
             // The settings now hold 9, not the noted 6, so recovery must leave the number alone:
             // going back to 5 could hand out numbers already taken. The tables are still rolled
             // back.
             IniFile(f.ini).writeString("System", "LastID", "9");
             tx->release();
         },
         Outcome::RolledBack, "Добавление справки",
         [&](Folder &f, const std::map<std::string, std::string> &before) {
             asBefore(f, before);
             EXPECT_EQ(lastId(f.ini), 9);
         }},
        {"deletion: the lines marked, the certificate not",
         [](Folder &f) {
             // Names the rows to delete as pairs of file and row number, lines first and the
             // certificate last. Row 0 of base.dbf is the first certificate, the one still live.
             auto tx = FolderTransaction::marking(f.fx.dir(), "Удаление справки",
                                                  {{f.path("dohod.DBF"), 0}, {f.path("vychet.DBF"), 0}, {f.path("base.dbf"), 0}});
             // Only the dohod row gets marked, so recovery has to accept a row that is already
             // deleted and still mark the ones in vychet and base.
             Table dohod(dohodSchema());
             dohod.setDirectory(f.fx.dir());
             dohod.open();
             dohod.first();
             dohod.deleteRecord();
             dohod.close();
             tx->release();
         },
         Outcome::RolledForward, "доведена до конца",
         [](Folder &f, const std::map<std::string, std::string> &) {
             // Zero because Folder had already deleted the second certificate and recovery now
             // deletes the first.
             EXPECT_EQ(liveRows(f.fx.dir(), baseSchema()), 0);
             EXPECT_EQ(liveRows(f.fx.dir(), dohodSchema()), 0);
             EXPECT_EQ(liveRows(f.fx.dir(), vychetSchema()), 0);
         }},
        {"pack: cut before the certificates table",
         [](Folder &f) {
             std::vector<std::string> all;
             for (const TableSchema *s : allSchemas())
                 all.push_back(f.path(s->fileName.c_str()));
             // Released straight after it begins, with no table packed, so the whole pack falls to
             // recovery.
             FolderTransaction::packing(f.fx.dir(), "Упаковка таблиц", all)->release();
         },
         Outcome::RolledForward, "Упаковка таблиц доведена до конца",
         [](Folder &f, const std::map<std::string, std::string> &before) {
             EXPECT_LT(readBytes(f.path("base.dbf")).size(), before.at("base.dbf").size());   // the deleted row went
             // The smaller file must come from dropping the marked row alone; the live certificate
             // survives.
             EXPECT_EQ(liveRows(f.fx.dir(), baseSchema()), 1);
         }},
        {"a record someone else damaged",
         [](Folder &f) { writeBytes(transactionRecordPath(f.fx.dir()), "dorvesta-transaction 1\naction app"); },
         Outcome::Failed, "повреждён", asBefore},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        // Taken after Folder has closed its tables and before the command starts, so it is the
        // state a rollback must reach.
        const auto before = tableBytes(f.fx.dir());
        c.cut(f);
        // Without a record left behind, recovery would have nothing to settle and the case would
        // prove nothing.
        ASSERT_TRUE(std::filesystem::exists(transactionRecordPath(f.fx.dir())));
        const FolderRecovery r = recoverFolder(f.fx.dir());
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
        c.check(f, before);
        // A settled record is removed, while a damaged one stays in place, which is why the repeat
        // call below skips the Failed case.
        EXPECT_EQ(std::filesystem::exists(transactionRecordPath(f.fx.dir())), c.outcome == Outcome::Failed);
        // Settled once: the next open finds nothing more to do.
        if (c.outcome != Outcome::Failed)
            EXPECT_EQ(recoverFolder(f.fx.dir()).outcome, Outcome::Nothing);
    }
}

TEST(FolderTransaction, ARecordHeldByARunningCommandIsLeftAlone)
{
    Folder f;
    // tx stays alive and unreleased through the checks below, which is what makes the record count
    // as held, even within one process.
    auto tx = FolderTransaction::appending(f.fx.dir(), "Импорт справок", f.dataTables());
    f.appendRaw("dohod.DBF", std::string(30, ' '));
    // Read after the tail was added, so the later comparison shows that recovery did not cut the
    // running command's rows.
    const std::string grown = readBytes(f.path("dohod.DBF"));
    const FolderRecovery r = recoverFolder(f.fx.dir());
    EXPECT_EQ(r.outcome, Outcome::Busy);
    EXPECT_NE(r.message.find("занята"), std::string::npos) << r.message;
    EXPECT_EQ(readBytes(f.path("dohod.DBF")), grown);
    // A second command does not begin over it.
    EXPECT_THROW(FolderTransaction::appending(f.fx.dir(), "Импорт справок", f.dataTables()), DbError);
    // Ends the command for good: the record file goes, and the next recovery has nothing to undo
    // even though the raw tail is still in dohod.DBF.
    tx->commit();
    EXPECT_FALSE(std::filesystem::exists(transactionRecordPath(f.fx.dir())));
    EXPECT_EQ(recoverFolder(f.fx.dir()).outcome, Outcome::Nothing);
}

// Backups of a data folder: a zip of the nine tables that unzip reads, restored byte for byte;
// foreign, damaged and truncated archives change nothing; busy folders are refused.
#include "datafolder/Backup.h"
#include "datafolder/DataFolder.h"
#include "data/FolderTransaction.h"
#include "data/IniFile.h"
#include "Fixture.h"
#include "Immutable.h"
#include "TempDir.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <tuple>
#include <cstring>
#include <functional>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using dv::Backup;
using dv::BackupError;
using namespace dv::test;

namespace {

/// The bytes of each of the nine tables of a data folder, by its file name.
std::map<std::string, std::string> tableBytes(const std::string &dir)
{
    std::map<std::string, std::string> out;
    for (const dv::TableFile &t : dv::tableFiles(dir))
        out[t.name] = readBytes(t.path);
    return out;
}

/// A folder with two certificates and their lines, closed so that the files are complete.
struct Filled
{
    Fixture fx;
    Filled()
    {
        const long long a = fx.addCertificate({{"LNAME", "ЁЛКИНА"}, {"NSPRAV", "1"}, {"DR", "19700101"}});
        fx.addIncome(a, "1010", "1500.25", "", "");
        fx.addDeduction(a, "01", "400");
        fx.addCertificate({{"LNAME", "ИВАНОВ"}, {"NSPRAV", "2"}});
        fx.addRef(fx.db().TableSDoc, "01", "Паспорт");
        fx.close();
    }
    const std::string &dir() const { return fx.dir(); }
};

bool haveUnzip()
{
    return std::system("command -v unzip >/dev/null 2>&1") == 0;
}

/// Writes a zip with the given entries (name -> bytes).
void writeZip(const std::string &path, const std::map<std::string, std::string> &entries)
{
    int code = 0;
    zip_t *za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr);
    for (const auto &[name, bytes] : entries) {
        void *copy = std::malloc(bytes.size() + 1);
        std::memcpy(copy, bytes.data(), bytes.size());
        zip_source_t *src = zip_source_buffer(za, copy, bytes.size(), 1);
        ASSERT_GE(zip_file_add(za, name.c_str(), src, 0), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

} // namespace

TEST(Backup, RoundTripIsByteIdenticalAndUnzipReadsIt)
{
    Filled f;
    const auto before = folderBytes(f.dir());
    const std::string zip = Backup::make(f.dir());
    EXPECT_EQ(fs::path(zip).parent_path().string(), f.dir() + "/backup");
    EXPECT_EQ(Backup::list(f.dir()), std::vector<std::string>{zip});
    if (haveUnzip()) {
        EXPECT_EQ(std::system(("unzip -tq '" + zip + "' >/dev/null").c_str()), 0);
    }

    // Into an empty (missing) folder, and over changed tables of the same folder.
    TempDir other;
    Backup::restore(zip, other.file("restored"));
    EXPECT_EQ(folderBytes(other.file("restored")), before);

    {
        dv::Database db;
        db.setDirectory(f.dir());
        db.openAll();
        db.TableBase.deleteRecord();
        db.TableBase.pack();
        db.TableDohod.append();
        db.TableDohod.fieldByName("ID").setAsString("99");
        db.TableDohod.post();
        db.closeAll();
    }
    ASSERT_NE(folderBytes(f.dir()), before);
    Backup::restore(zip, f.dir());
    EXPECT_EQ(folderBytes(f.dir()), before);   // no temporary file left either
}

TEST(Backup, ForeignOrDamagedArchivesChangeNothing)
{
    Filled f;
    const std::string good = Backup::make(f.dir());
    const std::string goodBytes = readBytes(good);
    const std::map<std::string, std::string> tables = tableBytes(f.dir());
    TempDir work;

    struct Case
    {
        const char *name;
        std::function<void(const std::string &)> make;
        const char *says;
    };
    const Case cases[] = {
        {"not a zip at all", [](const std::string &p) { writeBytes(p, "just text, not an archive"); }, "не архив zip"},
        {"truncated in the middle",
         [&](const std::string &p) { writeBytes(p, goodBytes.substr(0, goodBytes.size() / 2)); }, "не открывается"},
        {"cut before its end record",
         [&](const std::string &p) { writeBytes(p, goodBytes.substr(0, goodBytes.size() - 10)); }, "не открывается"},
        {"a table missing",
         [&](const std::string &p) {
             auto t = tables;
             t.erase("sadr.dbf");
             writeZip(p, t);
         },
         "нет таблицы sadr.dbf"},
        {"a foreign file beside the tables",
         [&](const std::string &p) {
             auto t = tables;
             t["readme.txt"] = "hello";
             writeZip(p, t);
         },
         "посторонний файл readme.txt"},
        {"a table inside a subfolder",
         [&](const std::string &p) {
             auto t = tables;
             t["x/base.dbf"] = t["base.dbf"];
             t.erase("base.dbf");
             writeZip(p, t);
         },
         "посторонний файл x/base.dbf"},
        {"a damaged byte inside a table's data",
         [&](const std::string &p) {
             auto t = tables;
             writeZip(p, t);   // stored uncompressed? no: flip a byte of the compressed data
             std::string bytes = readBytes(p);
             const size_t at = bytes.find("base.dbf") + 40;
             bytes[at] = char(bytes[at] ^ 0x55);
             writeBytes(p, bytes);
         },
         "Таблицы не изменены"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string zip = work.file(std::string(c.name) + ".zip");
        c.make(zip);
        const auto before = folderBytes(f.dir());
        try {
            Backup::verify(zip);
            Backup::restore(zip, f.dir());
            ADD_FAILURE() << "restored from a bad archive";
        } catch (const BackupError &e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        EXPECT_EQ(folderBytes(f.dir()), before);
    }
}

TEST(Backup, BusyFolderIsRefusedUnlessTheCallerHoldsIt)
{
    Filled f;
    dv::Database db;
    db.setDirectory(f.dir());
    db.openAll();   // as a running program holds them
    try {
        Backup::make(f.dir());
        ADD_FAILURE() << "backed up a folder another program writes";
    } catch (const BackupError &e) {
        EXPECT_NE(std::string(e.what()).find("занята"), std::string::npos) << e.what();
    }
    // The program that holds the tables backs up its own folder.
    const std::string zip = Backup::make(f.dir(), Backup::Occasion::Pack, true);
    EXPECT_NE(zip.find("_pack.zip"), std::string::npos);
    const auto before = folderBytes(f.dir());
    EXPECT_THROW(Backup::restore(zip, f.dir()), BackupError);
    EXPECT_EQ(folderBytes(f.dir()), before);
    db.closeAll();
}

TEST(Backup, OnlyTheLastTenAreKept)
{
    Filled f;
    // Copies the user asked for stay, however many automatic backups come after them.
    const std::string own1 = Backup::make(f.dir(), Backup::Occasion::Copy);
    const std::string own2 = Backup::make(f.dir(), Backup::Occasion::Copy);
    std::vector<std::string> made;
    for (int i = 0; i < 12; ++i)
        made.push_back(Backup::make(f.dir(), i % 2 ? Backup::Occasion::Rebuild : Backup::Occasion::Pack));
    writeBytes(f.dir() + "/backup/mine.zip", "the user's own file");
    const std::vector<std::string> kept = Backup::list(f.dir());
    ASSERT_EQ(kept.size(), 12u);
    EXPECT_EQ(kept.front(), made.back());                // newest first
    EXPECT_EQ(kept[9], made[2]);                         // the two oldest automatic ones went
    EXPECT_FALSE(fs::exists(made[0]));
    EXPECT_FALSE(fs::exists(made[1]));
    EXPECT_TRUE(fs::exists(own1));
    EXPECT_TRUE(fs::exists(own2));
    EXPECT_TRUE(fs::exists(f.dir() + "/backup/mine.zip"));   // not ours: left alone
}

TEST(Backup, MissingTableOrUnwritableFolderIsReported)
{
    Filled f;
    fs::remove(f.dir() + "/sreg.dbf");
    try {
        Backup::make(f.dir());
        ADD_FAILURE();
    } catch (const BackupError &e) {
        EXPECT_NE(std::string(e.what()).find("нет таблицы sreg.dbf"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(f.dir() + "/backup") && !fs::is_empty(f.dir() + "/backup"));

    // A folder that cannot be written: no backup in it, and no restore over its tables.
    Filled g;
    TempDir elsewhere;
    const std::string zip = elsewhere.file("copy.zip");
    Backup::write(g.dir(), zip);
    const auto before = folderBytes(g.dir());
    Immutable locked(g.dir());
    if (!locked.ok())
        GTEST_SKIP() << "chattr +i is not available here";
    EXPECT_THROW(Backup::make(g.dir()), BackupError);
    try {
        Backup::restore(zip, g.dir());
        ADD_FAILURE() << "restored into a folder that cannot be written";
    } catch (const BackupError &e) {
        EXPECT_NE(std::string(e.what()).find("Нет права записи"), std::string::npos) << e.what();
    }
    EXPECT_EQ(folderBytes(g.dir()), before);
}

TEST(BackupTool, BackupAndRestoreFromTheCommandLine)
{
    Filled f;
    const auto before = folderBytes(f.dir());
    TempDir work;
    const std::string out = work.file("copy.zip");
    ToolRun r = runTool({"backup", "--dir", f.dir(), "--out", out});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(out), std::string::npos);

    // Restoring keeps the replaced tables as a backup of their own first.
    writeBytes(f.dir() + "/sdoc.dbf", readBytes(f.dir() + "/sskid.dbf"));
    r = runTool({"restore", out, "--dir", f.dir()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(folderBytes(f.dir()), before);
    const auto kept = Backup::list(f.dir());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0].find("_restore.zip"), std::string::npos);

    // A bad archive: exit 2, a message, no new backup, nothing changed.
    writeBytes(work.file("bad.zip"), "PK not really");
    r = runTool({"restore", work.file("bad.zip"), "--dir", f.dir()});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("Таблицы не изменены"), std::string::npos) << r.err;
    EXPECT_EQ(Backup::list(f.dir()).size(), 1u);
    EXPECT_EQ(folderBytes(f.dir()), before);

    r = runTool({"backup", "--dir", f.dir()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Backup::list(f.dir()).size(), 2u);
    EXPECT_EQ(runTool({"restore"}).code, 2);
    EXPECT_EQ(runTool({"backup", "--bogus"}).code, 2);
}

namespace {

/// The names in a folder that are neither tables nor the settings file nor the backup folder:
/// what a restore must never leave (its staging folder, a temporary, an intent record).
std::vector<std::string> strayNames(const std::string &dir)
{
    std::vector<std::string> out;
    for (const std::string &name : listDir(dir))
        if (dv::tableIndexByName(name) < 0 && name != "backup" && name != "Dorvesta.ini")
            out.push_back(name);
    return out;
}

/// Writes a zip of these entries; the one named odd gets the given Unix file type.
void writeZipWithKind(const std::string &path, const std::map<std::string, std::string> &entries,
                      const std::string &odd, mode_t kind)
{
    writeZip(path, entries);
    int code = 0;
    zip_t *za = zip_open(path.c_str(), 0, &code);
    ASSERT_NE(za, nullptr);
    const zip_int64_t i = zip_name_locate(za, odd.c_str(), 0);
    ASSERT_GE(i, 0);
    ASSERT_EQ(zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(kind | 0777) << 16), 0);
    ASSERT_EQ(zip_close(za), 0);
}

/// Sets the uncompressed size an entry declares, in its local header and the central directory.
void declareSize(const std::string &path, const std::string &entry, uint32_t size)
{
    std::string bytes = readBytes(path);
    const auto put = [&](size_t at) {
        for (int k = 0; k < 4; ++k)
            bytes[at + size_t(k)] = char((size >> (8 * k)) & 0xFF);
    };
    for (const auto &[signature, sizeAt, nameAt] : {std::tuple{std::string("PK\x03\x04"), 22, 30},
                                                    std::tuple{std::string("PK\x01\x02"), 24, 46}})
        for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4))
            if (bytes.compare(at + size_t(nameAt), entry.size(), entry) == 0)
                put(at + size_t(sizeAt));
    writeBytes(path, bytes);
}

} // namespace

TEST(Backup, HostileArchivesChangeNothing)
{
    Filled f;
    const std::map<std::string, std::string> tables = tableBytes(f.dir());
    TempDir work;
    struct Case
    {
        const char *name;
        std::function<void(const std::string &zip)> make;
        const char *says;
        std::function<void()> setUp = {};
        std::function<void()> tearDown = {};
    };
    const Case cases[] = {
        {"text under the nine names",
         [&](const std::string &p) {
             auto t = tables;
             for (auto &[name, bytes] : t)
                 bytes = "name;value\n" + name + ";1\n";
             writeZip(p, t);
         },
         "не таблица base.dbf"},
        {"the line tables swapped",
         [&](const std::string &p) {
             auto t = tables;
             std::swap(t["dohod.DBF"], t["vychet.DBF"]);
             writeZip(p, t);
         },
         "не таблица dohod.DBF"},
        {"a reference book under the certificates' name",
         [&](const std::string &p) {
             auto t = tables;
             t["base.dbf"] = t["sdoc.dbf"];
             writeZip(p, t);
         },
         "не таблица base.dbf"},
        {"a member cut short",
         [&](const std::string &p) {
             auto t = tables;
             t["dohod.DBF"].resize(t["dohod.DBF"].size() - 30);
             writeZip(p, t);
         },
         "не совпадает с числом записей"},
        {"a value no table holds",
         [&](const std::string &p) {
             auto t = tables;
             std::string &b = t["base.dbf"];
             const size_t header = size_t(uint8_t(b[8]) | uint8_t(b[9]) << 8);
             b.replace(header + 1, 11, "  ABCDEFGHI");   // the ID field of the first record
             writeZip(p, t);
         },
         "недопустимое значение"},
        {"a symbolic link", [&](const std::string &p) { writeZipWithKind(p, tables, "sadr.dbf", S_IFLNK); },
         "символическая ссылка"},
        {"a named pipe", [&](const std::string &p) { writeZipWithKind(p, tables, "sreg.dbf", S_IFIFO); },
         "особый файл"},
        {"a bomb of zeros",
         [&](const std::string &p) {
             auto t = tables;
             t["base.dbf"] = std::string(24u << 20, '\0');
             writeZip(p, t);
         },
         "это не таблица dBASE"},
        {"a member that says it is 3 GB",
         [&](const std::string &p) {
             writeZip(p, tables);
             declareSize(p, "base.dbf", 3u << 30);
         },
         "не совпадает с числом записей"},
        {"a folder in the place of a table", [&](const std::string &p) { Backup::write(f.dir(), p); },
         "папка",
         [&] {
             fs::rename(f.dir() + "/sadr.dbf", work.file("sadr.dbf"));
             fs::create_directories(f.dir() + "/sadr.dbf/inside");
         },
         [&] {
             fs::remove_all(f.dir() + "/sadr.dbf");
             fs::rename(work.file("sadr.dbf"), f.dir() + "/sadr.dbf");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string zip = work.file(std::string(c.name) + ".zip");
        c.make(zip);
        if (c.setUp)
            c.setUp();
        const auto before = folderBytes(f.dir());
        try {
            Backup::restore(zip, f.dir());
            ADD_FAILURE() << "restored from a hostile archive";
        } catch (const BackupError &e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Таблицы не изменены"), std::string::npos) << e.what();
        }
        EXPECT_EQ(folderBytes(f.dir()), before);
        EXPECT_EQ(strayNames(f.dir()), std::vector<std::string>{});
        if (c.tearDown)
            c.tearDown();
    }
}

TEST(Backup, SettingsComeBackWithTheHigherCounters)
{
    struct Case
    {
        const char *name;
        int nfileThen, lastIdThen, nfileNow, lastIdNow;
    };
    const Case cases[] = {
        {"the current counters are higher", 3, 10, 7, 25},
        {"the restored counters are higher", 9, 40, 2, 12},
        {"one of each", 9, 10, 2, 25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Filled f;
        const std::string ini = f.dir() + "/Dorvesta.ini";
        const auto settings = [&](const char *company, int nfile, int lastId) {
            writeBytes(ini, "[Settings]\r\nCompany=" + std::string(company) + "\r\nNFile=" + std::to_string(nfile) +
                                "\r\n[System]\r\nLastID=" + std::to_string(lastId) + "\r\nShutDown=Error\r\n");
        };
        settings("THEN", c.nfileThen, c.lastIdThen);
        const std::string zip = Backup::make(f.dir(), Backup::Occasion::Copy, false, ini);
        settings("NOW", c.nfileNow, c.lastIdNow);
        dv::IniFile(ini).writeString("System", "ShutDown", "Normal");
        Backup::restore(zip, f.dir(), ini);
        const dv::IniFile back(ini);
        EXPECT_EQ(back.readString("Settings", "Company", ""), "THEN");
        EXPECT_EQ(back.readInteger("Settings", "NFile", 0), std::max(c.nfileThen, c.nfileNow));
        EXPECT_EQ(back.readInteger("System", "LastID", 0), std::max(c.lastIdThen, c.lastIdNow));
        EXPECT_EQ(back.readString("System", "ShutDown", ""), "Normal");   // this run's mark, not the backup's
        EXPECT_EQ(strayNames(f.dir()), std::vector<std::string>{});
    }

    // The folder's own settings come back as the folder's own, also into a new folder; a backup
    // of the program's settings file restores into the file the folder uses.
    Filled g;
    writeBytes(g.dir() + "/Dorvesta.ini", "[Settings]\r\nCompany=OWN\r\n");
    const std::string own = Backup::make(g.dir(), Backup::Occasion::Copy, false, g.dir() + "/Dorvesta.ini");
    TempDir other;
    const std::string programIni = other.file("program.ini");
    writeBytes(programIni, "[Settings]\r\nCompany=PROGRAM\r\n");
    Backup::restore(own, other.file("new"), programIni);
    EXPECT_EQ(dv::IniFile(other.file("new/Dorvesta.ini")).readString("Settings", "Company", ""), "OWN");
    EXPECT_EQ(dv::IniFile(programIni).readString("Settings", "Company", ""), "PROGRAM");
    const std::string shared = other.file("shared.zip");
    Backup::write(g.dir(), shared, false, programIni);
    dv::IniFile(programIni).writeString("Settings", "Company", "CHANGED");
    Backup::restore(shared, other.file("new"), programIni);
    EXPECT_EQ(dv::IniFile(programIni).readString("Settings", "Company", ""), "PROGRAM");
}

TEST(Backup, BackupsOfOneSecondKeepTheOrderTheyWereMadeIn)
{
    Filled f;
    // Occasions out of alphabetical order, made faster than the clock's second.
    const Backup::Occasion order[] = {Backup::Occasion::Rebuild, Backup::Occasion::Pack, Backup::Occasion::Import,
                                      Backup::Occasion::Copy, Backup::Occasion::Restore, Backup::Occasion::Pack};
    std::vector<std::string> made;
    for (Backup::Occasion o : order)
        made.push_back(Backup::make(f.dir(), o));
    std::vector<std::string> listed = Backup::list(f.dir());
    std::reverse(listed.begin(), listed.end());
    EXPECT_EQ(listed, made);
}

TEST(Backup, WhatKilledBackupsAndRestoresLeftIsCleared)
{
    Filled f;
    const std::string dir = Backup::backupFolder(f.dir());
    fs::create_directories(dir);
    // Left by earlier versions (libzip's own temporary, a table being restored) and by killed
    // runs of this one (a temporary folder, a staging folder); their processes are gone.
    const std::string libzipPart = dir + "/2026-12-18_22-15-30_pack.zip.Ab3dE9";
    writeBytes(libzipPart, "PK half an archive");
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(libzipPart, longAgo);
    fs::create_directories(dir + "/.2026-12-18_22-15-31_copy.zip.dvtmp-999999999-aB3dE9");
    writeBytes(dir + "/.2026-12-18_22-15-31_copy.zip.dvtmp-999999999-aB3dE9/archive.zip", "PK");
    writeBytes(f.dir() + "/.base.dbf.restore-999999999.tmp", "part of a table");
    fs::create_directories(f.dir() + "/.dorvesta-restore-999999999-aB3dE9/old");
    const std::string recent = dir + "/2026-12-18_22-15-32_pack.zip.Xy12Zq";   // maybe still being written
    writeBytes(recent, "PK");

    Backup::make(f.dir());
    EXPECT_FALSE(fs::exists(libzipPart));
    EXPECT_FALSE(fs::exists(dir + "/.2026-12-18_22-15-31_copy.zip.dvtmp-999999999-aB3dE9"));
    EXPECT_TRUE(fs::exists(recent));
    EXPECT_EQ(dv::recoverFolder(f.dir()).outcome, dv::FolderRecovery::Outcome::Nothing);
    EXPECT_EQ(strayNames(f.dir()), std::vector<std::string>{});
    EXPECT_EQ(Backup::list(f.dir()).size(), 1u);
}

// The rebuild's repair of a table file: each single lie of a header, a torn last record and
// bytes after the end, one case per row. The rows kept are exactly the rows that were there,
// every change is reported, and the repaired file is the file as it should have been.
#include "data/DbError.h"
#include "data/DbfFile.h"
#include "data/Schema.h"
#include "data/Table.h"
#include "data/TempFiles.h"
#include "helper_tables.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace dv;
using dv::test::TempDir;
using dv::test::listDir;
using dv::test::readBytes;
using dv::test::writeBytes;

namespace {

constexpr int kRows = 5;

std::string le32(uint32_t v)
{
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}

/// A line table of five rows, and its bytes as the engine writes them.
class Repair : public ::testing::Test
{
public:
    void SetUp() override
    {
        auto t = dv::test::makeTable(dir, dohodSchema());
        t->open();
        for (int i = 1; i <= kRows; ++i) {
            t->append();
            t->fieldByName("ID").setAsInteger(i);
            t->fieldByName("KD").setAsString(std::to_string(1000 + i));
            t->fieldByName("SD").setAsFloat(1000.25 * i);
            t->fieldByName("KS").setAsString(i % 2 ? "01" : "");
            t->fieldByName("SS").setAsFloat(i % 2 ? 12.5 : 0);
            t->post();
        }
        t->close();
        good = readBytes(path);
        headerLen = uint8_t(good[8]) | (uint8_t(good[9]) << 8);
        recLen = uint8_t(good[10]) | (uint8_t(good[11]) << 8);
    }

    /// The file as the engine writes it with only the first rows.
    std::string firstRows(int rows) const
    {
        std::string s = good.substr(0, size_t(headerLen) + size_t(rows) * size_t(recLen)) + "\x1A";
        s.replace(4, 4, le32(uint32_t(rows)));
        return s;
    }
    std::string patched(size_t at, const std::string &bytes) const
    {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    }
    std::string flipped(size_t at, int bit) const
    {
        std::string s = good;
        s[at] = char(uint8_t(s[at]) ^ (1u << bit));
        return s;
    }

    TempDir dir;
    const std::string path = dir.file("dohod.DBF");
    std::string good;
    int headerLen = 0;
    int recLen = 0;
};

struct Case
{
    const char *name;
    std::function<std::string(const Repair &)> damage;
    int rowsKept;
    std::vector<const char *> told;   ///< parts of the report, in order of the report
};

} // namespace

TEST_F(Repair, EachHeaderLieAndTornEnd)
{
    const size_t kdWidth = 32 + 32 * 1 + 16;   // the second descriptor: KD
    const size_t sdWidth = 32 + 32 * 2 + 16;   // the third: SD, a number
    const std::vector<Case> cases = {
        {"version byte with one bit flipped", [](const Repair &r) { return r.flipped(0, 4); }, kRows,
         {"байт версии 0x13 заменён на 0x03"}},
        {"count stale upwards", [](const Repair &r) { return r.patched(4, le32(kRows + 2)); }, kRows,
         {"указано записей: 7, в файле целых записей: 5; остальные 2 утеряны"}},
        {"count stale downwards (an append cut short)", [](const Repair &r) { return r.patched(4, le32(3)); }, kRows,
         {"указано записей: 3, в файле целых записей: 5; записи с 4 по 5 приняты"}},
        {"count with a high bit flipped", [](const Repair &r) { return r.flipped(7, 0); }, kRows,
         {"указано записей: 16777221", "утеряны"}},
        {"header length too long", [](const Repair &r) { return r.flipped(8, 4); }, kRows,
         {"длина заголовка"}},
        {"header length too short", [](const Repair &r) { return r.patched(8, std::string{char(r.headerLen - 32), 0}); },
         kRows, {"длина заголовка"}},
        {"record length with a high bit flipped", [](const Repair &r) { return r.flipped(11, 0); }, kRows,
         {"длина записи"}},
        {"record length one too short", [](const Repair &r) { return r.patched(10, std::string{char(r.recLen - 1), 0}); },
         kRows, {"длина записи"}},
        {"a text field's width one too wide", [kdWidth](const Repair &r) { return r.patched(kdWidth, "\x05"); }, kRows,
         {"ширина поля KD 5 исправлена на 4"}},
        {"a number field's width flipped", [sdWidth](const Repair &r) { return r.flipped(sdWidth, 3); }, kRows,
         {"ширина поля SD"}},
        {"torn last record", [](const Repair &r) { return r.good.substr(0, r.good.size() - 1 - size_t(r.recLen) / 2); },
         kRows - 1, {"остальные 1 утеряны", "неполная запись"}},
        {"torn record after a stale count", [](const Repair &r) {
             return r.patched(4, le32(4)).substr(0, size_t(r.headerLen) + size_t(r.recLen) * 4 + size_t(r.recLen) / 2);
         },
         kRows - 1, {"неполная запись"}},
        {"garbage after the end mark", [](const Repair &r) { return r.good + std::string("garbage\x1A\x00x", 10); }, kRows,
         {"после метки конца таблицы удалено 10 байт"}},
        {"no end mark", [](const Repair &r) { return r.good.substr(0, r.good.size() - 1); }, kRows, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string damaged = c.damage(*this);
        ASSERT_NE(damaged, good);
        writeBytes(path, damaged);
        Table t(dohodSchema());
        t.setDirectory(dir.path());
        ASSERT_NO_THROW(t.reindex());
        // The rows kept are the rows that were there, byte for byte; the file is whole.
        EXPECT_EQ(readBytes(path), c.rowsKept == kRows ? good : firstRows(c.rowsKept));
        std::string report = t.repairLoss();
        if (c.told.empty())
            EXPECT_EQ(report, "");
        size_t from = 0;
        for (const char *part : c.told) {
            const size_t at = report.find(part, from);
            EXPECT_NE(at, std::string::npos) << "«" << part << "» in «" << report << "»";
            from = at == std::string::npos ? from : at;
        }
        if (!c.told.empty())
            EXPECT_NE(report.find(path), std::string::npos) << report;
        t.open();
        EXPECT_EQ(t.recordCount(), c.rowsKept);
        t.last();
        EXPECT_EQ(t.fieldByName("ID").asInteger(), c.rowsKept);
        t.close();
        // Nothing is left beside it, and a second rebuild has nothing to say.
        EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"dohod.DBF"});
        t.reindex();
        EXPECT_EQ(t.repairLoss(), "");
    }
}

TEST_F(Repair, PlainOpenRefusesAHeaderLieAndAdvisesTheRebuild)
{
    for (const std::string &damaged : {flipped(11, 0), flipped(0, 4), flipped(8, 4)}) {
        writeBytes(path, damaged);
        Table t(dohodSchema());
        t.setDirectory(dir.path());
        try {
            t.open();
            ADD_FAILURE() << "opened";
        } catch (const DbError &e) {
            EXPECT_NE(std::string(e.what()).find("Перестройте индексы"), std::string::npos) << e.what();
        }
        EXPECT_EQ(readBytes(path), damaged);   // a plain open changes nothing
    }
}

TEST_F(Repair, WhatCannotBeRepairedIsLeftAsItWas)
{
    // A damaged record with more after it, inside the count; a file that is no table at all;
    // another program's format.
    const std::string middle = patched(size_t(headerLen) + size_t(recLen) * 2 + 1, "x,y.z");
    const std::vector<std::string> files = {middle, std::string(4096, '\0'), patched(0, "\x30")};
    for (const std::string &bytes : files) {
        writeBytes(path, bytes);
        Table t(dohodSchema());
        t.setDirectory(dir.path());
        EXPECT_THROW(t.reindex(), DbError);
        EXPECT_EQ(readBytes(path), bytes);
        EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"dohod.DBF"});
    }
}

TEST_F(Repair, AHugeSparseFileIsRefusedAtItsFirstRecords)
{
    // A header that claims a gigabyte of records over a file that holds only zeros after it.
    const uint64_t size = uint64_t(1) << 30;
    const uint32_t count = uint32_t((size - uint64_t(headerLen)) / uint64_t(recLen));
    std::string head = good.substr(0, size_t(headerLen));
    head.replace(4, 4, le32(count));
    writeBytes(path, head);
    ASSERT_EQ(::truncate(path.c_str(), off_t(size)), 0);
    // Run in a child, so that the peak memory measured is this open's alone.
    const pid_t pid = ::fork();
    if (pid == 0) {
        Table t(dohodSchema());
        t.setDirectory(dir.path());
        bool refused = false;
        try {
            t.open();
        } catch (const DbError &e) {
            refused = std::string(e.what()).find("запись 1 имеет недопустимый признак") != std::string::npos;
        }
        try {
            t.reindex();
            refused = false;
        } catch (const DbError &) {
        }
        struct rusage use{};
        ::getrusage(RUSAGE_SELF, &use);
        ::_exit(!refused ? 1 : use.ru_maxrss > 200 * 1024 ? 2 : 0);   // kilobytes
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not refused, 2: more than 200 MB of memory";
    EXPECT_EQ(uint64_t(std::filesystem::file_size(path)), size);   // the rebuild refused it too
}

TEST_F(Repair, AKilledRebuildLeavesTheOriginalOrTheRepairedFile)
{
    // A big table whose count is stale downwards and whose last record is torn.
    {
        Table t(dohodSchema());
        t.setDirectory(dir.path());
        t.open();
        for (int i = kRows + 1; i <= 20000; ++i) {
            t.append();
            t.fieldByName("ID").setAsInteger(i);
            t.fieldByName("SD").setAsFloat(i);
            t.post();
        }
        t.close();
    }
    const std::string whole = readBytes(path);
    std::string damaged = whole.substr(0, whole.size() - 1 - size_t(recLen) / 2);
    damaged.replace(4, 4, le32(10000));
    std::string repaired = whole.substr(0, whole.size() - 1 - size_t(recLen)) + "\x1A";
    repaired.replace(4, 4, le32(20000 - 1));
    std::mt19937 random(11);
    int cut = 0;
    for (int round = 0; round < 20; ++round) {
        writeBytes(path, damaged);
        const pid_t pid = ::fork();
        if (pid == 0) {
            Table t(dohodSchema());
            t.setDirectory(dir.path());
            t.reindex();
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        cut += WIFSIGNALED(status) ? 1 : 0;
        const std::string now = readBytes(path);
        EXPECT_TRUE(now == damaged || now == repaired) << "round " << round << ": a file of " << now.size() << " bytes";
        // Whatever was left, the next rebuild makes it whole, and the killed one's copy goes.
        Table t(dohodSchema());
        t.setDirectory(dir.path());
        t.reindex();
        EXPECT_EQ(readBytes(path), repaired);
        EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"dohod.DBF"});
    }
    EXPECT_GT(cut, 0) << "no rebuild was cut short";
}

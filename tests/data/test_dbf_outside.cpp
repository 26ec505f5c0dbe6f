// A table changed by another program while we hold it (the lock binds only us): copied over with
// fewer rows, cut to nothing, copied over with as many bytes, a file moved into its place, or
// removed. Whatever the program does next (read every row, edit, add, delete, save, a batch),
// it lives, writes not one byte into what the other program left, refuses the write with a
// message naming the table, and keeps refusing. And what is no regular file in a table's place
// is refused at open without waiting.
#include "helper_tables.h"

#include "data/DbError.h"
#include "data/RegularFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace dv;
using namespace dv::test;

namespace {

void addRows(Table &t, int from, int to)
{
    for (int id = from; id <= to; ++id) {
        t.append();
        t.fieldByName("ID").setAsString(std::to_string(id));
        t.fieldByName("NAME").setAsString(ru("ИВАНОВ") + std::to_string(id));
        t.post();
    }
}

/// A table file of rows from..to written beside, as another copy of the folder holds it.
std::string otherCopy(const TempDir &dir, int rows, const std::string &name = "other")
{
    TempDir scratch;
    auto t = makeTable(scratch, sampleSchema());
    t->open();
    addRows(*t, 1001, 1000 + rows);
    t->close();
    const std::string bytes = readBytes(scratch.file(sampleSchema().fileName));
    writeBytes(dir.file(name + ".dbf"), bytes);
    return bytes;
}

/// Writes bytes over the file where it stands, as cp does (the same file, cut and written).
void copyOver(const std::string &path, const std::string &bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}

struct Replacement
{
    const char *how;
    /// Changes the file at path; returns the bytes that are there afterwards (nullopt: no file).
    std::function<std::optional<std::string>(const TempDir &, const std::string &path, size_t size)> act;
};

const Replacement kReplacements[] = {
    {"cp of a shorter copy",
     [](const TempDir &dir, const std::string &path, size_t) -> std::optional<std::string> {
         const std::string bytes = otherCopy(dir, 3);
         copyOver(path, bytes);
         return bytes;
     }},
    {"truncate -s 0",
     [](const TempDir &, const std::string &path, size_t) -> std::optional<std::string> {
         EXPECT_EQ(::truncate(path.c_str(), 0), 0);
         return std::string();
     }},
    {"cp of a copy of the same size",
     [](const TempDir &dir, const std::string &path, size_t size) -> std::optional<std::string> {
         std::string bytes = otherCopy(dir, 400);
         EXPECT_EQ(bytes.size(), size);
         copyOver(path, bytes);
         return bytes;
     }},
    {"mv of another file over it",
     [](const TempDir &dir, const std::string &path, size_t) -> std::optional<std::string> {
         const std::string bytes = otherCopy(dir, 50);
         EXPECT_EQ(::rename(dir.file("other.dbf").c_str(), path.c_str()), 0);
         return bytes;
     }},
    {"rm",
     [](const TempDir &, const std::string &path, size_t) -> std::optional<std::string> {
         EXPECT_EQ(::unlink(path.c_str()), 0);
         return std::nullopt;
     }},
};

struct Action
{
    const char *what;
    bool writes;
    std::function<void(Table &)> act;
};

const Action kActions[] = {
    {"read every row to the last", false,
     [](Table &t) {
         t.last();
         EXPECT_EQ(t.fieldByName("ID").asString(), "400");
         for (t.first(); !t.eof(); t.next())
             (void)t.fieldByName("NAME").asString();
     }},
    {"edit the last row", true,
     [](Table &t) {
         t.last();
         t.edit();
         t.fieldByName("NAME").setAsString("X");
         t.post();
     }},
    {"add a row", true, [](Table &t) { addRows(t, 401, 401); }},
    {"delete a row", true,
     [](Table &t) {
         t.first();
         t.deleteRecord();
     }},
    {"save", true, [](Table &t) { t.save(); }},
    {"the save tick's check", true, [](Table &t) { t.checkFile(); }},
    {"a batch of rows", true,
     [](Table &t) {
         t.beginWriteBatch();
         addRows(t, 401, 450);
         t.endWriteBatch();
     }},
    {"pack", true, [](Table &t) { t.pack(); }},
};

} // namespace

TEST(OutsideChange, ATableReplacedUnderUsIsNeverWrittenAndTheWriteIsRefusedByName)
{
    for (const Replacement &r : kReplacements) {
        for (const Action &a : kActions) {
            SCOPED_TRACE(std::string(r.how) + ", then " + a.what);
            TempDir dir;
            auto t = makeTable(dir, sampleSchema());
            const std::string path = t->filePath();
            t->open();
            addRows(*t, 1, 400);
            t->save();
            const std::optional<std::string> left = r.act(dir, path, readBytes(path).size());
            if (!a.writes) {
                a.act(*t);   // the rows read are the ones opened, from memory: no signal
            } else {
                try {
                    a.act(*t);
                    ADD_FAILURE() << "the write was not refused";
                } catch (const TableChangedError &e) {
                    EXPECT_EQ(e.path(), path);
                    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
                    EXPECT_NE(std::string(e.what()).find("изменена другой программой"), std::string::npos) << e.what();
                }
                if (t->isEditing())
                    t->cancel();
                // And every later write is refused too, without looking again.
                EXPECT_TRUE(t->isChangedFromOutside());
                EXPECT_THROW(addRows(*t, 500, 500), TableChangedError);
                if (t->isEditing())
                    t->cancel();
            }
            t->close();
            if (left)
                EXPECT_EQ(readBytes(path), *left) << "the file the other program left was written into";
            else
                EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
}

TEST(OutsideChange, OurOwnWritesAndAReopenAreNotTakenForAChange)
{
    TempDir dir;
    auto t = makeTable(dir, sampleSchema());
    t->open();
    for (int round = 0; round < 3; ++round) {
        addRows(*t, round * 10 + 1, round * 10 + 10);
        t->first();
        t->deleteRecord();
        t->save();
        t->checkFile();
        t->pack();
        t->checkFile();
        t->close();
        t->open();
    }
    EXPECT_FALSE(t->isChangedFromOutside());
    EXPECT_EQ(t->recordCount(), 27);
    // What another program changed is read as it is once the table is opened again.
    t->close();
    const std::string bytes = otherCopy(dir, 3);
    copyOver(t->filePath(), bytes);
    t->open();
    EXPECT_EQ(t->recordCount(), 3);
    addRows(*t, 4, 4);
    EXPECT_FALSE(t->isChangedFromOutside());
}

TEST(NotARegularFile, IsRefusedAtOnceByName)
{
    TempDir dir;
    const std::string path = dir.file(sampleSchema().fileName);
    struct Case
    {
        const char *what;
        std::function<void()> make;
        const char *said;
    };
    const Case cases[] = {
        {"a named pipe with no writer", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, "именованный канал"},
        {"a folder", [&] { std::filesystem::create_directory(path); }, "папка"},
        {"a device", [&] { std::filesystem::create_symlink("/dev/zero", path); }, "устройство"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path);
        c.make();
        for (bool readOnly : {true, false}) {
            // On its own thread, so that an open that waits fails the test instead of hanging it.
            auto opened = std::async(std::launch::async, [&] {
                Table t(sampleSchema());
                t.setDirectory(dir.path());
                try {
                    readOnly ? t.openReadOnly() : t.open();
                } catch (const DbError &e) {
                    return std::string(e.what());
                }
                return std::string("opened");
            });
            if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
                ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));   // lets a waiting open go
                FAIL() << "the open waits";
            }
            const std::string said = opened.get();
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            EXPECT_NE(said.find(path), std::string::npos) << said;
        }
        EXPECT_EQ(openRegularFile(path, O_RDONLY), -1);
        EXPECT_EQ(errno, kNotRegularFile);
    }
}

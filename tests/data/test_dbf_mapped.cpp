// A table in code page 1251 read into memory in blocks. Whatever is done to it (edits in place,
// appends over a block's edge and past the room first read, batches, deletions, packing,
// reloading), every record in memory is the record as written, and so is the file.
#include "helper_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace dv;
using namespace dv::test;

namespace {

/// A record of the sample schema, flag first: the ID and a name that tells the round.
std::string makeRecord(int id, const std::string &name)
{
    std::string id11 = std::to_string(id);
    id11 = std::string(11 - id11.size(), ' ') + id11;
    std::string r = " " + id11 + ru(name);
    r.resize(1 + 11 + 10, ' ');
    r += "EZH   " "    1.50" "   7" "20240131" "T";
    return r;
}

/// Every record the model holds is in memory and in the file, byte for byte, and nothing more.
void expectSame(const DbfFile &f, const std::string &path, const std::vector<std::string> &model)
{
    ASSERT_EQ(f.recordCount(), model.size());
    const std::string bytes = readBytes(path);
    const auto u16 = [&](size_t at) { return size_t(uint8_t(bytes[at])) | size_t(uint8_t(bytes[at + 1])) << 8; };
    const size_t headerLen = u16(8), recLen = u16(10);
    ASSERT_EQ(recLen, model.front().size());
    ASSERT_EQ(u16(4) | u16(6) << 16, model.size());
    ASSERT_GE(bytes.size(), headerLen + model.size() * recLen);
    for (size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(std::string(f.record(uint32_t(i)), recLen), model[i]) << "memory, record " << i;
        ASSERT_EQ(bytes.compare(headerLen + i * recLen, recLen, model[i]), 0) << "file, record " << i;
    }
}

} // namespace

TEST(MappedTable, MemoryAndFileAgreeThroughEveryWriteAndEveryRelease)
{
    TempDir dir;
    const std::string path = dir.file("sample.dbf");
    DbfFile::create(path, sampleSchema());
    // Just short of a block of records (about a megabyte): appends go past the room first read.
    std::vector<std::string> model;
    {
        DbfFile f;
        f.open(path, sampleSchema());
        std::string all;
        for (int id = 1; id <= 16200; ++id) {
            model.push_back(makeRecord(id, "ЕЛКИН"));
            all += model.back();
        }
        f.appendRecords(all.data(), model.size());
    }

    DbfFile f;
    f.open(path, sampleSchema());
    const auto write = [&](size_t n, const std::string &name) {
        model[n] = makeRecord(int(n) + 1, name);
        f.writeRecord(uint32_t(n), model[n].data());
    };
    const auto append = [&](const std::string &name) {
        model.push_back(makeRecord(int(model.size()) + 1, name));
        f.appendRecord(model.back().data());
    };
    struct Step
    {
        const char *what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"as read", [] {}},
        {"edits in place, at a page's edge and at the end",
         [&] {
             for (size_t n : {size_t(0), size_t(83), size_t(84), model.size() - 1})
                 write(n, "ЁЛКИН");
         }},
        {"appends over the last page and past the room read",
         [&] {
             for (int i = 0; i < 200; ++i)
                 append("ЯКОВ");
         }},
        {"a batch that rewrites every record and appends",
         [&] {
             f.beginBatch();
             for (size_t n = 0; n < model.size(); ++n)
                 write(n, "ЖУК");
             for (int i = 0; i < 5; ++i)
                 append("ЖУКОВ");
             f.endBatch();
         }},
        {"a deletion and a pack",
         [&] {
             f.markDeleted(7);
             model[7][0] = '*';
             expectSame(f, path, model);
             model.erase(model.begin() + 7);
             f.pack();
         }},
        {"edits and appends after the pack",
         [&] {
             write(100, "ПОСЛЕ");
             append("ПОСЛЕ");
         }},
        {"reloaded", [&] { f.reload(false); }},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        expectSame(f, path, model);
    }
}

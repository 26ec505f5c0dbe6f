// Feeds arbitrary bytes to the table engine as each of the nine tables: open, walk every row
// and field, switch tags, search, and rebuild. Any input must end in a DbError or a table that
// reads; never a crash, a hang or a read outside the file's bytes.
#include "data/DbError.h"
#include "FuzzScratch.h"
#include "data/Schema.h"
#include "data/Table.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string &folder()
{
    return fuzz::scratchFolder("dbf");
}

void write(const std::string &path, const uint8_t *data, size_t size)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

void walk(dv::Table &t)
{
    for (t.first(); !t.eof(); t.next())
        for (int i = 0; i < t.fieldCount(); ++i) {
            dv::Field &f = t.field(i);
            (void)f.displayText();
            (void)f.isNull();
            if (f.type() == dv::FieldType::Numeric)
                (void)f.asFloat();
            if (f.type() == dv::FieldType::Date)
                (void)f.asDate();
        }
}

void exercise(const dv::TableSchema &schema, const uint8_t *data, size_t size)
{
    const std::string path = folder() + "/" + schema.fileName;
    write(path, data, size);
    dv::Table t(schema);
    t.setDirectory(folder());
    try {
        t.open();
        walk(t);
        for (const dv::TagDef &tag : schema.tags) {
            t.setIndexName(tag.name);
            walk(t);
            t.findNearest({"A"});
            (void)t.findKey({"1"});
        }
        if (t.recordCount() > 0) {
            t.first();
            t.edit();
            t.field(0).clear();
            t.post();
            t.deleteRecord();
            t.pack();
        }
        t.close();
    } catch (const dv::DbError &) {
    }
    write(path, data, size);
    try {
        t.reindex();
        t.open();
        walk(t);
    } catch (const dv::DbError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const dv::TableSchema *schema : dv::allSchemas())
        exercise(*schema, data, size);
    return 0;
}

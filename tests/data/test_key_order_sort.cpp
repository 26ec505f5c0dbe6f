// Building a tag sorts the records by keys laid out as bytes: the order must be exactly the one
// the comparison of two records gives (Ё right after Е, NUL as a blank, null numbers first, -0
// equal to 0, then the record number), for text, numeric and mixed keys, with many equal keys.
#include "helper_tables.h"

#include "data/KeyOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

using namespace dv;
using namespace dv::test;

namespace {

const TableSchema &keySchema()
{
    static const TableSchema s = [] {
        TableSchema t;
        t.fileName = "keys.dbf";
        t.fields = {{"NAME", FieldType::Character, 3, 0, {}, 0}, {"AMOUNT", FieldType::Numeric, 8, 2, {}, 0}};
        return t;
    }();
    return s;
}

} // namespace

TEST(KeyOrderSort, SameOrderAsTheRecordComparison)
{
    TempDir dir;
    DbfFile::create(dir.file("keys.dbf"), keySchema());
    DbfFile file;
    file.open(dir.file("keys.dbf"), keySchema());
    const int nameAt = file.columns()[size_t(file.fieldColumns()[0])].offset;
    const int amountAt = file.columns()[size_t(file.fieldColumns()[1])].offset;

    // Short names from a few letters that sort apart only by the collation: Е Ё Ж е ё, a blank
    // and NUL; numbers from a few values with nulls, -0 and negatives: many equal keys.
    const unsigned char letters[] = {0xC5, 0xA8, 0xC6, 0xE5, 0xB8, ' ', 0x00, 'A'};
    const double numbers[] = {NAN, -0.0, 0.0, -12.5, 3.25, 1e6, -1e6, 0.01};
    std::mt19937 random(12345);
    std::vector<double> values;
    for (int i = 0; i < 3000; ++i) {
        std::string record(size_t(file.recordLength()), ' ');
        for (int j = 0; j < 3; ++j)
            record[size_t(nameAt + j)] = char(letters[random() % 8]);
        values.push_back(numbers[random() % 8]);
        std::memcpy(&record[size_t(amountAt)], "    0.00", 8);   // the stored bytes do not matter
        file.appendRecord(record.data());
    }

    const detail::KeyPart name{nameAt, 3, false, nullptr};
    const detail::KeyPart amount{amountAt, 8, true, &values};
    const std::vector<std::vector<detail::KeyPart>> keys = {
        {name}, {amount}, {name, amount}, {amount, name}, {detail::KeyPart{nameAt, 2, false, nullptr}}};
    for (size_t k = 0; k < keys.size(); ++k) {
        SCOPED_TRACE(k);
        detail::KeyOrder order;
        order.set(&file, keys[k]);
        std::vector<uint32_t> rows;
        for (uint32_t i = 0; i < file.recordCount(); ++i)
            if (i % 5 != 2)   // a subset, in no particular order
                rows.push_back(i);
        std::shuffle(rows.begin(), rows.end(), random);
        std::vector<uint32_t> expected = rows;
        std::sort(expected.begin(), expected.end(), [&order](uint32_t a, uint32_t b) { return order.less(a, b); });
        order.sort(rows);
        EXPECT_EQ(rows, expected);
    }
}

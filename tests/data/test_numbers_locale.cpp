// Numbers and the bytes of the tables under whatever regional settings the process has (ctest runs
// this under C.UTF-8 and ru_RU.UTF-8, whose decimal separator is the comma): every numeric field
// of the nine tables, negatives, the largest value a field holds, ties rounded half to even; and a
// table that an earlier build damaged by writing numbers with a comma.
#include "helper_tables.h"

#include "data/DbError.h"
#include "data/FieldCodec.h"
#include "data/NumberText.h"
#include "ShownNumbers.h"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <gtest/gtest.h>
#include <locale.h>

using namespace dv;
using namespace dv::test;

namespace {

/// The C library's conversion in the C locale, whatever the process's locale: the reference.
double referenceValue(const std::string &text)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(text.c_str(), nullptr, c);
}

std::string lastDecimalSeparator() { return std::localeconv()->decimal_point; }

/// The stored bytes of one field of a record in the table's file.
std::string storedBytes(const std::string &bytes, const TableSchema &schema, int record, int field)
{
    size_t offset = 1, length = 1;
    for (int k = 0; k < int(schema.fields.size()); ++k) {
        if (k < field)
            offset += size_t(schema.fields[size_t(k)].length);
        length += size_t(schema.fields[size_t(k)].length);
    }
    const size_t header = 32 + 32 * schema.fields.size() + 1;
    return bytes.substr(header + size_t(record) * length + offset, size_t(schema.fields[size_t(field)].length));
}

struct Case
{
    std::string name;
    double value;
    std::string stored; ///< trimmed; empty when the field refuses the value
};

/// The cases of a field of the given width and decimals (the schema has N(15,2), N(11,0),
/// N(10,0) and N(6,0)).
std::vector<Case> casesFor(int length, int decimals)
{
    const std::string nines(20, '9');
    std::vector<Case> cases;
    if (decimals == 2) {
        cases = {
            {"whole amount", 4200, "4200.00"},
            {"kopecks", 50770.64, "50770.64"},
            {"negative", -0.5, "-0.50"},
            {"tie below rounds to even (down)", 0.125, "0.12"},
            {"tie rounds to even (up)", 0.375, "0.38"},
            {"just below a tie (binary 2.67499...)", 2.675, "2.67"},
            {"negative zero is written as zero", -0.001, "0.00"},
            {"largest", 999999999999.99, "999999999999.99"},
            {"most negative", -99999999999.99, "-99999999999.99"},
            {"one kopeck too many", 1e12, ""},
        };
        return cases;
    }
    const std::string largest = nines.substr(0, size_t(length));
    const std::string smallest = "-" + nines.substr(0, size_t(length - 1));
    cases = {
        {"whole", 17, "17"},
        {"tie rounds to even (down)", 2.5, "2"},
        {"tie rounds to even (up)", 3.5, "4"},
        {"negative tie", -2.5, "-2"},
        {"largest", referenceValue(largest), largest},
        {"most negative", referenceValue(smallest), smallest},
        {"one too many", referenceValue(largest) + 1, ""},
    };
    return cases;
}

TEST(NumbersUnderTheLocale, EveryNumericFieldOfTheNineTablesRoundTrips)
{
    SCOPED_TRACE("decimal separator of the locale: " + lastDecimalSeparator());
    const TableSchema *schemas[] = {&baseSchema(),  &dohodSchema(), &vychetSchema(), &sdocSchema(), &sskidSchema(),
                                    &svychSchema(), &sdohodSchema(), &sregSchema(),  &sadrSchema()};
    int fields = 0;
    for (const TableSchema *schema : schemas) {
        // Row k of the table holds case k of every numeric field (a refused case leaves it null).
        std::vector<int> numeric;
        size_t rows = 0;
        for (int fi = 0; fi < int(schema->fields.size()); ++fi) {
            const FieldDef &def = schema->fields[size_t(fi)];
            if (def.type == FieldType::Numeric) {
                numeric.push_back(fi);
                rows = std::max(rows, casesFor(def.length, def.decimals).size());
            }
        }
        fields += int(numeric.size());
        TempDir dir;
        std::unique_ptr<Table> t = makeTable(dir, *schema);
        t->open();
        for (size_t k = 0; k < rows; ++k) {
            t->append();
            for (int fi : numeric) {
                const FieldDef &def = schema->fields[size_t(fi)];
                const std::vector<Case> cases = casesFor(def.length, def.decimals);
                if (k >= cases.size())
                    continue;
                SCOPED_TRACE(schema->fileName + " " + def.name + ": " + cases[k].name);
                if (cases[k].stored.empty())
                    EXPECT_THROW(t->field(fi).setAsFloat(cases[k].value), DbError);
                else
                    t->field(fi).setAsFloat(cases[k].value);
            }
            t->post();
        }
        t->close();

        const std::string bytes = readBytes(t->filePath());
        t->open();
        for (size_t k = 0; k < rows; ++k, t->next()) {
            for (int fi : numeric) {
                const FieldDef &def = schema->fields[size_t(fi)];
                const std::vector<Case> cases = casesFor(def.length, def.decimals);
                if (k >= cases.size())
                    continue;
                const Case &c = cases[k];
                SCOPED_TRACE(schema->fileName + " " + def.name + ": " + c.name);
                const std::string stored = storedBytes(bytes, *schema, int(k), fi);
                if (c.stored.empty()) {
                    EXPECT_EQ(stored, std::string(size_t(def.length), ' ')); // refused: left null
                    EXPECT_TRUE(t->field(fi).isNull());
                    continue;
                }
                EXPECT_EQ(stored, std::string(size_t(def.length) - c.stored.size(), ' ') + c.stored);
                const double expected = referenceValue(c.stored);
                EXPECT_EQ(t->field(fi).asFloat(), expected);
                // The engine's display text (the point) reads back as the same value.
                EXPECT_EQ(referenceValue(t->field(fi).displayText()), expected);
                EXPECT_EQ(t->field(fi).displayText().find(','), std::string::npos);
            }
        }
    }
    EXPECT_GE(fields, 30); // every table's amounts, IDs and small numbers were tried
}

TEST(NumbersUnderTheLocale, TypedTextWithCommaOrPointGivesTheSameBytes)
{
    TempDir dir;
    std::unique_ptr<Table> t = makeTable(dir, baseSchema());
    t->open();
    t->append();
    const int sd1 = baseSchema().fieldIndex("SD1");
    for (const char *typed : {"4200,5", "4200.5", " 4200,50 ", "+4200.50", "4 200,50", "4\xA0" "200.5"}) {
        SCOPED_TRACE(typed);
        t->fieldByName("SD1").setAsString(typed);
        t->post();
        EXPECT_EQ(storedBytes(readBytes(t->filePath()), baseSchema(), 0, sd1), "        4200.50");
        t->edit();
    }
    // A blank that does not part two digit groups is no number.
    for (const char *typed : {"4 200 ,5", "- 4200", "4  200", "4200, 5"}) {
        SCOPED_TRACE(typed);
        EXPECT_THROW(t->fieldByName("SD1").setAsString(typed), DbError);
    }
    // A message shows a number as the user reads it: the regional separator.
    try {
        t->fieldByName("SD1").setAsFloat(1234567890123.5);
        ADD_FAILURE() << "a value too large for N(15,2) was taken";
    } catch (const DbError &e) {
        EXPECT_NE(std::string(e.what()).find(shown("1234567890123.5")), std::string::npos) << e.what();
    }
    t->cancel();
}

TEST(NumbersUnderTheLocale, TextsOfTheOneConversionIgnoreTheLocale)
{
    struct Row { const char *name; std::string got; const char *want; };
    const Row rows[] = {
        {"fixed", numtext::fixed(1234.5, 2), "1234.50"},
        {"fixed tie to even", numtext::fixed(0.125, 2), "0.12"},
        {"fixed large", numtext::fixed(1e20, 0), "100000000000000000000"},
        {"general", numtext::general(0.1 + 0.2, 15), "0.3"},
        {"general exponent", numtext::general(1e-7, 15), "1e-07"},
        {"scientific", numtext::scientific(-1234.5, 14), "-1.23450000000000e+03"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(r.got, r.want) << r.name;
    double v = 0;
    const std::string comma = "12,5";
    EXPECT_FALSE(numtext::parse(comma.data(), comma.data() + comma.size(), v));
    ASSERT_TRUE(numtext::parse(comma.data(), comma.data() + comma.size(), v, ','));
    EXPECT_EQ(v, 12.5);
}

// A table written by a build that followed the locale: "   4200,00" in an N field.
class CommaDamagedTable : public ::testing::Test
{
protected:
    TempDir dir;
    std::unique_ptr<Table> t = makeTable(dir, baseSchema());
    std::string path;

    void SetUp() override
    {
        t->open();
        for (int row = 0; row < 3; ++row) {
            t->append();
            t->fieldByName("ID").setAsInteger(row + 1);
            t->fieldByName("SD1").setAsFloat(4200);
            t->fieldByName("SOBCH").setAsFloat(row == 2 ? 50770.64 : 0);
            t->post();
        }
        path = t->filePath();
        t->close();
        // Rows 1 and 3 get the comma in SD1, row 3 in SOBCH as well.
        std::string bytes = readBytes(path);
        const std::string good = "        4200.00", bad = "        4200,00";
        size_t at = 0;
        for (int row = 0; row < 3; ++row) {
            at = bytes.find(good, at);
            ASSERT_NE(at, std::string::npos);
            if (row != 1)
                bytes.replace(at, good.size(), bad);
            at += good.size();
        }
        const size_t sobch = bytes.find("       50770.64");
        ASSERT_NE(sobch, std::string::npos);
        bytes.replace(sobch, 15, "       50770,64");
        writeBytes(path, bytes);
    }
};

TEST_F(CommaDamagedTable, PlainOpenNamesFieldAndRecordAndAdvisesTheRebuild)
{
    try {
        t->open();
        FAIL() << "the damaged table opened";
    } catch (const DbError &e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("в записи 1 поле SD1"), std::string::npos) << what;
        EXPECT_NE(what.find("4200,00\""), std::string::npos) << what;
        EXPECT_NE(what.find("Перестройте индексы"), std::string::npos) << what;
    }
}

TEST_F(CommaDamagedTable, RebuildReadsTheCommaAsThePointRewritesAndReports)
{
    t->reindex();
    const std::string report = t->repairLoss();
    EXPECT_NE(report.find("запятой"), std::string::npos) << report;
    EXPECT_NE(report.find("(записи 1, 3)"), std::string::npos) << report;

    const std::string bytes = readBytes(path);
    EXPECT_EQ(bytes.find(','), std::string::npos);
    t->open();
    ASSERT_EQ(t->recordCount(), 3);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(t->fieldByName("SD1").asFloat(), 4200.0);
        EXPECT_EQ(t->fieldByName("SOBCH").asFloat(), row == 2 ? 50770.64 : 0.0);
        t->next();
    }
    t->close();
    // Once mended, a rebuild has nothing more to say.
    t->reindex();
    EXPECT_EQ(t->repairLoss(), "");
}

TEST_F(CommaDamagedTable, OtherBadBytesAreNotMistakenForACommaNumber)
{
    std::string bytes = readBytes(path);
    const size_t at = bytes.find("        4200,00"); // record 1
    bytes.replace(at, 15, "       42,00,00");
    writeBytes(path, bytes);
    try {
        t->open();
        FAIL() << "the damaged table opened";
    } catch (const DbError &e) {
        EXPECT_EQ(std::string(e.what()).find("Перестройте индексы"), std::string::npos) << e.what();
    }
    EXPECT_THROW(t->reindex(), DbError);
}

} // namespace

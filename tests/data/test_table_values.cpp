// Field values: what is written to the file, what reads back, null versus zero, rounding, and the
// values the engine refuses (leaving the file as it was).
#include "helper_tables.h"

#include "data/DbError.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace dv;
using namespace dv::test;

namespace {

class Values : public ::testing::Test
{
protected:
    TempDir dir;
    std::unique_ptr<Table> t = makeTable(dir, sampleSchema());
    void SetUp() override { t->open(); }
    Field &f(const char *name) { return t->fieldByName(name); }
    /// The raw bytes of a field of the first record in the file.
    std::string stored(const char *name)
    {
        const std::string bytes = readBytes(dir.file("sample.dbf"));
        const int i = sampleSchema().fieldIndex(name);
        int offset = 1;
        for (int k = 0; k < i; ++k)
            offset += sampleSchema().fields[size_t(k)].length;
        const size_t header = 32 + 32 * sampleSchema().fields.size() + 1;
        return bytes.substr(header + size_t(offset), size_t(sampleSchema().fields[size_t(i)].length));
    }
};

TEST_F(Values, RowWrittenReadsBackAfterReopen)
{
    t->append();
    f("ID").setAsInteger(17);
    f("NAME").setAsString(ru("ЁЛКИН"));
    f("AMOUNT").setAsFloat(12.5);
    f("DAY").setAsDate(Date{2000, 2, 29});
    f("FLAG").setAsBoolean(true);
    t->post();
    EXPECT_EQ(stored("AMOUNT"), "   12.50");
    EXPECT_EQ(stored("ID"), "         17");
    EXPECT_EQ(stored("DAY"), "20000229");
    EXPECT_EQ(stored("FLAG"), "T");
    EXPECT_EQ(stored("NAME"), ru("ЁЛКИН     "));

    t->close();
    t->open();
    EXPECT_EQ(t->recordCount(), 1);
    EXPECT_EQ(f("ID").asInteger(), 17);
    EXPECT_EQ(u8(f("NAME").asString()), "ЁЛКИН");
    EXPECT_DOUBLE_EQ(f("AMOUNT").asFloat(), 12.5);
    EXPECT_EQ(f("AMOUNT").displayText(), "12.5");
    EXPECT_EQ(f("DAY").asDate(), (Date{2000, 2, 29}));
    EXPECT_EQ(f("DAY").displayText(), "29.02.2000");
    EXPECT_TRUE(f("FLAG").asBoolean());
    EXPECT_EQ(f("FLAG").displayText(), "T");
    EXPECT_TRUE(f("SMALL").isNull());
}

TEST_F(Values, NullIsDistinctFromZero)
{
    t->append();
    f("AMOUNT").setAsFloat(0);
    t->post();
    EXPECT_FALSE(f("AMOUNT").isNull());
    EXPECT_EQ(f("AMOUNT").displayText(), "0");
    EXPECT_EQ(stored("AMOUNT"), "    0.00");
    for (const char *name : {"ID", "SMALL", "DAY", "FLAG", "NAME"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(f(name).isNull());
        EXPECT_EQ(f(name).asString(), "");
    }
    EXPECT_EQ(f("ID").asFloat(), 0);
    EXPECT_EQ(f("ID").asInteger(), 0);
    EXPECT_FALSE(f("FLAG").asBoolean());
    EXPECT_TRUE(f("DAY").asDate().isNull());

    t->edit();
    f("AMOUNT").setAsString("");
    t->post();
    EXPECT_TRUE(f("AMOUNT").isNull());
    EXPECT_EQ(stored("AMOUNT"), "        ");
}

struct NumberCase
{
    const char *name;
    double value;
    const char *stored;   ///< nullptr: refused
};

TEST_F(Values, NumbersRoundToTheFieldHalvesToEvenAndRefuseWhatDoesNotFit)
{
    const NumberCase cases[] = {
        {"exact half below binary", 2.675, "    2.67"},  // 2.67499999... in binary
        {"exact half above binary", 0.135, "    0.14"},
        {"true half to even", 0.125, "    0.12"},
        {"true half to even up", 0.375, "    0.38"},
        {"negative zero", -0.001, "    0.00"},
        {"widest positive", 99999.99, "99999.99"},
        {"widest negative", -9999.99, "-9999.99"},
        {"rounds up into overflow", 99999.996, nullptr},
        {"too wide", 100000, nullptr},
        {"too wide negative", -10000, nullptr},
        {"huge", 1e300, nullptr},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), nullptr},
        {"infinity", std::numeric_limits<double>::infinity(), nullptr},
    };
    t->append();
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.name);
        f("AMOUNT").setAsFloat(1);
        if (c.stored) {
            f("AMOUNT").setAsFloat(c.value);
            const std::string bytes(t->currentRecord() + t->fieldOffset(3), 8);
            EXPECT_EQ(bytes, c.stored);
        } else {
            EXPECT_THROW(f("AMOUNT").setAsFloat(c.value), DbError);
            EXPECT_EQ(f("AMOUNT").asFloat(), 1); // unchanged
        }
    }
    t->cancel();
}

TEST_F(Values, SmallNumbersAndIntegers)
{
    t->append();
    f("SMALL").setAsFloat(2.5);
    EXPECT_EQ(f("SMALL").asSmallInt(), 2);
    f("SMALL").setAsFloat(3.5);
    EXPECT_EQ(f("SMALL").asSmallInt(), 4);
    f("SMALL").setAsInteger(-999);
    EXPECT_EQ(f("SMALL").asSmallInt(), -999);
    EXPECT_THROW(f("SMALL").setAsInteger(10000), DbError);
    f("AMOUNT").setAsString("-2.5");
    EXPECT_EQ(f("AMOUNT").asInteger(), -2);
    f("ID").setAsInteger(2147483647);
    EXPECT_EQ(f("ID").asInteger(), 2147483647);
    EXPECT_THROW(f("ID").asSmallInt(), DbError);
}

TEST_F(Values, TextsParsedForNumbersAndDates)
{
    struct Case { const char *field; const char *text; const char *display; };
    const Case ok[] = {
        {"AMOUNT", "12,5", "12.5"},   {"AMOUNT", " 7 ", "7"},     {"AMOUNT", "-3", "-3"},
        {"AMOUNT", "1234.56", "1234.56"}, {"AMOUNT", ".5", "0.5"}, {"AMOUNT", "", ""},
        {"DAY", "31.12.2000", "31.12.2000"}, {"DAY", "20000131", "31.01.2000"}, {"DAY", "1.2.2003", "01.02.2003"},
        {"DAY", "  .  .    ", ""}, {"DAY", "", ""}, {"FLAG", "T", "T"}, {"FLAG", "N", "F"}, {"FLAG", "", ""},
        {"AMOUNT", "12.500", "12.5"},
    };
    const Case refused[] = {
        {"AMOUNT", "abc", nullptr}, {"AMOUNT", "1.2.3", nullptr}, {"AMOUNT", "-", nullptr},
        {"AMOUNT", "1e5", nullptr}, {"AMOUNT", "*****", nullptr}, {"DAY", "29.02.2001", nullptr},
        {"DAY", "20011301", nullptr}, {"DAY", "31.04.2000", nullptr}, {"DAY", "1.1.20", nullptr},
        {"DAY", "завтра", nullptr}, {"FLAG", "X", nullptr},
        // a typed text never loses a digit it shows: a third decimal is refused, not rounded
        {"AMOUNT", "12.345", nullptr}, {"AMOUNT", "0,001", nullptr},
    };
    t->append();
    for (const Case &c : ok) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        f(c.field).setAsString(ru(c.text));
        EXPECT_EQ(f(c.field).displayText(), c.display);
    }
    for (const Case &c : refused) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        EXPECT_THROW(f(c.field).setAsString(ru(c.text)), DbError);
    }
    EXPECT_THROW(f("DAY").setAsDate(Date{2001, 2, 29}), DbError);
    EXPECT_THROW(f("DAY").setAsDate(Date{0, 1, 1}), DbError);
}

TEST_F(Values, RefusedValuesLeaveTheFileUntouched)
{
    t->append();
    f("ID").setAsInteger(1);
    f("NAME").setAsString("ABC");
    f("AMOUNT").setAsFloat(5);
    t->post();
    const std::string before = readBytes(dir.file("sample.dbf"));

    t->edit();
    EXPECT_THROW(f("NAME").setAsString(std::string(11, 'X')), DbError);
    EXPECT_THROW(f("AMOUNT").setAsFloat(123456789), DbError);
    EXPECT_THROW(f("DAY").setAsString("32.01.2000"), DbError);
    EXPECT_EQ(f("NAME").asString(), "ABC");
    t->post(); // nothing changed: nothing written
    EXPECT_EQ(readBytes(dir.file("sample.dbf")), before);

}

TEST_F(Values, WritingNeedsTheEditState)
{
    t->append();
    t->post();
    EXPECT_THROW(f("NAME").setAsString("A"), DbError);
    EXPECT_THROW(f("AMOUNT").setAsFloat(1), DbError);
    EXPECT_THROW(f("FLAG").clear(), DbError);
    t->edit();
    f("NAME").setAsString(std::string(10, 'X'));
    t->post();
    EXPECT_EQ(f("NAME").asString(), std::string(10, 'X'));
}

TEST_F(Values, DisplayTextInTheShortestForm)
{
    struct Case { double value; const char *text; };
    const Case cases[] = {{5, "5"}, {12.5, "12.5"}, {-3, "-3"}, {1234.56, "1234.56"}, {0.1, "0.1"}, {-0.5, "-0.5"}};
    t->append();
    for (const Case &c : cases) {
        f("AMOUNT").setAsFloat(c.value);
        EXPECT_EQ(f("AMOUNT").displayText(), c.text);
        EXPECT_EQ(f("AMOUNT").asString(), c.text);
    }
}

} // namespace

// The tax amount calculation of the page "Налоги" over a real data folder.
#include "data/Database.h"
#include "data/DbError.h"
#include "Fixture.h"
#include "editor/TaxCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using dv::test::Fixture;

namespace {

struct Income { const char *kd, *sd, *ks, *ss; };
struct Deduction { const char *kod, *sum; };

/// The twelve amounts in the order S, K, M rows and общая, облагаемая, исчисленная, удержанная.
using Twelve = std::vector<double>;
const char *const kTwelve[12] = {"SOBCH", "SOBL", "SISCH", "SUD", "KOBCH", "KOBL",
                                 "KISCH", "KUD", "MOBCH", "MOBL", "MISCH", "MUD"};

struct TaxCase
{
    const char *name;
    std::vector<Income> income;
    std::vector<Deduction> deductions;
    const char *perc;   ///< "" for no key
    Twelve expected;
};

struct EditorTax : ::testing::Test
{
    Fixture fx;
    long long id = 0;

    void certificate(const std::vector<Income> &inc, const std::vector<Deduction> &ded,
                     const char *perc)
    {
        id = fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "ИВАНОВ"}});
        for (const Income &i : inc)
            fx.addIncome(id, i.kd, i.sd, i.ks, i.ss);
        for (const Deduction &d : ded)
            fx.addDeduction(id, d.kod, d.sum);
        dv::test::Settings s;
        if (*perc)
            s["Settings"]["Perc"] = perc;
        fx.writeSettings(s);
        fx.db().filterLines();
    }
    dv::TaxCalc calc() { return dv::TaxCalc(fx.db(), fx.dir() + "/Dorvesta.ini"); }
    double value(const char *f) { return fx.db().TableBase.fieldByName(f).asFloat(); }
    Twelve twelve()
    {
        Twelve t;
        for (const char *f : kTwelve)
            t.push_back(value(f));
        return t;
    }
};

const char *kNoPerc = "";

TEST_F(EditorTax, TableOfCases)
{
    const TaxCase cases[] = {
        {"eight empty lines give zeros whatever the deductions",
         {{"", "", "", ""}, {"", "", "", ""}, {"", "", "", ""}, {"", "", "", ""},
          {"", "", "", ""}, {"", "", "", ""}, {"", "", "", ""}, {"", "", "", ""}},
         {{"11", "300"}, {"01", "400"}}, kNoPerc,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"6001 with discount and deduction 11",
         {{"6001", "1000", "01", "200"}}, {{"11", "300"}}, "12",
         {0, 0, 0, 0, 1000, 500, 60, 60, 0, 0, 0, 0}},
        {"37.50 at 12 gives 4 (4.5 to even)", {{"1010", "37.50", "", ""}}, {}, "12",
         {37.5, 37.5, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"12.50 at 12 gives 2 (1.5 to even)", {{"1010", "12.50", "", ""}}, {}, "12",
         {12.5, 12.5, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"1012.50 at 12 gives 122", {{"1010", "1012.50", "", ""}}, {}, kNoPerc,
         {1012.5, 1012.5, 122, 122, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"rate 13", {{"1010", "1000", "", ""}}, {}, "13",
         {1000, 1000, 130, 130, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"discounts and deductions above the income give 0",
         {{"1010", "100", "01", "80"}}, {{"01", "50"}}, "12",
         {100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"600 is an ordinary code, codes compare as whole texts",
         {{"600", "1000", "", ""}, {"6000", "500", "", ""}}, {{"1", "100"}}, "12",
         {1500, 1400, 168, 168, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"6002 and 6003 go to M; no deduction reaches M",
         {{"6002", "300", "01", "50"}, {"6003", "200", "", ""}, {"1010", "100", "", ""}},
         {{"11", "1000"}, {"02", "40"}}, "10",
         {100, 60, 6, 6, 0, 0, 0, 0, 500, 450, 45, 45}},
        {"extended precision: 210 at 15 is 31.4999.. and gives 31", {{"1010", "210", "", ""}},
         {}, "15", {210, 210, 31, 31, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"extended precision: 410 at 15 is 61.5 and gives 62", {{"1010", "410", "", ""}},
         {}, "15", {410, 410, 62, 62, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a missing rate reads 12", {{"1010", "100", "", ""}}, {}, kNoPerc,
         {100, 100, 12, 12, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a word as rate reads 12", {{"1010", "100", "", ""}}, {}, "ДВЕНАДЦАТЬ",
         {100, 100, 12, 12, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const TaxCase &c : cases) {
        SCOPED_TRACE(c.name);
        certificate(c.income, c.deductions, c.perc);
        dv::TaxCalc t = calc();
        t.MySumm();
        int errors = 0;
        auto sink = [&](const dv::DbError &) { ++errors; };
        t.sumIncome(sink);
        t.sumTax(sink);
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(twelve(), c.expected);
        EXPECT_FALSE(fx.db().TableBase.isEditing());
    }
}

TEST_F(EditorTax, RunningSumsAndFirstLine)
{
    certificate({{"1010", "10", "01", "1"}, {"6001", "20", "", "2"}, {"6002", "30", "", "3"},
                 {"6003", "40", "", "4"}, {"", "5", "", ""}},
                {{"11", "7"}, {"01", "8"}, {"", "9"}}, "12");
    // Another certificate's lines are never counted.
    const long long mine = id;
    const long long other = fx.addCertificate({{"NSPRAV", "2"}});
    fx.addIncome(other, "1010", "1000000", "", "");
    fx.addDeduction(other, "11", "1000000");
    fx.db().TableBase.first();
    ASSERT_EQ(fx.db().TableBase.fieldByName("ID").asInteger(), mine);
    fx.db().filterLines();
    fx.db().TableDohod.last();
    fx.db().TableVychet.last();

    dv::TaxCalc t = calc();
    t.MySumm();
    EXPECT_EQ(t.DohS, 15);
    EXPECT_EQ(t.DohK, 20);
    EXPECT_EQ(t.DohM, 70);
    EXPECT_EQ(t.SkidS, 1);
    EXPECT_EQ(t.SkidK, 2);
    EXPECT_EQ(t.SkidM, 7);
    EXPECT_EQ(t.VychK, 7);
    EXPECT_EQ(t.VychS, 17);
    EXPECT_EQ(fx.db().TableDohod.position(), 0);
    EXPECT_EQ(fx.db().TableVychet.position(), 0);
}

TEST_F(EditorTax, TypedTotalIsUsedByTaxableColumn)
{
    certificate({{"1010", "1000", "01", "100"}}, {{"01", "50"}}, "12");
    dv::TaxCalc t = calc();
    t.MySumm();
    t.columnObch();
    dv::Table &b = fx.db().TableBase;
    b.edit();
    b.fieldByName("SOBCH").setAsString("500");   // typed into the box, not yet posted
    t.columnObl();
    EXPECT_EQ(value("SOBL"), 350);
    // A fractional computed tax typed by hand is rounded into the withheld column.
    b.edit();
    b.fieldByName("SISCH").setAsString("42.5");
    b.post();
    t.columnUd();
    EXPECT_EQ(value("SUD"), 42);
    EXPECT_EQ(value("SISCH"), 42.5);
}

TEST_F(EditorTax, PageEntryFollowsCalc)
{
    certificate({{"1010", "1000", "", ""}}, {}, "12");
    dv::TaxCalc t = calc();
    int errors = 0;
    auto sink = [&](const dv::DbError &) { ++errors; };
    t.pageEnter(sink);                      // "Calc" missing: off
    EXPECT_EQ(t.DohS, 1000);
    EXPECT_TRUE(fx.db().TableBase.fieldByName("SOBCH").isNull());

    fx.writeSettings({{"Settings", {{"Calc", "2"}, {"Perc", "13"}}}});   // any non-zero is on
    t.pageEnter(sink);
    EXPECT_EQ(twelve(), (Twelve{1000, 1000, 130, 130, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(errors, 0);
}

TEST_F(EditorTax, CompoundRunsSecondStepAfterFailure)
{
    // Two lines each of which fits the amount field but whose sum does not: "общая" fails.
    const dv::FieldDef &def = fx.db().TableBase.fieldByName("SOBCH").def();
    const int whole = def.length - def.decimals - (def.decimals > 0 ? 1 : 0);
    const std::string big = "6" + std::string(std::size_t(whole - 1), '0');
    certificate({{"1010", big.c_str(), "", ""}, {"1010", big.c_str(), "", ""}}, {}, "12");
    {
        dv::Table &b = fx.db().TableBase;
        b.edit();
        b.fieldByName("SOBCH").setAsFloat(100);
        b.post();
    }
    dv::TaxCalc t = calc();
    t.MySumm();
    std::vector<std::string> errors;
    t.sumIncome([&](const dv::DbError &e) { errors.push_back(e.what()); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(errors[0].empty());
    // The taxable column still ran, from the total that stayed stored.
    EXPECT_EQ(value("SOBCH"), 100);
    EXPECT_EQ(value("SOBL"), 100);
}

TEST(EditorTaxRound, HalvesToEven)
{
    struct { long double in, out; } rows[] = {
        {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {3.49L, 3}, {3.51L, 4}, {-0.5L, 0}, {-1.5L, -2},
        {-2.5L, -2}, {121.5L, 122}, {7, 7},
    };
    for (auto r : rows)
        EXPECT_EQ(dv::TaxCalc::R(r.in), r.out) << double(r.in);
}

} // namespace

// The register print: its page breaks, its totals and title, two copies, and the register window
// put back as it was. Everything is read back from the printed PDF.
#include "data/Database.h"
#include "Fixture.h"
#include "GuiApp.h"
#include "PdfProbe.h"
#include "PrintJobs.h"
#include "commands/PrintCertificates.h"
#include "commands/PrintRegister.h"
#include "print/TReportR.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace dv;
using test::PdfPage;

namespace {

class RegisterPrint : public test::PrintTest
{
protected:
    std::string settings(bool company = true)
    {
        return fx.writeSettings({{"Settings",
                                  {{"INN", "6901234567"}, {"Kod", "690101001"}, {"UL", company ? "1" : "0"},
                                   {"Company", "ООО ДОРВЕСТА"}, {"LName", "СИДОРОВ"}, {"FName", "ПЁТР"},
                                   {"SName", "ИЛЬИЧ"}, {"GNI", "6950"}, {"Year", "2000"}, {"NFile", "3"},
                                   {"Chief", "ИВАНОВ И.И."}, {"Acc", "ПЕТРОВА А.А."}}}});
    }
    /// Marked certificates numbered on from the last one added.
    void addMarked(int n)
    {
        for (int i = m_added + 1; i <= m_added + n; ++i)
            fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", std::to_string(i)}, {"LNAME", "ИВАНОВ"},
                               {"FNAME", "ИВАН"}, {"SNAME", "ИВАНОВИЧ"}, {"SOBCH", "100"}, {"SUD", "13"}});
        m_added += n;
    }
    /// Prints the register and reads back the single job.
    std::vector<PdfPage> print(int copies = 1)
    {
        const PrintOutcome r = printRegister(fx.db(), settings(), host, test::confirmWith(jobs, out.path(), copies));
        EXPECT_EQ(r, PrintOutcome::Printed);
        EXPECT_EQ(int(jobs.files.size()), copies);
        return jobs.files.empty() ? std::vector<PdfPage>{} : test::readPdf(jobs.files.front());
    }

private:
    int m_added = 0;
};

/// Certificate numbers of the rows on a page: the right-aligned words of the number column.
std::vector<int> numbersOn(const PdfPage &page)
{
    std::vector<int> n;
    for (const test::PdfWord &w : page.words)
        if (std::abs(w.x1 - (1.06 + 20.90)) < 0.3 && w.text.find_first_not_of("0123456789") == std::string::npos)
            n.push_back(std::stoi(w.text));
    return n;
}

std::string ranges(const std::vector<PdfPage> &pages)
{
    std::string s;
    for (const PdfPage &p : pages) {
        const auto n = numbersOn(p);
        if (!s.empty())
            s += '|';
        for (size_t i = 0; i < n.size(); ++i)
            if (n[i] != n.front() + int(i))
                return "rows out of order on a page: " + ::testing::PrintToString(n);
        if (!n.empty())
            s += std::to_string(n.front()) + "-" + std::to_string(n.back());
    }
    return s;
}

int summaryPage(const std::vector<PdfPage> &pages)
{
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].contains("Итого:"))
            return int(i) + 1;
    return 0;
}

/// The words of the line that a word starts, left to right, joined by blanks.
std::string lineOf(const PdfPage &page, const std::string &first)
{
    for (const test::PdfWord &start : page.words)
        if (start.text == first) {
            std::vector<const test::PdfWord *> words;
            for (const test::PdfWord &w : page.words)
                if (std::abs(w.y0 - start.y0) < 0.3 && w.x0 >= start.x0 - 0.01)
                    words.push_back(&w);
            std::sort(words.begin(), words.end(), [](auto *a, auto *b) { return a->x0 < b->x0; });
            std::string line;
            for (const test::PdfWord *w : words)
                line += (line.empty() ? "" : " ") + w->text;
            return line;
        }
    return {};
}

} // namespace

TEST_F(RegisterPrint, PageBreaks)
{
    struct Case { int marked; const char *pages; int summaryOn; };
    // The first page holds 29 rows, a page reached by overflow 44; a last row counted 19th-30th
    // on the first page or 32nd-43rd on a later one opens a page of its own for the summary.
    const Case cases[] = {
        {1, "1-1", 1},          {18, "1-18", 1},         {19, "1-18|19-19", 2},
        {29, "1-28|29-29", 2},  {30, "1-29|30-30", 2},   {31, "1-29|30-31", 2},
        {61, "1-29|30-61", 2},  {62, "1-29|30-61|62-62", 3}, {73, "1-29|30-72|73-73", 3},
        {74, "1-29|30-73|74-74", 3},
    };
    int have = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.marked) + " marked");
        addMarked(c.marked - have);
        have = c.marked;
        jobs = {};
        const auto pages = print();
        EXPECT_EQ(ranges(pages), c.pages);
        EXPECT_EQ(summaryPage(pages), c.summaryOn);
        ASSERT_FALSE(pages.empty());
        EXPECT_TRUE(pages[0].contains("РЕЕСТР"));
        for (size_t p = 0; p < pages.size(); ++p) {
            EXPECT_TRUE(pages[p].contains("справки")) << "column header on page " << p + 1;
            if (p > 0) {
                EXPECT_FALSE(pages[p].contains("РЕЕСТР"));
            }
        }
    }
}

TEST_F(RegisterPrint, TextsAndBoxesAtTheirPlaces)
{
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "7"}, {"LNAME", "ИВАНОВ"}, {"FNAME", "ИВАН"},
                       {"SNAME", "ИВАНОВИЧ"}, {"SOBCH", "120.5"}, {"SUD", "12"}});
    const auto pages = print();
    ASSERT_EQ(pages.size(), 1u);
    using T = test::ExpectedText;
    constexpr test::At L = test::At::Left, C = test::At::Centre, R = test::At::Right;
    const double header = 91.81, row = header + 6.88, summary = row + 6.09;
    test::expectTextsAt(pages[0], {
        T{"Приложение № 10", 158.75, 0.00, 31.49, R, 8},
        T{"к инструкции Государственной налоговой службы РФ", 110.07, 3.17, 79.64, R, 8},
        T{"от 26.06.95 № 35", 110.07, 6.35, 79.64, R, 8},
        T{"РЕЕСТР", 57.41, 14.82, 73.82, C, 12},
        T{"сведений о доходах физических лиц за 2000 г.", 30.16, 20.11, 128.32, C, 12},
        T{"ИСТОЧНИК ВЫПЛАТЫ:", 1.59, 29.37, 0, L, 10}, T{"ООО ДОРВЕСТА", 43.92, 29.37, 0, L, 10},
        T{"ИНН источника выплаты:", 1.59, 35.19, 0, L, 10}, T{"6901234567/690101001", 43.92, 35.19, 0, L, 10},
        T{"ПОЛУЧАТЕЛЬ:", 1.59, 43.13, 0, L, 10}, T{"6950", 28.57, 43.13, 0, L, 10},
        T{"Должность ответственного лица:", 1.59, 48.95, 0, L, 10},
        T{"ФИО ответственного лица:", 1.59, 54.77, 0, L, 10},
        T{"Реестр № 3 от", 1.59, 64.29, 0, L, 10},
        T{"Количество представленных документов: 1", 1.59, 73.55, 0, L, 10},
        T{"ПРЕДСТАВЛЕННЫЕ ДОКУМЕНТЫ", 57.94, 84.14, 73.82, C, 12},
    });
    test::expectTextsAt(pages[0], {
        T{"№ справки", 1.59, 1.06, 19.84, C, 8}, T{"ФИО", 25.40, 1.06, 97.63, C, 8},
        T{"Вал. год. доход", 128.06, 1.06, 26.19, C, 8}, T{"Удержанный П/Н", 157.16, 1.06, 31.49, C, 8},
    }, header);
    test::expectTextsAt(pages[0], {
        T{"7", 1.06, 1.06, 20.90, R, 9}, T{"ИВАНОВ ИВАН ИВАНОВИЧ", 30.69, 1.06, 0, L, 9},
        T{"120.50", 127.00, 1.06, 27.78, R, 9}, T{"12", 157.16, 1.06, 31.49, R, 9},
    }, row);
    test::expectTextsAt(pages[0], {
        T{"Итого:", 1.06, 1.06, 12.44, C, 9}, T{"120.50", 127.00, 1.06, 27.78, R, 9},
        T{"12", 157.16, 1.06, 31.49, R, 9},
        T{"Руководитель", 1.59, 11.64, 0, L, 10}, T{"ИВАНОВ И.И.", 91.02, 11.64, 0, L, 10},
        T{"Главный бухгалтер", 1.59, 17.99, 0, L, 10}, T{"ПЕТРОВА А.А.", 91.02, 17.99, 0, L, 10},
        T{"М.П.", 1.59, 24.87, 0, L, 10}, T{"Дата представления в ГНИ", 1.59, 31.75, 0, L, 10},
        T{"\"___\"______________ _____г.", 47.62, 31.75, 0, L, 10},
        T{"Подпись должностного лица ________________________", 1.85, 37.57, 0, L, 10},
        T{"Дата принятия в ГНИ", 1.59, 43.39, 0, L, 10},
        T{"\"___\"______________ _____г.", 38.10, 43.39, 0, L, 10},
        T{"Подпись инспектора ________________________", 1.85, 49.21, 0, L, 10},
    }, summary);

    const test::PageImage page = test::renderPdfPage(jobs.files[0], 1, 200);
    const double tolerance = 0.25;
    for (double x : {0.0, 23.02, 125.94, 156.10, 189.97}) {
        EXPECT_TRUE(page.darkNear(x, header + 3.3, tolerance)) << "header " << x;
        EXPECT_TRUE(page.darkNear(x, row + 3.0, tolerance)) << "row " << x;
    }
    for (double x : {0.0, 125.94, 156.10, 189.97})
        EXPECT_TRUE(page.darkNear(x, summary + 3.0, tolerance)) << "totals " << x;
    EXPECT_FALSE(page.darkNear(23.15, summary + 3.0, 0.5)) << "the totals caption spans both first columns";
    for (double y : {header, header + 6.61, row, row + 6.09, summary + 6.09})
        for (double x : {10.0, 60.0, 140.0, 170.0})
            EXPECT_TRUE(page.darkNear(x, y, tolerance)) << x << ", " << y;
    // The short dotted rules of the title and the summary, 21.43 long from x 1.85.
    for (double y : {61.52, 71.04, 80.57, summary + 8.60}) {
        EXPECT_TRUE(page.darkNear(12.0, y, tolerance)) << y;
        EXPECT_FALSE(page.darkNear(26.0, y, 0.5)) << y;
    }
}

TEST_F(RegisterPrint, FontSettingReachesEveryText)
{
    addMarked(1);
    TReportR reg(fx.db(), 1);
    EXPECT_EQ(reg.report().textElementCount(), 38);
    const std::string ini = fx.writeSettings({{"Settings", {{"Font", "Times New Roman"}}}});
    printRegister(fx.db(), ini, host, test::confirmWith(jobs, out.path(), 1));
    ASSERT_EQ(jobs.files.size(), 1u);
    for (const std::string &font : test::pdfFonts(jobs.files[0]))
        EXPECT_EQ(font.rfind("LiberationSerif", 0), 0u) << font;
}

TEST_F(RegisterPrint, TwoCopiesAreTwoJobsEachStartingAfresh)
{
    addMarked(31);
    print(2);
    ASSERT_EQ(jobs.files.size(), 2u);
    EXPECT_EQ(jobs.titles, QStringList({QStringLiteral("Реестр сведений о доходах физ. лиц"),
                                        QStringLiteral("Реестр сведений о доходах физ. лиц")}));
    for (const std::string &f : jobs.files) {
        const auto pages = test::readPdf(f);
        EXPECT_EQ(ranges(pages), "1-29|30-31");
        EXPECT_EQ(summaryPage(pages), 2);
    }
}

TEST_F(RegisterPrint, RowsInNumberOrderAndTheRegisterWindowKeepsItsOwn)
{
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "7"}, {"LNAME", "АБРАМОВ"}});
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "3"}, {"LNAME", "ЯКОВЛЕВ"}});
    fx.addCertificate({{"MARK", ""}, {"NSPRAV", "5"}, {"LNAME", "БОРИСОВ"}});
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "12"}, {"LNAME", "ВАСИЛЬЕВ"}});
    Table &base = fx.db().TableBase;
    base.setIndexName("NAME");
    ASSERT_TRUE(base.findKey({test::cp("БОРИСОВ")}));
    const auto pages = print();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(numbersOn(pages[0]), (std::vector<int>{3, 7, 12}));
    EXPECT_EQ(base.indexName(), "NAME");
    EXPECT_FALSE(base.filtered());
    EXPECT_EQ(test::utf8(base.fieldByName("LNAME").asString()), "БОРИСОВ");
    EXPECT_FALSE(base.controlsDisabled());
    EXPECT_EQ(fx.db().TableDohod.filter(), Database::idFilter(long(base.fieldByName("ID").asFloat())));
    EXPECT_EQ(host.statuses, (std::vector<std::string>{"Печать реестра о доходах . . .", ""}));
    EXPECT_EQ(host.waitDepth, 0);
    EXPECT_EQ(host.maxWaitDepth, 1);
}

TEST_F(RegisterPrint, RowAmountsAndTotals)
{
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "1"}, {"LNAME", "ПЕРВЫЙ"}, {"SOBCH", "100.5"},
                       {"KOBCH", "20"}, {"MOBCH", "0"}, {"SUD", "10.5"}, {"KUD", "2"}, {"MUD", "0"}});
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "2"}, {"LNAME", "ВТОРОЙ"}});
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "3"}, {"LNAME", "ТРЕТИЙ"}, {"SOBCH", "0.25"},
                       {"SUD", "11.5"}, {"KUD", "0.5"}, {"MUD", "1.5"}});
    const auto pages = print();
    ASSERT_EQ(pages.size(), 1u);
    // Tax parts are rounded one by one, halves to the even neighbour: 10 + 2 + 0, 12 + 0 + 2.
    EXPECT_EQ(lineOf(pages[0], "ПЕРВЫЙ"), "ПЕРВЫЙ 120.50 12");
    EXPECT_EQ(lineOf(pages[0], "ВТОРОЙ"), "ВТОРОЙ - -");
    EXPECT_EQ(lineOf(pages[0], "ТРЕТИЙ"), "ТРЕТИЙ 0.25 14");
    EXPECT_EQ(lineOf(pages[0], "Итого:"), "Итого: 120.75 26");
    EXPECT_EQ(lineOf(pages[0], "Количество"), "Количество представленных документов: 3");
}

TEST_F(RegisterPrint, ZeroTotalsShowADash)
{
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "1"}, {"LNAME", "НУЛЕВОЙ"}});
    const auto pages = print();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(lineOf(pages[0], "Итого:"), "Итого: - -");
}

TEST_F(RegisterPrint, TitleAndSignatureSlots)
{
    addMarked(2);
    const auto pages = print();
    ASSERT_EQ(pages.size(), 1u);
    const Date d = Date::today();
    char date[16];
    std::snprintf(date, sizeof date, "%02d.%02d.%d", d.day, d.month, d.year);
    EXPECT_EQ(lineOf(pages[0], "сведений"), "сведений о доходах физических лиц за 2000 г.");
    EXPECT_EQ(lineOf(pages[0], "Реестр"), std::string("Реестр № 3 от ") + date);
    EXPECT_EQ(lineOf(pages[0], "ИСТОЧНИК"), "ИСТОЧНИК ВЫПЛАТЫ: ООО ДОРВЕСТА");
    EXPECT_EQ(lineOf(pages[0], "ИНН"), "ИНН источника выплаты: 6901234567/690101001");
    EXPECT_EQ(lineOf(pages[0], "ПОЛУЧАТЕЛЬ:"), "ПОЛУЧАТЕЛЬ: 6950");
    EXPECT_EQ(lineOf(pages[0], "Руководитель"), "Руководитель _________________________________ ИВАНОВ И.И.");
    EXPECT_EQ(lineOf(pages[0], "Главный"), "Главный бухгалтер ____________________________ ПЕТРОВА А.А.");
}

TEST_F(RegisterPrint, AgentWhoIsAPerson)
{
    addMarked(1);
    printRegister(fx.db(), settings(false), host, test::confirmWith(jobs, out.path(), 1));
    ASSERT_EQ(jobs.files.size(), 1u);
    const auto pages = test::readPdf(jobs.files[0]);
    EXPECT_EQ(lineOf(pages[0], "ИСТОЧНИК"), "ИСТОЧНИК ВЫПЛАТЫ: СИДОРОВ ПЁТР ИЛЬИЧ");
    EXPECT_EQ(lineOf(pages[0], "ИНН"), "ИНН источника выплаты: 6901234567");
}

TEST_F(RegisterPrint, NothingMarkedOrCancelledPrintsNothing)
{
    fx.addCertificate({{"MARK", ""}, {"NSPRAV", "1"}});
    EXPECT_EQ(printRegister(fx.db(), settings(), host, test::confirmWith(jobs, out.path(), 1)),
              PrintOutcome::NothingMarked);
    EXPECT_EQ(jobs.choices, 0);
    EXPECT_EQ(test::utf8(noMarkedRegisterText()), "Нет отмеченных физ.лиц\n\rдля печати реестра");

    addMarked(1);
    EXPECT_EQ(printRegister(fx.db(), settings(), host, test::cancelled(jobs)), PrintOutcome::Cancelled);
    EXPECT_EQ(jobs.choices, 1);
    EXPECT_TRUE(jobs.files.empty());
    EXPECT_FALSE(fx.db().TableBase.filtered());
    EXPECT_EQ(host.waitDepth, 0);
}

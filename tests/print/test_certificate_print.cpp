// The certificate print command: what fills the slots, copies as print jobs, the warning, the
// print dialog, and the register window put back as it was.
#include "CertificateSample.h"
#include "data/Database.h"
#include "FileSizeLimit.h"
#include "Fixture.h"
#include "GuiApp.h"
#include "certificate/MarkedRows.h"
#include "PdfProbe.h"
#include "app/PrintDialogs.h"
#include "PrintJobs.h"
#include "commands/PrintCertificates.h"
#include "commands/PrintRegister.h"
#include "ScriptedDialogs.h"
#include "print/TReportS.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

using namespace dv;

namespace {

class CertificatePrint : public test::PrintTest
{
protected:
    /// The slots of the marked rows as the form would print them: one placed band per row.
    PagePlan layOut(TReportS &form)
    {
        MarkedRows marked(fx.db(), std::string());
        PagePlan plan = form.report().layout();
        marked.restore();
        return plan;
    }
    std::string slot(TReportS &form, const PagePlan &plan, int row, const std::string &name)
    {
        return test::slotText(form.report(), plan.bands.at(size_t(row)), name);
    }
};

std::vector<std::string> suffixed(const std::string &prefix, std::initializer_list<int> suffixes)
{
    std::vector<std::string> names;
    for (int s : suffixes)
        names.push_back(prefix + std::to_string(s));
    return names;
}

} // namespace

TEST_F(CertificatePrint, SlotsOfTheSampleIndividual)
{
    test::addSampleIndividual(fx);
    TReportS form(fx.db());
    const PagePlan plan = layOut(form);
    ASSERT_EQ(plan.pageCount, 1);
    EXPECT_EQ(slot(form, plan, 0, "LabelDRD"), "27");
    EXPECT_EQ(slot(form, plan, 0, "LabelDRM"), "05");
    EXPECT_EQ(slot(form, plan, 0, "LabelDRY"), "1968");
    // Months 1-6 taxable: crosses; 7-12 keep their numbers.
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(slot(form, plan, 0, "LabelP" + std::to_string(m)), m <= 6 ? "X" : std::to_string(m));
    // The eighth income line in slot 9, the eighth deduction line in slot 12.
    EXPECT_EQ(slot(form, plan, 0, "LabelKD9"), "2008");
    EXPECT_EQ(slot(form, plan, 0, "LabelSS9"), "80.50");
    EXPECT_EQ(slot(form, plan, 0, "LabelKod12"), "18");
    EXPECT_EQ(slot(form, plan, 0, "LabelSum12"), "308.75");
    // Whole-number slots round halves to the even neighbour: 5911.4 -> 5911, 5910.5 -> 5910.
    EXPECT_EQ(slot(form, plan, 0, "LabelSIsch"), "5911");
    EXPECT_EQ(slot(form, plan, 0, "LabelSUd"), "5910");
    EXPECT_EQ(slot(form, plan, 0, "LabelKObch"), "120.50");
    EXPECT_EQ(slot(form, plan, 0, "LabelDSD"), "15");
    EXPECT_EQ(slot(form, plan, 0, "NSPRAV"), "12");
    EXPECT_EQ(slot(form, plan, 0, "STATUS"), "1");
    EXPECT_EQ(slot(form, plan, 0, "LNAME+' '+FNAME+' '+SNAME"), "ЩЕРБАКОВА ЕВГЕНИЯ КОНСТАНТИНОВНА");
}

TEST_F(CertificatePrint, BlankDatesZeroAmountsAndMissingLinesLeaveEmptySlots)
{
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "1"}, {"LNAME", "ПУСТОЙ"}, {"SD1", "0"}, {"SD2", "150"},
                       {"SD3", "12.5"}, {"SOBCH", "0"}, {"SUD", "0"}, {"SN", "0.4"}});
    const long long few = fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "2"}, {"LNAME", "НЕПОЛНЫЙ"}});
    fx.addIncome(few, "1010", "500", "", "");
    fx.addIncome(few, "1020", "", "", "");
    fx.addIncome(few, "1030", "700", "01", "70");
    fx.addDeduction(few, "03", "400");
    TReportS form(fx.db());
    const PagePlan plan = layOut(form);
    ASSERT_EQ(plan.pageCount, 2);

    for (const char *name : {"LabelDRD", "LabelDRM", "LabelDRY", "LabelDSD", "LabelDSM", "LabelDSY",
                             "LabelM1", "LabelSObch", "LabelSUd", "LabelSN", "LabelKObch"})
        EXPECT_EQ(slot(form, plan, 0, name), "") << name;
    EXPECT_EQ(slot(form, plan, 0, "LabelM2"), "150.00");
    EXPECT_EQ(slot(form, plan, 0, "LabelM3"), "12.50");
    for (const auto &prefix : {"LabelKD", "LabelSD", "LabelKS", "LabelSS"})
        for (const std::string &name : suffixed(prefix, {1, 2, 3, 4, 6, 7, 8, 9}))
            EXPECT_EQ(slot(form, plan, 0, name), "") << "no income lines: " << name;
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(slot(form, plan, 0, "LabelP" + std::to_string(m)), std::to_string(m));

    EXPECT_EQ(slot(form, plan, 1, "LabelKD1"), "1010");
    EXPECT_EQ(slot(form, plan, 1, "LabelSD1"), "500.00");
    EXPECT_EQ(slot(form, plan, 1, "LabelKD2"), "1020");
    EXPECT_EQ(slot(form, plan, 1, "LabelSD2"), "");
    EXPECT_EQ(slot(form, plan, 1, "LabelSS3"), "70.00");
    for (const std::string &name : suffixed("LabelKD", {4, 6, 7, 8, 9}))
        EXPECT_EQ(slot(form, plan, 1, name), "") << "the last line is not repeated: " << name;
    EXPECT_EQ(slot(form, plan, 1, "LabelKod2"), "03");
    for (const std::string &name : suffixed("LabelSum", {3, 5, 6, 8, 9, 11, 12}))
        EXPECT_EQ(slot(form, plan, 1, name), "") << name;
}

TEST_F(CertificatePrint, FilledLinesTakeTheSlotsInStoredOrder)
{
    // Nine stored lines of each kind, filled at the 1st, 3rd and 9th: they take the first three
    // slots, the others stay empty. A line with only a code or only a discount is filled.
    const long long id = fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "1"}, {"LNAME", "ДЕВЯТЬ"}});
    for (int line = 1; line <= 9; ++line) {
        const bool filled = line == 1 || line == 3 || line == 9;
        fx.addIncome(id, filled ? "20" + std::to_string(line) + "0" : "", filled ? std::to_string(line) + "00" : "",
                     "", "");
        fx.addDeduction(id, filled ? "0" + std::to_string(line) : "", filled ? std::to_string(line) + "0" : "0");
    }
    const long long codes = fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "2"}, {"LNAME", "КОДЫ"}});
    fx.addIncome(codes, "", "", "", "");
    fx.addIncome(codes, "2000", "", "", "");
    fx.addIncome(codes, "", "0", "01", "");
    fx.addIncome(codes, "", "", "", "-5");
    fx.addDeduction(codes, "", "0");
    fx.addDeduction(codes, "", "-7");
    TReportS form(fx.db());
    const PagePlan plan = layOut(form);
    ASSERT_EQ(plan.pageCount, 2);
    const std::vector<std::string> income = {"2010", "2030", "2090", "", "", "", "", ""};
    const std::vector<std::string> incomeSlots = suffixed("LabelKD", {1, 2, 3, 4, 6, 7, 8, 9});
    const std::vector<std::string> deductions = {"01", "03", "09", "", "", "", "", ""};
    const std::vector<std::string> deductionSlots = suffixed("LabelKod", {2, 3, 5, 6, 8, 9, 11, 12});
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(slot(form, plan, 0, incomeSlots[i]), income[i]) << incomeSlots[i];
        EXPECT_EQ(slot(form, plan, 0, deductionSlots[i]), deductions[i]) << deductionSlots[i];
    }
    EXPECT_EQ(slot(form, plan, 0, "LabelSD3"), "900.00");
    EXPECT_EQ(slot(form, plan, 0, "LabelSum5"), "90.00");
    EXPECT_EQ(slot(form, plan, 0, "LabelSD4"), "");

    EXPECT_EQ(slot(form, plan, 1, "LabelKD1"), "2000");
    EXPECT_EQ(slot(form, plan, 1, "LabelKS2"), "01");
    EXPECT_EQ(slot(form, plan, 1, "LabelSS3"), "-5.00");
    EXPECT_EQ(slot(form, plan, 1, "LabelKD4"), "");
    EXPECT_EQ(slot(form, plan, 1, "LabelSum2"), "-7.00");
    EXPECT_EQ(slot(form, plan, 1, "LabelSum3"), "");
}

TEST_F(CertificatePrint, CopiesAreSeparateJobsEachHoldingAllIndividualsInOrder)
{
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "1"}, {"LNAME", "АНДРЕЕВ"}});
    fx.addCertificate({{"MARK", ""}, {"NSPRAV", "2"}, {"LNAME", "ГРИГОРЬЕВ"}});
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "3"}, {"LNAME", "БОРИСОВ"}});
    EXPECT_EQ(printCertificates(fx.db(), test::writeSampleSettings(fx), host, test::confirmWith(jobs, out.path(), 3)),
              PrintOutcome::Printed);
    ASSERT_EQ(jobs.files.size(), 3u);
    for (size_t j = 0; j < jobs.files.size(); ++j) {
        SCOPED_TRACE("job " + std::to_string(j + 1));
        EXPECT_EQ(jobs.titles[qsizetype(j)], QStringLiteral("Справка о доходах  физ. лица"));
        const auto pages = test::readPdf(jobs.files[j]);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_TRUE(pages[0].contains("АНДРЕЕВ"));
        EXPECT_TRUE(pages[1].contains("БОРИСОВ"));
    }
}

TEST_F(CertificatePrint, RegisterOrderIsPrintedAndTheRegisterWindowKeepsRowAndOrder)
{
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "1"}, {"LNAME", "ЯКОВЛЕВ"}});
    fx.addCertificate({{"MARK", ""}, {"NSPRAV", "2"}, {"LNAME", "ГРИГОРЬЕВ"}});
    const long long a = fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "3"}, {"LNAME", "АНДРЕЕВ"}});
    fx.addIncome(a, "1010", "10", "", "");
    Table &base = fx.db().TableBase;
    base.setIndexName("NAME");
    ASSERT_TRUE(base.findKey({test::cp("ГРИГОРЬЕВ")}));
    const long long current = static_cast<long long>(base.fieldByName("ID").asFloat());
    fx.db().filterLines();

    printCertificates(fx.db(), test::writeSampleSettings(fx), host, test::confirmWith(jobs, out.path(), 1));
    ASSERT_EQ(jobs.files.size(), 1u);
    const auto pages = test::readPdf(jobs.files[0]);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].contains("АНДРЕЕВ"));   // in the register's order, by name
    EXPECT_TRUE(pages[1].contains("ЯКОВЛЕВ"));

    EXPECT_EQ(base.indexName(), "NAME");
    EXPECT_FALSE(base.filtered());
    EXPECT_FALSE(base.controlsDisabled());
    EXPECT_EQ(static_cast<long long>(base.fieldByName("ID").asFloat()), current);
    EXPECT_EQ(fx.db().TableDohod.filter(), Database::idFilter(current));
    EXPECT_EQ(fx.db().TableVychet.filter(), Database::idFilter(current));
    EXPECT_EQ(host.statuses, (std::vector<std::string>{"Печать справок . . .", ""}));
    EXPECT_EQ(host.waitDepth, 0);
}

TEST_F(CertificatePrint, HeaderSlotsOfAnAgentWhoIsAPerson)
{
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "1"}, {"LNAME", "АНДРЕЕВ"}});
    printCertificates(fx.db(), test::writeSampleSettings(fx, false), host, test::confirmWith(jobs, out.path(), 1));
    ASSERT_EQ(jobs.files.size(), 1u);
    const auto pages = test::readPdf(jobs.files[0]);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(test::findText(pages[0], "СИДОРОВ ПЁТР ИЛЬИЧ", 12.70, 42.86).found);
    EXPECT_TRUE(pages[0].contains("6901234567"));
    EXPECT_FALSE(pages[0].contains("6901234567/690101001"));
    EXPECT_FALSE(pages[0].contains("ДОРВЕСТА"));
}

TEST_F(CertificatePrint, NothingMarkedWarnsEveryRunAndPrintsNothing)
{
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "1"}, {"LNAME", "АНДРЕЕВ"}});
    const std::string ini = test::writeSampleSettings(fx);
    EXPECT_EQ(printCertificates(fx.db(), ini, host, test::confirmWith(jobs, out.path(), 1)), PrintOutcome::Printed);
    Table &base = fx.db().TableBase;
    base.first();
    base.edit();
    base.fieldByName("MARK").setAsString(" ");
    base.post();

    test::ScriptedDialogs dialogs;
    runPrintCertificates(fx.db(), ini, host, dialogs);
    EXPECT_EQ(dialogs.count(test::DialogKind::ChoosePrinter), 0);
    EXPECT_EQ(dialogs.texts(test::DialogKind::Warn),
              QStringList{QStringLiteral("Нет отмеченных физ.лиц\n\rдля печати справок")});
    EXPECT_EQ(jobs.files.size(), 1u);
    EXPECT_FALSE(base.filtered());
    EXPECT_EQ(host.waitDepth, 0);
}

namespace {

/// A print dialog that answers as scripted and points the printer at a PDF file.
class PdfPrintDialog : public test::ScriptedDialogs
{
public:
    explicit PdfPrintDialog(std::string path) : m_path(std::move(path)) {}
    int copyCountAtPrint = 0;
    bool choosePrinter(QPrinter &printer, int &copies) override
    {
        if (!ScriptedDialogs::choosePrinter(printer, copies))
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(m_path));
        printer.setCopyCount(copies);
        return true;
    }

private:
    std::string m_path;
};

} // namespace

TEST_F(CertificatePrint, FormsWithoutASlotForEveryFilledLineAreNamedBeforePrinting)
{
    const long long fits = fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "3"}, {"LNAME", "ВОСЕМЬ"}});
    const long long nine = fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "7"}, {"LNAME", "ДЕВЯТЬ"},
                                              {"FNAME", "ИВАН"}, {"SNAME", "ИВАНОВИЧ"}});
    const long long unmarked = fx.addCertificate({{"MARK", ""}, {"NSPRAV", "8"}, {"LNAME", "НЕ ОТМЕЧЕН"}});
    for (int line = 1; line <= 10; ++line) {
        if (line <= 8)
            fx.addIncome(fits, "2000", "100", "", "");
        fx.addIncome(fits, "", "", "", "");   // blank lines take no slot
        if (line <= 9)
            fx.addIncome(nine, "2000", std::to_string(line) + "00", "", "");
        fx.addDeduction(nine, "01", "10");
        fx.addIncome(unmarked, "2000", "100", "", "");
    }
    const std::string ini = test::writeSampleSettings(fx);
    const std::string pdf = out.file("nine.pdf");
    PdfPrintDialog dialogs(pdf);
    dialogs.confirms = {false, true};
    dialogs.printers = {1};

    runPrintCertificates(fx.db(), ini, host, dialogs);   // declined: nothing printed
    ASSERT_EQ(dialogs.count(test::DialogKind::Confirm), 1);
    EXPECT_EQ(dialogs.texts(test::DialogKind::Confirm)[0],
              QStringLiteral("На бланке справки 8 строк доходов и 8 строк вычетов. В этих справках заполненных строк "
                             "больше, строки после восьмой не будут напечатаны:\n\r"
                             "№ 7 ДЕВЯТЬ ИВАН ИВАНОВИЧ: строк доходов 9, строк вычетов 10\n\rПечатать справки ?"));
    EXPECT_EQ(dialogs.count(test::DialogKind::ChoosePrinter), 0);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(host.waitDepth, 0);
    EXPECT_FALSE(fx.db().TableBase.filtered());

    runPrintCertificates(fx.db(), ini, host, dialogs);   // agreed: the first eight are printed
    const auto pages = test::readPdf(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[1].contains("800.00"));
    EXPECT_FALSE(pages[1].contains("900.00"));
    EXPECT_EQ(dialogs.unscripted(), 0);

    // The preview warns and shows.
    bool shown = false;
    EXPECT_EQ(previewCertificates(fx.db(), ini, host, [&](Report &) { shown = true; },
                                  [](const std::string &w) { return !w.empty(); }),
              PrintOutcome::Previewed);
    EXPECT_TRUE(shown);
}

TEST_F(CertificatePrint, PrintDialogToAFileGetsEveryCopyInThatFile)
{
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "1"}, {"LNAME", "АНДРЕЕВ"}});
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "2"}, {"LNAME", "БОРИСОВ"}});
    const std::string ini = test::writeSampleSettings(fx);
    const std::string pdf = out.file("dialog.pdf");
    PdfPrintDialog dialogs(pdf);
    dialogs.printers = {std::nullopt, 2};

    runPrintCertificates(fx.db(), ini, host, dialogs);   // cancelled: silent, nothing written
    EXPECT_TRUE(dialogs.texts(test::DialogKind::Warn).isEmpty());
    EXPECT_FALSE(std::filesystem::exists(pdf));

    runPrintCertificates(fx.db(), ini, host, dialogs);
    const auto pages = test::readPdf(pdf);
    ASSERT_EQ(pages.size(), 4u);
    const char *order[] = {"АНДРЕЕВ", "БОРИСОВ", "АНДРЕЕВ", "БОРИСОВ"};
    for (int p = 0; p < 4; ++p)
        EXPECT_TRUE(pages[size_t(p)].contains(order[p])) << "page " << p + 1;
    EXPECT_EQ(dialogs.count(test::DialogKind::ChoosePrinter), 2);
    EXPECT_EQ(host.waitDepth, 0);
    EXPECT_EQ(dialogs.unscripted(), 0);
    // The file is named once it is written.
    EXPECT_EQ(dialogs.texts(test::DialogKind::Inform),
              QStringList{QStringLiteral("Напечатано в файл\n\r") + QString::fromStdString(pdf)});
    EXPECT_EQ(host.statuses.back(), "Напечатано в файл " + pdf);
}

// A print to a file on a full disk fails naming the file and leaves the file as it was, no half
// file and no temporary, whether the disk fills up on a page or only at the file's end (its
// fonts and cross-reference table, which the printer writes without telling a failure).
TEST_F(CertificatePrint, PrintDialogToAFileOnAFullDiskFailsAndLeavesNoHalfFile)
{
    for (int n = 1; n <= 12; ++n)
        fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", std::to_string(n)}, {"LNAME", "АНДРЕЕВ"}});
    const std::string ini = test::writeSampleSettings(fx);
    const std::string pdf = out.file("dialog.pdf");
    PdfPrintDialog dialogs(pdf);
    dialogs.printers = {1, 1, 1};
    runPrintCertificates(fx.db(), ini, host, dialogs);
    const auto whole = std::filesystem::file_size(pdf);
    for (const rlim_t limit : {rlim_t(20000), rlim_t(whole - 1)}) {
        SCOPED_TRACE(limit);
        test::writeBytes(pdf, "an earlier print");
        try {
            const test::FileSizeLimit full(limit);
            runPrintCertificates(fx.db(), ini, host, dialogs);
            FAIL() << "the print did not fail";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(e.what()), "Ошибка записи файла " + pdf);
        }
        EXPECT_EQ(test::readBytes(pdf), "an earlier print");
        EXPECT_EQ(test::listDir(out.path()), std::vector<std::string>{"dialog.pdf"});
        EXPECT_EQ(host.waitDepth, 0);
    }
}

namespace {

/// A printer that fails when the job starts, as a driver might.
class FailingSink : public PrintSink
{
public:
    QPagedPaintDevice &beginJob(const QString &) override { throw std::runtime_error("printer is off"); }
    QPainter &painter() override { throw std::logic_error("unreachable"); }
    void newPage() override {}
    void endJob() override {}
};

} // namespace

TEST_F(CertificatePrint, APrinterErrorReachesTheCallerWithTheRegisterRestored)
{
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "1"}, {"LNAME", "АНДРЕЕВ"}});
    fx.addCertificate({{"MARK", ""}, {"NSPRAV", "2"}, {"LNAME", "БОРИСОВ"}});
    Table &base = fx.db().TableBase;
    base.last();
    const ChoosePrint failing = [](int) {
        PrintChoice c;
        c.sink = std::make_unique<FailingSink>();
        return c;
    };
    EXPECT_THROW(printCertificates(fx.db(), test::writeSampleSettings(fx), host, failing), std::runtime_error);
    EXPECT_FALSE(base.filtered());
    EXPECT_FALSE(base.controlsDisabled());
    EXPECT_FALSE(fx.db().TableDohod.controlsDisabled());
    EXPECT_EQ(test::utf8(base.fieldByName("LNAME").asString()), "БОРИСОВ");
    EXPECT_EQ(host.waitDepth, 0);
    EXPECT_EQ(host.statuses.back(), "");
}

namespace {

/// The words a page prints inside a rectangle (by their centres), joined by blanks.
std::string wordsInside(const test::PdfPage &page, double x, double y, double w, double h, bool &allInside)
{
    std::string out;
    for (const test::PdfWord &word : page.words) {
        const double cx = (word.x0 + word.x1) / 2, cy = (word.y0 + word.y1) / 2;
        if (cx < x || cx > x + w || cy < y || cy > y + h)
            continue;
        if (word.x0 < x - 0.3 || word.x1 > x + w + 0.3 || word.y1 > y + h + 0.6)
            allInside = false;
        out += (out.empty() ? "" : " ") + word.text;
    }
    return out;
}

} // namespace

// Every slot at the widest value its field holds (amounts of fifteen places, names as long as
// their fields) prints whole and inside its cell: an eight-digit income no longer runs over the
// neighbouring cell, a long full name is not cut.
TEST_F(CertificatePrint, WidestValuesPrintWholeInsideTheirCells)
{
    const std::string wide = "999999999999.99";
    test::Fields f = {{"MARK", "Ц"}, {"NSPRAV", "9999999999"}, {"STATUS", "1"}, {"MESTO", "1"}};
    for (int i = 0; i < 30; ++i)
        f["LNAME"] += "Ж";
    for (const char *n : {"FNAME", "SNAME"}) {
        f[n] = "";
        for (int i = 0; i < 15; ++i)
            f[n] += "Ш";
    }
    for (int m = 1; m <= 12; ++m)
        f["SD" + std::to_string(m)] = wide;
    for (const char *g : {"S", "K", "M"})
        for (const char *p : {"OBCH", "OBL", "ISCH", "UD"})
            f[std::string(g) + p] = wide;
    const long long id = fx.addCertificate(f);
    for (int i = 1; i <= 8; ++i) {
        fx.addIncome(id, "1010", wide, "01", wide);
        fx.addDeduction(id, "11", wide);
    }
    const std::string ini = test::writeSampleSettings(fx);
    ASSERT_EQ(printCertificates(fx.db(), ini, host, test::confirmWith(jobs, out.path(), 1)), PrintOutcome::Printed);
    ASSERT_EQ(jobs.files.size(), 1u);
    const auto pages = test::readPdf(jobs.files[0]);
    ASSERT_EQ(pages.size(), 1u);

    TReportS form(fx.db());
    const PagePlan plan = layOut(form);
    int checked = 0;
    for (const PlacedBand &placed : plan.bands) {
        const auto &elements = form.report().bands()[size_t(placed.band)].elements();
        for (size_t i = 0; i < elements.size(); ++i) {
            const ReportElement &e = elements[i];
            const std::string text = cp::utf8From1251(placed.texts[i]);
            if (!e.isDynamic() || e.autoWidth || text.find_first_not_of(' ') == std::string::npos)
                continue;
            SCOPED_TRACE(e.name + " \"" + text + "\"");
            bool inside = true;
            const double h = std::max(e.rect.h, 4.5);
            EXPECT_EQ(wordsInside(pages[0], e.rect.x, placed.y + e.rect.y, e.rect.w, h, inside), text);
            EXPECT_TRUE(inside);
            ++checked;
        }
    }
    EXPECT_GT(checked, 60);
}

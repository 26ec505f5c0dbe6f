// The two prints over generated folders of marked certificates (eight income and eight deduction
// lines each), written to a PDF file:
//   BM_Certificates/1000   one form page per certificate (target: under 10 s)
//   BM_Register/10000      the register of 10,000 individuals (target: under 5 s)
//   BM_*Layout             the layout pass alone (walk, events, page plan), without painting
// Counters: pages, and PDF_MB, the size of the file.
#include "BenchData.h"

#include "Codepage.h"
#include "CommandHost.h"
#include "Database.h"
#include "MarkedRows.h"
#include "PrintRun.h"
#include "TReportR.h"
#include "TReportS.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

using namespace dv;
using namespace dv::bench;

namespace {

std::string cp1251(const char *utf8) { return *cp::cp1251FromUtf8(utf8); }

void generate(const std::string &dir, int n)
{
    for (const TableSchema *s : {&sdocSchema(), &sskidSchema(), &svychSchema(), &sdohodSchema(),
                                 &sregSchema(), &sadrSchema()})
        DbfFile::create(dir + "/" + s->fileName, *s);
    const std::string lnames[] = {cp1251("ИВАНОВ"), cp1251("ПЕТРОВА"), cp1251("СИДОРОВ"), cp1251("КУЗНЕЦОВА")};
    const std::string fname = cp1251("ЕВГЕНИЯ"), sname = cp1251("КОНСТАНТИНОВНА");
    const std::string gorod = cp1251("ТВЕРЬ Г"), street = cp1251("НАБЕРЕЖНАЯ УЛ");
    RawWriter base(dir + "/base.dbf", baseSchema());
    RawWriter dohod(dir + "/dohod.DBF", dohodSchema());
    RawWriter vychet(dir + "/vychet.DBF", vychetSchema());
    for (int i = 0; i < n; ++i) {
        const double id = i + 2;
        double income = 0;
        for (int l = 0; l < 8; ++l) {
            const double sd = 1000 + l * 10.25 + (i % 7);
            dohod.number("ID", id);
            dohod.text("KD", std::to_string(2000 + l));
            dohod.number("SD", sd);
            dohod.text("KS", "01");
            dohod.number("SS", 100 + l);
            dohod.endRecord();
            income += sd;
            vychet.number("ID", id);
            vychet.text("KOD", l % 2 ? "01" : "03");
            vychet.number("SUM", 400 + l);
            vychet.endRecord();
        }
        base.number("ID", id);
        base.text("MARK", "\xD6");
        base.number("NSPRAV", i + 1);
        base.text("DS", "20010115");
        base.text("INN", "694344572818");
        base.text("GNI", "6901");
        base.text("LNAME", lnames[i % 4] + std::to_string(i));
        base.text("FNAME", fname);
        base.text("SNAME", sname);
        base.text("DOCUM", "21");
        base.text("SERIA", "81 00 645926");
        base.text("DR", "19600201");
        base.text("COUNTRY", "643");
        base.text("INDEX", "171000");
        base.text("REGION", "69");
        base.text("GOROD", gorod);
        base.text("STREET", street);
        base.text("DOM", "10");
        base.text("KVART", "5");
        base.number("STATUS", 1);
        base.number("MESTO", 1);
        for (int m = 1; m <= 12; ++m) {
            base.logical("P" + std::to_string(m), m <= 9);
            base.number("SD" + std::to_string(m), income / 12);
        }
        base.number("SOBCH", income);
        base.number("SOBL", income - 100);
        base.number("SISCH", (income - 100) * 0.12);
        base.number("SUD", (income - 100) * 0.12);
        base.endRecord();
    }
}

struct OpenFolder
{
    int n = 0;
    std::string dir;
    std::unique_ptr<Database> db;

    ~OpenFolder()
    {
        if (db)
            db->closeAll();
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
    std::string ini() const { return dir + "/Dorvesta.ini"; }
    std::string pdf() const { return dir + "/out.pdf"; }
};

OpenFolder &folder(int n)
{
    static std::unique_ptr<OpenFolder> current;
    if (current && current->n == n)
        return *current;
    current.reset();
    auto f = std::make_unique<OpenFolder>();
    f->n = n;
    char tmpl[] = "/tmp/dorvesta-bench-print-XXXXXX";
    if (!::mkdtemp(tmpl))
        throw std::runtime_error("mkdtemp");
    f->dir = tmpl;
    generate(f->dir, n);
    std::ofstream(f->ini(), std::ios::binary)
        << "[Settings]\r\nYear=2000\r\nINN=6901234567\r\nUL=1\r\nKod=690101001\r\nGNI=6901\r\n"
           "Phone=223344\r\nNFile=1\r\nCompany=" << cp1251("ООО ДОРВЕСТА") << "\r\nAcc=" << cp1251("ПЕТРОВА А.А.")
        << "\r\n";
    f->db = std::make_unique<Database>();
    f->db->setDirectory(f->dir);
    f->db->openAll();
    f->db->filterLines();
    current = std::move(f);
    return *current;
}

ChoosePrint toPdf(const OpenFolder &f)
{
    return [&f] {
        PrintChoice c;
        c.sink = std::make_unique<PdfFileSink>(QString::fromStdString(f.pdf()));
        return c;
    };
}

void counters(benchmark::State &state, const OpenFolder &f, int pages)
{
    state.counters["pages"] = pages;
    if (std::filesystem::exists(f.pdf()))
        state.counters["PDF_MB"] = double(std::filesystem::file_size(f.pdf())) / (1024.0 * 1024.0);
}

void BM_Certificates(benchmark::State &state)
{
    OpenFolder &f = folder(int(state.range(0)));
    NullHost host;
    for (auto _ : state)
        printCertificates(*f.db, f.ini(), host, toPdf(f));
    counters(state, f, f.n);
}

void BM_Register(benchmark::State &state)
{
    OpenFolder &f = folder(int(state.range(0)));
    NullHost host;
    for (auto _ : state)
        printRegister(*f.db, f.ini(), host, toPdf(f));
    MarkedRows marked(*f.db, "NSPRAV");
    TReportR reg(*f.db, f.n);
    counters(state, f, reg.report().layout().pageCount);
}

void BM_CertificatesLayout(benchmark::State &state)
{
    OpenFolder &f = folder(int(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        MarkedRows marked(*f.db, std::string());
        TReportS form(*f.db);
        pages = form.report().layout().pageCount;
    }
    state.counters["pages"] = pages;
}

void BM_RegisterLayout(benchmark::State &state)
{
    OpenFolder &f = folder(int(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        MarkedRows marked(*f.db, "NSPRAV");
        TReportR reg(*f.db, f.n);
        pages = reg.report().layout().pageCount;
    }
    state.counters["pages"] = pages;
}

} // namespace

BENCHMARK(BM_CertificatesLayout)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Certificates)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RegisterLayout)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Register)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);   // fonts for the PDF
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The two prints over generated folders of marked certificates (eight income and eight deduction
// lines each), written to a PDF file:
//   BM_Certificates/1000   one form page per certificate (target: under 10 s)
//   BM_Register/10000      the register of 10,000 individuals (target: under 5 s)
//   BM_*Layout             the layout pass alone (walk, events, page plan), without painting
// Counters: pages, and PDF_MB, the size of the file.
#include "BenchData.h"

#include "CommandHost.h"
#include "MarkedRows.h"
#include "PrintRun.h"
#include "PrintText.h"
#include "TReportR.h"
#include "TReportS.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace dv;
using namespace dv::bench;

namespace {

/// One generated and opened folder with the agent's settings, kept while the benchmarks of its
/// size run; the prints go to its file "out.pdf".
struct PrintFolder : MarkedFolder
{
    explicit PrintFolder(int size) : MarkedFolder("print", size)
    {
        std::ofstream(ini(), std::ios::binary)
            << "[Settings]\r\nYear=2000\r\nINN=6901234567\r\nUL=1\r\nKod=690101001\r\nGNI=6901\r\n"
               "Phone=223344\r\nNFile=1\r\nCompany=" << cp1251("ООО ДОРВЕСТА") << "\r\nAcc=" << cp1251("ПЕТРОВА А.А.")
            << "\r\n";
    }
    std::string ini() const { return file("Dorvesta.ini"); }
    std::string pdf() const { return file("out.pdf"); }
};

ChoosePrint toPdf(const PrintFolder &f)
{
    return [&f](int) {
        PrintChoice c;
        c.sink = std::make_unique<PdfFileSink>(QString::fromStdString(f.pdf()));
        return c;
    };
}

void counters(benchmark::State &state, const PrintFolder &f, int pages)
{
    state.counters["pages"] = pages;
    if (std::filesystem::exists(f.pdf()))
        state.counters["PDF_MB"] = double(std::filesystem::file_size(f.pdf())) / (1024.0 * 1024.0);
}

void BM_Certificates(benchmark::State &state)
{
    PrintFolder &f = folderOfSize<PrintFolder>(int(state.range(0)));
    NullHost host;
    for (auto _ : state)
        printCertificates(*f.db, f.ini(), host, toPdf(f));
    counters(state, f, f.n);
}

void BM_Register(benchmark::State &state)
{
    PrintFolder &f = folderOfSize<PrintFolder>(int(state.range(0)));
    NullHost host;
    for (auto _ : state)
        printRegister(*f.db, f.ini(), host, toPdf(f));
    MarkedRows marked(*f.db, "NSPRAV");
    TReportR reg(*f.db, f.n);
    counters(state, f, reg.report().layout().pageCount);
}

void BM_CertificatesLayout(benchmark::State &state)
{
    PrintFolder &f = folderOfSize<PrintFolder>(int(state.range(0)));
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
    PrintFolder &f = folderOfSize<PrintFolder>(int(state.range(0)));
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

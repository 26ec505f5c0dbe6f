// The two prints over generated folders of marked certificates (eight income and eight deduction
// lines each), written to a PDF file:
//   BM_Certificates        one form page per certificate (pages painted on up to four threads
//                          from PdfFileSink::kFewestThreadedPages pages on)
//   BM_CertificatesOneThread  the same painted on the calling thread alone
//   BM_Register            the register of the marked individuals
//   BM_*Layout             the layout pass alone (walk, events, page plan), without painting
// Counters: pages; PDF_MB, the size of the file; peak_MB, the peak resident memory of the print
// beyond the open tables (flat in the number of pages: each page is dropped once painted).
#include "BenchData.h"

#include "data/CommandHost.h"
#include "certificate/MarkedRows.h"
#include "commands/PrintCertificates.h"
#include "commands/PrintRegister.h"
#include "print/PrintText.h"
#include "print/TReportR.h"
#include "print/TReportS.h"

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

ChoosePrint toPdf(const PrintFolder &f, int threads = PdfFileSink::defaultThreads())
{
    return [&f, threads](int) {
        PrintChoice c;
        c.sink = std::make_unique<PdfFileSink>(QString::fromStdString(f.pdf()), threads);
        return c;
    };
}

void counters(benchmark::State &state, const PrintFolder &f, int pages)
{
    state.counters["pages"] = pages;
    // The peak resident memory of the runs beyond what the open tables took.
    state.counters["peak_MB"] = double(statusKb("VmHWM:") - f.rssOpenKb) / 1024.0;
    if (std::filesystem::exists(f.pdf()))
        state.counters["PDF_MB"] = double(std::filesystem::file_size(f.pdf())) / (1024.0 * 1024.0);
}

void BM_Certificates(benchmark::State &state)
{
    PrintFolder &f = folderOfSize<PrintFolder>(int(state.range(0)));
    NullHost host;
    resetPeak();
    for (auto _ : state)
        printCertificates(*f.db, f.ini(), host, toPdf(f));
    counters(state, f, f.n);
}

/// The same on the calling thread alone, as with one hardware thread.
void BM_CertificatesOneThread(benchmark::State &state)
{
    PrintFolder &f = folderOfSize<PrintFolder>(int(state.range(0)));
    NullHost host;
    resetPeak();
    for (auto _ : state)
        printCertificates(*f.db, f.ini(), host, toPdf(f, 1));
    counters(state, f, f.n);
}

void BM_Register(benchmark::State &state)
{
    PrintFolder &f = folderOfSize<PrintFolder>(int(state.range(0)));
    NullHost host;
    resetPeak();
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
        pages = form.report().countPages();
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
        pages = reg.report().countPages();
    }
    state.counters["pages"] = pages;
}

void BM_DecodeFloor(benchmark::State &state)
{
    decodeFloor(state, folderOfSize<PrintFolder>(int(state.range(0))).dir);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);   // fonts for the PDF
    // Sizes in turn, so that each folder is generated once. The certificates are printed whole at
    // 1k and 10k (100k would take minutes) and laid out up to 100k; the register at every size.
    for (int n : benchSizes()) {
        benchmark::RegisterBenchmark("BM_DecodeFloor", BM_DecodeFloor)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        if (n <= 100000)
            benchmark::RegisterBenchmark("BM_CertificatesLayout", BM_CertificatesLayout)->Arg(n)->Unit(benchmark::kMillisecond);
        if (n <= 10000)
            benchmark::RegisterBenchmark("BM_Certificates", BM_Certificates)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        if (n == 1000)
            benchmark::RegisterBenchmark("BM_CertificatesOneThread", BM_CertificatesOneThread)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(1);
        benchmark::RegisterBenchmark("BM_RegisterLayout", BM_RegisterLayout)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_Register", BM_Register)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

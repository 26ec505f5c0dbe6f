// The print preview over generated folders of marked certificates: the window's pages made
// through the print page loop, as "Просмотр справок" and "Просмотр реестра" make them.
//   BM_PreviewCertificates/1000   one form page per certificate
//   BM_PreviewRegister/10000      the register of 10,000 individuals (228 pages)
// Counters: pages, and RSS_MB, what the preview's pages add to the resident size (the preview
// keeps every page it shows as a recorded picture).
#include "BenchData.h"

#include "CommandHost.h"
#include "PrintRun.h"
#include "PrintText.h"
#include "TFormPreview.h"

#include <QApplication>
#include <QPrintPreviewWidget>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

using namespace dv;
using namespace dv::bench;

namespace {

struct PreviewFolder : MarkedFolder
{
    explicit PreviewFolder(int size) : MarkedFolder("preview", size)
    {
        std::ofstream(file("Dorvesta.ini"), std::ios::binary)
            << "[Settings]\r\nYear=2000\r\nINN=6901234567\r\nUL=1\r\nKod=690101001\r\nGNI=6901\r\n"
               "NFile=1\r\nCompany=" << cp1251("ООО ДОРВЕСТА") << "\r\n";
    }
};

void run(benchmark::State &state, bool certificates)
{
    PreviewFolder &f = folderOfSize<PreviewFolder>(int(state.range(0)));
    NullHost host;
    int pages = 0;
    long addedKb = 0;
    const ShowPreview show = [&](Report &report) {
        const long before = statusKb("VmRSS:");
        TFormPreview form(report, {});
        form.preview()->updatePreview();
        form.rethrowPaintError();
        pages = form.pageCount();
        addedKb = std::max(addedKb, statusKb("VmRSS:") - before);
    };
    for (auto _ : state) {
        if (certificates)
            previewCertificates(*f.db, f.file("Dorvesta.ini"), host, show);
        else
            previewRegister(*f.db, f.file("Dorvesta.ini"), host, show);
    }
    state.counters["pages"] = pages;
    state.counters["RSS_MB"] = double(addedKb) / 1024.0;
}

void BM_PreviewCertificates(benchmark::State &state) { run(state, true); }
void BM_PreviewRegister(benchmark::State &state) { run(state, false); }

} // namespace

BENCHMARK(BM_PreviewCertificates)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PreviewRegister)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);   // the preview is a window
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The print preview over generated folders of marked certificates, as "Просмотр справок" and
// "Просмотр реестра" show them: the window is opened (its pages counted), shown on the first
// page, then the last, the middle one, and back to the first (each painted on screen).
//   BM_PreviewCertificates/1000, /10000   one form page per certificate
//   BM_PreviewRegister/10000              the register of 10,000 individuals (228 pages)
// Counters: pages; PeakMB, the peak resident size during the preview above the size before it
// (the preview keeps no page but the few pictures last shown, so it is flat in the page count);
// OpenMs, from the command to the first page on screen; LastMs, going to the last page.
#include "BenchData.h"

#include "data/CommandHost.h"
#include "commands/PrintCertificates.h"
#include "commands/PrintRegister.h"
#include "print/PrintText.h"
#include "print/PreviewView.h"
#include "print/TFormPreview.h"

#include <QAction>

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <fstream>
#include <malloc.h>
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
    long peakKb = 0;
    double openMs = 0, lastMs = 0;
    const auto go = [](TFormPreview &form, const char *name) {
        form.findChild<QAction *>(QLatin1String(name))->trigger();
        QApplication::processEvents();
    };
    long before = 0;
    QElapsedTimer clock;
    const ShowPreview show = [&](Report &report) {
        TFormPreview form(report, {});
        form.show();
        QApplication::processEvents();
        openMs = double(clock.nsecsElapsed()) / 1e6;
        pages = form.pageCount();
        clock.restart();
        go(form, "ActLast");
        lastMs = double(clock.nsecsElapsed()) / 1e6;
        form.preview()->setCurrentPage(pages / 2);
        QApplication::processEvents();
        go(form, "ActFirst");
        form.rethrowPaintError();
        peakKb = std::max(peakKb, statusKb("VmHWM:") - before);
    };
    for (auto _ : state) {
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";   // the peak starts again from here
        before = statusKb("VmRSS:");
        clock.start();
        if (certificates)
            previewCertificates(*f.db, f.file("Dorvesta.ini"), host, show);
        else
            previewRegister(*f.db, f.file("Dorvesta.ini"), host, show);
    }
    state.counters["pages"] = pages;
    state.counters["PeakMB"] = double(peakKb) / 1024.0;
    state.counters["OpenMs"] = openMs;
    state.counters["LastMs"] = lastMs;
}

void BM_PreviewCertificates(benchmark::State &state) { run(state, true); }
void BM_PreviewRegister(benchmark::State &state) { run(state, false); }

} // namespace

BENCHMARK(BM_PreviewCertificates)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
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

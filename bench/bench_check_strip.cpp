// The editor's strip of rule findings over generated folders of 1k, 10k and 100k certificates
// (eight income and eight deduction lines each; every tenth has an unknown income code):
//   BM_CheckCertificate  the individual rules on the current certificate, as one refresh of the
//                        strip runs them (target: well under 1 ms, whatever the folder's size)
//   BM_StripRefresh      the strip's whole refresh on the offscreen platform, the list rebuilt
//                        each time: the certificate alternates between one with a finding and
//                        one without; the move and the line filters it includes are timed
//                        alone by BM_MoveOnly
#include "BenchData.h"

#include "check/CheckData.h"
#include "editor/RuleStrip.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace dv;
using namespace dv::bench;

namespace {

struct StripFolder : MarkedFolder
{
    explicit StripFolder(int size) : MarkedFolder("strip", size) {}
};

QApplication &app()
{
    static int argc = 1;
    static char name[] = "bench_check_strip";
    static char *argv[] = {name, nullptr};
    static QApplication *a = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *a;
}

/// Puts the certificates table on the row at pos and the line filters on its certificate.
void moveTo(Database &db, int pos)
{
    db.TableBase.setPosition(pos);
    db.filterLines();
}

void BM_CheckCertificate(benchmark::State &state)
{
    StripFolder &f = folderOfSize<StripFolder>(int(state.range(0)));
    moveTo(*f.db, 9);   // the tenth certificate: one finding
    size_t findings = 0;
    for (auto _ : state) {
        const auto r = CheckCertificate(*f.db);
        findings = r ? r->size() : 99;
        benchmark::DoNotOptimize(findings);
    }
    if (findings != 1)
        state.SkipWithError("unexpected findings");
    state.counters["findings"] = double(findings);
}
BENCHMARK(BM_CheckCertificate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_MoveOnly(benchmark::State &state)
{
    StripFolder &f = folderOfSize<StripFolder>(int(state.range(0)));
    int i = 0;
    for (auto _ : state)
        moveTo(*f.db, 8 + (i++ & 1));
}
BENCHMARK(BM_MoveOnly)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_StripRefresh(benchmark::State &state)
{
    app();
    StripFolder &f = folderOfSize<StripFolder>(int(state.range(0)));
    RuleStrip strip(*f.db);
    strip.resize(400, 60);
    strip.show();
    int i = 0;
    for (auto _ : state) {
        moveTo(*f.db, 8 + (i++ & 1));
        strip.refresh();
        benchmark::DoNotOptimize(strip.count());
    }
    QApplication::processEvents();
}
BENCHMARK(BM_StripRefresh)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

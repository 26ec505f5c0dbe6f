// The data check over generated folders of 1k, 10k and 100k marked certificates with eight income
// and eight deduction lines each. The folder is written straight into the dBASE files (faster than
// posting 1.7 million rows), opened once per size, and the check is timed including its walk.
// The second run of each size has "Check" off: the walk and the mark test alone. The rules run on
// the threads the program would use ("threads:0") and on the calling thread alone ("threads:1").
// Counters: peak_MB is the peak resident memory during the checks beyond what the open tables took.
#include "BenchData.h"

#include "check/CheckData.h"
#include "data/CommandHost.h"
#include "data/IniFile.h"
#include "data/OrderedBatches.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <utility>

using namespace dv;
using namespace dv::bench;

namespace {

/// Settings that pass every rule, with "Check" on ("1") or off ("0"); gives the file's path.
std::string writeSettings(const MarkedFolder &f, const char *check)
{
    const std::string path = f.file(std::string("Check") + check + ".ini");
    std::ofstream(path, std::ios::binary)
        << "[Settings]\r\nYear=2000\r\nINN=0274000001\r\nUL=1\r\nFL=0\r\nCompany=X\r\n"
           "Kod=027401001\r\nFIO=X\r\nGNI=0274\r\n[System]\r\nCheck=" << check << "\r\n";
    return path;
}

/// One generated and opened folder, kept while the benchmarks of its size run.
struct CheckFolder : MarkedFolder
{
    explicit CheckFolder(int size)
        : MarkedFolder("check", size), ini(writeSettings(*this, "1")), iniOff(writeSettings(*this, "0"))
    {
    }
    IniFile ini;      ///< the rules on
    IniFile iniOff;   ///< "Check" off: the file command only walks and counts
};

void BM_CheckData(benchmark::State &state)
{
    const bool rules = state.range(0) != 0;
    const int n = int(state.range(1));
    setWalkThreads(unsigned(state.range(2)));
    CheckFolder &f = folderOfSize<CheckFolder>(n);
    NullHost host;
    resetPeak();
    size_t findings = 0;
    int marked = 0;
    for (auto _ : state) {
        f.db->TableBase.disableControls();
        const CheckResult r = CheckData(*f.db, rules ? f.ini : f.iniOff, true, host);
        f.db->TableBase.enableControls();
        findings = r.findings.size();
        marked = r.marked;
        benchmark::DoNotOptimize(r.passed);
    }
    setWalkThreads(0);
    state.counters["threads"] = double(state.range(2) ? state.range(2) : walkThreads());
    if (marked != n || findings != (rules ? size_t(n / 10) : 0))
        state.SkipWithError("unexpected result of the check");
    state.counters["findings"] = double(findings);
    state.counters["peak_MB"] = double(statusKb("VmHWM:") - f.rssOpenKb) / 1024.0;
    state.counters["tables_MB"] = double(f.rssOpenKb) / 1024.0;
    state.counters["per_cert"] = benchmark::Counter(double(n) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DecodeFloor(benchmark::State &state)
{
    decodeFloor(state, folderOfSize<CheckFolder>(int(state.range(0))).dir);
}

} // namespace

int main(int argc, char **argv)
{
    // Sizes in turn, so that each folder is generated once. First argument of the check: 1 the
    // rules apply, 0 "Check" is off and the walk only counts the marks.
    for (int n : benchSizes()) {
        benchmark::RegisterBenchmark("BM_DecodeFloor", BM_DecodeFloor)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        for (auto [rules, threads] : {std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 0}})
            benchmark::RegisterBenchmark("BM_CheckData", BM_CheckData)
                ->Args({rules, n, threads})
                ->ArgNames({"rules", "certificates", "threads"})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

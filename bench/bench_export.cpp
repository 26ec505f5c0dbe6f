// The submission file over generated folders of 1k, 10k and 100k marked certificates with eight
// income and eight deduction lines each, against merely reading the three tables once.
//   BM_ReadTables     walks base.dbf, dohod.DBF and vychet.DBF once, reading every field
//   BM_WriteSubmission the walk and the formatting, bytes handed to a sink that only counts them
//   BM_ExportFile     what the command does: the check (its rules on, as "Check" is by default)
//                     with the whole file written alongside: temporary file, checked writes,
//                     then fsync and rename once the check has passed
// The formatting and the export run on the threads the program would use ("threads:0") and on
// the calling thread alone ("threads:1"). Every certificate passes the check here.
// Counters: peak_MB is the peak resident memory during the runs beyond what the open tables took;
// x_read is the time against BM_ReadTables of the same size.
#include "BenchData.h"

#include "export/ByteSink.h"
#include "check/CheckData.h"
#include "data/CommandHost.h"
#include "export/ExportSettings.h"
#include "data/IniFile.h"
#include "data/OrderedBatches.h"
#include "export/SubmissionExport.h"
#include "export/SubmissionSpool.h"
#include "export/SubmissionWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using namespace dv;
using namespace dv::bench;

namespace {

/// Settings for the submission file; gives the file's path.
std::string writeSettings(const MarkedFolder &f)
{
    const std::string path = f.file("Dorvesta.ini");
    std::ofstream(path, std::ios::binary)
        << "[Settings]\r\nYear=2000\r\nINN=1234567890\r\nUL=1\r\nCompany=X\r\nKod=123456789\r\nGNI=6901\r\n"
           "FIO=X\r\nPhone=223344\r\nNFile=1\r\nNFileA=0\r\n";
    return path;
}

/// One generated and opened folder, kept while the benchmarks of its size run; the files go to
/// its folder "out".
struct ExportFolder : MarkedFolder
{
    explicit ExportFolder(int size) : MarkedFolder("export", size, true), ini(writeSettings(*this))
    {
        std::filesystem::create_directory(file("out"));
    }
    IniFile ini;
};

class CountingSink : public ByteSink
{
public:
    using ByteSink::write;
    void write(const char *, size_t size) override { bytes += size; }
    size_t bytes = 0;
};

/// Seconds per run of BM_ReadTables by size, for the x_read counters.
std::map<int, double> &readSeconds()
{
    static std::map<int, double> m;
    return m;
}

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// Reads every field of every visible row.
size_t readAll(Table &t)
{
    size_t sum = 0;
    for (t.first(); !t.eof(); t.next())
        for (int i = 0; i < t.fieldCount(); ++i) {
            Field &f = t.field(i);
            switch (f.type()) {
            case FieldType::Character: sum += f.asString().size(); break;
            case FieldType::Numeric: sum += size_t(f.asFloat() != 0); break;
            case FieldType::Date: sum += size_t(f.asDate().day); break;
            case FieldType::Logical: sum += size_t(f.asBoolean()); break;
            }
        }
    return sum;
}

void finish(benchmark::State &state, MarkedFolder &f, double seconds)
{
    state.counters["peak_MB"] = double(statusKb("VmHWM:") - f.rssOpenKb) / 1024.0;
    state.counters["tables_MB"] = double(f.rssOpenKb) / 1024.0;
    const double perRun = seconds / double(state.iterations());
    if (auto it = readSeconds().find(f.n); it != readSeconds().end())
        state.counters["x_read"] = perRun / it->second;
}

void BM_ReadTables(benchmark::State &state)
{
    ExportFolder &f = folderOfSize<ExportFolder>(int(state.range(0)));
    resetPeak();
    Database &db = *f.db;
    const double start = now();
    for (auto _ : state) {
        db.TableDohod.setFiltered(false);
        db.TableVychet.setFiltered(false);
        benchmark::DoNotOptimize(readAll(db.TableBase) + readAll(db.TableDohod) + readAll(db.TableVychet));
        db.TableDohod.setFiltered(true);
        db.TableVychet.setFiltered(true);
    }
    const double seconds = now() - start;
    readSeconds()[f.n] = seconds / double(state.iterations());
    finish(state, f, seconds);
}

/// Runs the formatting on the threads a benchmark's "threads" argument names (0: the program's).
struct ThreadsOf
{
    explicit ThreadsOf(benchmark::State &state) : m_state(state) { setWalkThreads(unsigned(state.range(1))); }
    ~ThreadsOf()
    {
        setWalkThreads(0);
        m_state.counters["threads"] = double(m_state.range(1) ? m_state.range(1) : walkThreads());
    }
    ThreadsOf(const ThreadsOf &) = delete;
    ThreadsOf &operator=(const ThreadsOf &) = delete;

private:
    benchmark::State &m_state;
};

void BM_WriteSubmission(benchmark::State &state)
{
    ExportFolder &f = folderOfSize<ExportFolder>(int(state.range(0)));
    const ThreadsOf threads(state);
    const ExportSettings settings = ExportSettings::read(f.ini);
    resetPeak();
    size_t bytes = 0;
    const double start = now();
    for (auto _ : state) {
        CountingSink sink;
        writeSubmission(*f.db, settings, f.n, systemClock(), sink);
        bytes = sink.bytes;
    }
    finish(state, f, now() - start);
    state.counters["file_MB"] = double(bytes) / (1024.0 * 1024.0);
}

void BM_ExportFile(benchmark::State &state)
{
    ExportFolder &f = folderOfSize<ExportFolder>(int(state.range(0)));
    const ThreadsOf threads(state);
    NullHost host;
    resetPeak();
    const double start = now();
    for (auto _ : state) {
        // As the command: the file written while the check runs, put in place when it passes.
        SubmissionSpool spool(*f.db, f.ini, f.file("out"));
        const CheckResult check = CheckData(*f.db, f.ini, true, host, &spool);
        if (!check.passed || check.marked != f.n) {
            state.SkipWithError("the check did not pass");
            break;
        }
        std::string path = spool.commit(check.marked);
        if (path.empty())
            path = exportSubmissionFile(*f.db, f.ini, f.file("out"), check.marked, host);
        benchmark::DoNotOptimize(path);
    }
    finish(state, f, now() - start);
}

void BM_DecodeFloor(benchmark::State &state)
{
    decodeFloor(state, folderOfSize<ExportFolder>(int(state.range(0))).dir);
}

} // namespace

int main(int argc, char **argv)
{
    // Sizes in turn, so that each folder is generated once.
    for (int n : benchSizes()) {
        benchmark::RegisterBenchmark("BM_DecodeFloor", BM_DecodeFloor)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_ReadTables", BM_ReadTables)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        for (int threads : {0, 1})
            benchmark::RegisterBenchmark("BM_WriteSubmission", BM_WriteSubmission)
                ->Args({n, threads})
                ->ArgNames({"", "threads"})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        for (int threads : {0, 1})
            benchmark::RegisterBenchmark("BM_ExportFile", BM_ExportFile)
                ->Args({n, threads})
                ->ArgNames({"", "threads"})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

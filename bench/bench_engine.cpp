// The table engine on generated data of 1k, 10k and 100k certificates with 8 income and 8
// deduction lines each: opening the three data tables (time and resident memory), changing the
// current certificate through the ID filter, a nearest search by surname, and an append with post.
#include "BenchData.h"

#include "data/Database.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <malloc.h>
#include <random>

namespace {

using namespace dv;

const char *const kSyllables[] = {"\xC0\xCD", "\xC1\xCE", "\xC2\xC0", "\xC3\xCE", "\xC4\xC5", "\xC5\xCB",
                                  "\xA8\xCB", "\xC6\xD3", "\xC7\xC0", "\xC8\xC2", "\xCA\xCE", "\xCB\xC5",
                                  "\xCC\xC8", "\xCD\xC8", "\xCE\xD0", "\xCF\xC5", "\xD0\xCE", "\xD1\xD2",
                                  "\xD2\xC0", "\xD3\xCB", "\xD4\xC5", "\xD5\xC0", "\xD7\xC5", "\xDF\xCA"};

std::string surname(std::mt19937 &r)
{
    std::string s;
    for (int i = 0; i < 3; ++i)
        s += kSyllables[r() % std::size(kSyllables)];
    return s + "\xCE\xC2"; // -ОВ
}

/// A data folder of n certificates, made once per size for the whole run.
const std::string &dataFolder(int n)
{
    static std::map<int, std::string> folders;
    auto it = folders.find(n);
    if (it != folders.end())
        return it->second;
    const char *tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/dorvesta-bench-engine-" + std::to_string(n) + "-"
        + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::mt19937 r(n);
    {
        bench::RawWriter base(dir + "/base.dbf", baseSchema());
        bench::RawWriter dohod(dir + "/dohod.DBF", dohodSchema());
        bench::RawWriter vychet(dir + "/vychet.DBF", vychetSchema());
        for (int i = 0; i < n; ++i) {
            const int id = i + 2;
            base.number("ID", id);
            base.number("NSPRAV", n - i);
            base.text("LNAME", surname(r));
            base.text("FNAME", "\xC8\xC2\xC0\xCD");
            base.text("SNAME", "\xCF\xC5\xD2\xD0\xCE\xC2\xC8\xD7");
            base.text("DS", "20000131");
            base.number("STATUS", 1);
            base.number("MESTO", 1);
            for (int m = 1; m <= 12; ++m) {
                base.logical("P" + std::to_string(m), true);
                base.number("SD" + std::to_string(m), 1000 + m);
            }
            base.number("SOBCH", 12078);
            base.endRecord();
            for (int k = 0; k < 8; ++k) {
                dohod.number("ID", id);
                dohod.text("KD", "1010");
                dohod.number("SD", 1000 + k);
                dohod.endRecord();
                vychet.number("ID", id);
                vychet.text("KOD", "01");
                vychet.number("SUM", 400);
                vychet.endRecord();
            }
        }
    }
    for (const TableSchema *s : allSchemas())
        if (!std::filesystem::exists(dir + "/" + s->fileName))
            DbfFile::create(dir + "/" + s->fileName, *s);
    return folders[n] = dir;
}

/// The nine tables of a folder, opened as the register window opens them at start-up.
struct DataTables
{
    Database db;
    explicit DataTables(const std::string &dir)
    {
        db.setDirectory(dir);
        db.openAll();
        db.filterLines();
    }
};

void BM_OpenDataTables(benchmark::State &state)
{
    const std::string &dir = dataFolder(int(state.range(0)));
    ::malloc_trim(0);   // what making the folder freed goes back first, so the open cannot hide in it
    const long before = bench::statusKb("VmRSS:");
    long rss = 0;
    for (auto _ : state) {
        DataTables tables(dir);
        // The whole process's resident memory with the three tables open (freed memory of
        // earlier runs is reused, so a difference would understate it).
        rss = std::max(rss, bench::statusKb("VmRSS:"));
        benchmark::DoNotOptimize(tables.db.TableBase.recordCount());
    }
    state.counters["rss_MB"] = double(rss) / 1024.0;
    // What the open tables hold beyond the process before the first open, over the bytes of the
    // three data tables (the records are the files' bytes; the rest is tags, views and indexes).
    double bytes = 0;
    for (const char *name : {"base.dbf", "dohod.DBF", "vychet.DBF"})
        bytes += double(std::filesystem::file_size(dir + "/" + name));
    state.counters["beyond_MB"] = double(rss - before) / 1024.0;
    state.counters["x_files"] = double(rss - before) * 1024.0 / bytes;
}

void BM_ChangeCertificate(benchmark::State &state)
{
    DataTables tables(dataFolder(int(state.range(0))));
    Table &base = tables.db.TableBase;
    base.first();
    for (auto _ : state) {
        base.next();
        if (base.eof())
            base.first();
        tables.db.filterLines();
        benchmark::DoNotOptimize(tables.db.TableDohod.recordCount());
    }
    if (tables.db.TableDohod.recordCount() != 8)
        state.SkipWithError("the filter shows the wrong lines");
}

void BM_NearestName(benchmark::State &state)
{
    DataTables tables(dataFolder(int(state.range(0))));
    Table &base = tables.db.TableBase;
    base.setIndexName("NAME");
    std::mt19937 r(7);
    std::vector<std::string> keys;
    for (int i = 0; i < 1024; ++i)
        keys.push_back(surname(r).substr(0, 1 + r() % 6));
    size_t i = 0;
    for (auto _ : state) {
        base.findNearest({keys[i++ & 1023]});
        benchmark::DoNotOptimize(base.position());
    }
}

/// Appends and posts rows to the line table or the certificates table (under "NSPRAV") of a copy
/// of the folder: the appended rows must not change the data of the other runs.
void appendPost(benchmark::State &state, bool certificates)
{
    const std::string &source = dataFolder(int(state.range(0)));
    const std::string dir = source + "-append";
    std::filesystem::remove_all(dir);
    std::filesystem::copy(source, dir);
    {
        DataTables tables(dir);
        Table &t = certificates ? tables.db.TableBase : tables.db.TableDohod;
        int id = 1;
        for (auto _ : state) {
            t.append();
            if (certificates) {
                t.fieldByName("ID").setAsInteger(1000000 + id);
                t.fieldByName("NSPRAV").setAsInteger(id++ % 50000);
                t.fieldByName("LNAME").setAsString("\xCD\xCE\xC2\xDB\xC9");
            } else {
                t.fieldByName("ID").setAsInteger(id++ % 1000 + 2);
                t.fieldByName("KD").setAsString("1010");
                t.fieldByName("SD").setAsFloat(1234.56);
            }
            t.post();
        }
    }
    std::filesystem::remove_all(dir);
}

void BM_AppendPostLine(benchmark::State &state) { appendPost(state, false); }
void BM_AppendPostCertificate(benchmark::State &state) { appendPost(state, true); }

/// Switching the certificates table between its two tags (the register's title buttons).
void BM_SwitchIndex(benchmark::State &state)
{
    DataTables tables(dataFolder(int(state.range(0))));
    Table &base = tables.db.TableBase;
    bool name = false;
    for (auto _ : state) {
        name = !name;
        base.setIndexName(name ? "NAME" : "NSPRAV");
    }
}

void BM_DecodeFloor(benchmark::State &state) { bench::decodeFloor(state, dataFolder(int(state.range(0)))); }

BENCHMARK(BM_DecodeFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenDataTables)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeCertificate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NearestName)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendPostLine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendPostCertificate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwitchIndex)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The generated folders go with the process.
    const char *tmp = std::getenv("TMPDIR");
    const std::string prefix = "dorvesta-bench-engine-";
    const std::string suffix = "-" + std::to_string(::getpid());
    for (const auto &e : std::filesystem::directory_iterator(tmp && *tmp ? tmp : "/tmp")) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() > suffix.size()
            && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            std::filesystem::remove_all(e.path());
    }
    return 0;
}

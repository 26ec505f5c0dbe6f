// The submission file over generated folders of 1k, 10k and 100k marked certificates with eight
// income and eight deduction lines each, against merely reading the three tables once.
//   BM_ReadTables     walks base.dbf, dohod.DBF and vychet.DBF once, reading every field
//   BM_WriteSubmission the walk and the formatting, bytes handed to a sink that only counts them
//   BM_ExportFile     the whole file on disk: temporary file, checked writes, fsync, rename
// Counters: peak_MB is the peak resident memory during the runs beyond what the open tables took;
// x_read is the time against BM_ReadTables of the same size.
#include "BenchData.h"

#include "ByteSink.h"
#include "CommandHost.h"
#include "Codepage.h"
#include "Database.h"
#include "ExportSettings.h"
#include "IniFile.h"
#include "SubmissionExport.h"
#include "SubmissionWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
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
    const std::string lnames[] = {cp1251("ИВАНОВ"), cp1251("ПЕТРОВ"), cp1251("СИДОРОВ"), cp1251("КУЗНЕЦОВ")};
    const std::string fname = cp1251("ИВАН"), sname = cp1251("СЕРГЕЕВИЧ");
    const std::string punkt = cp1251("СОСНОВКА С"), street = cp1251("ЛЕСНАЯ УЛ");
    RawWriter base(dir + "/base.dbf", baseSchema());
    RawWriter dohod(dir + "/dohod.DBF", dohodSchema());
    RawWriter vychet(dir + "/vychet.DBF", vychetSchema());
    for (int i = 0; i < n; ++i) {
        const double id = i + 2;
        double income = 0;
        for (int l = 0; l < 8; ++l) {
            const double sd = 1000 + l * 10.25 + (i % 7);
            dohod.number("ID", id);
            dohod.text("KD", "2000");
            dohod.number("SD", sd);
            if (l == 0) {
                dohod.text("KS", "01");
                dohod.number("SS", 100);
            }
            dohod.endRecord();
            income += sd;
            vychet.number("ID", id);
            vychet.text("KOD", l % 2 ? "01" : "03");
            vychet.number("SUM", 400);
            vychet.endRecord();
        }
        base.number("ID", id);
        base.text("MARK", "\xD6");
        base.number("NSPRAV", i + 1);
        base.text("DS", "20010115");
        base.text("GNI", "6901");
        base.text("LNAME", lnames[i % 4] + std::to_string(i));
        base.text("FNAME", fname);
        base.text("SNAME", sname);
        base.text("DOCUM", "21");
        base.text("SERIA", "0501 123456");
        base.text("DR", "19600201");
        base.text("INDEX", "171000");
        base.text("REGION", "69");
        base.text("PUNKT", punkt);
        base.text("STREET", street);
        base.text("DOM", "10");
        base.text("KVART", "5");
        base.number("STATUS", 1);
        base.number("MESTO", 1);
        for (int m = 1; m <= 12; ++m) {
            base.logical("P" + std::to_string(m), true);
            base.number("SD" + std::to_string(m), income / 12);
        }
        base.number("SOBCH", income);
        base.number("SOBL", income - 100);
        base.number("SISCH", (income - 100) * 0.12);
        base.number("SUD", (income - 100) * 0.12);
        base.endRecord();
    }
}

/// One generated and opened folder, kept while the benchmarks of its size run.
struct OpenFolder
{
    int n = 0;
    std::string dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<IniFile> ini;
    long rssOpenKb = 0;

    ~OpenFolder()
    {
        if (db)
            db->closeAll();
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
};

OpenFolder &folder(int n)
{
    static std::unique_ptr<OpenFolder> current;
    if (current && current->n == n)
        return *current;
    current.reset();
    auto f = std::make_unique<OpenFolder>();
    f->n = n;
    char tmpl[] = "/tmp/dorvesta-bench-export-XXXXXX";
    if (!::mkdtemp(tmpl))
        throw std::runtime_error("mkdtemp");
    f->dir = tmpl;
    generate(f->dir, n);
    std::filesystem::create_directory(f->dir + "/out");
    {
        std::ofstream ini(f->dir + "/Dorvesta.ini", std::ios::binary);
        ini << "[Settings]\r\nYear=2000\r\nINN=1234567890\r\nUL=1\r\nKod=123456789\r\nGNI=6901\r\n"
               "FIO=X\r\nPhone=223344\r\nNFile=1\r\nNFileA=0\r\n";
    }
    f->ini = std::make_unique<IniFile>(f->dir + "/Dorvesta.ini");
    f->db = std::make_unique<Database>();
    f->db->setDirectory(f->dir);
    f->db->openAll();
    f->db->filterLines();
    f->rssOpenKb = statusKb("VmRSS:");
    current = std::move(f);
    return *current;
}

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

void finish(benchmark::State &state, OpenFolder &f, double seconds)
{
    state.counters["peak_MB"] = double(statusKb("VmHWM:") - f.rssOpenKb) / 1024.0;
    state.counters["tables_MB"] = double(f.rssOpenKb) / 1024.0;
    const double perRun = seconds / double(state.iterations());
    if (auto it = readSeconds().find(f.n); it != readSeconds().end())
        state.counters["x_read"] = perRun / it->second;
}

void BM_ReadTables(benchmark::State &state)
{
    OpenFolder &f = folder(int(state.range(0)));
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

void BM_WriteSubmission(benchmark::State &state)
{
    OpenFolder &f = folder(int(state.range(0)));
    const ExportSettings settings = ExportSettings::read(*f.ini);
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
    OpenFolder &f = folder(int(state.range(0)));
    NullHost host;
    resetPeak();
    const double start = now();
    for (auto _ : state)
        benchmark::DoNotOptimize(exportSubmissionFile(*f.db, *f.ini, f.dir + "/out", f.n, host));
    finish(state, f, now() - start);
}

} // namespace

int main(int argc, char **argv)
{
    // Sizes in turn, so that each folder is generated once.
    for (int n : {1000, 10000, 100000}) {
        benchmark::RegisterBenchmark("BM_ReadTables", BM_ReadTables)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_WriteSubmission", BM_WriteSubmission)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_ExportFile", BM_ExportFile)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

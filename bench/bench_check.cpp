// The data check over generated folders of 1k, 10k and 100k marked certificates with eight income
// and eight deduction lines each. The folder is written straight into the dBASE files (faster than
// posting 1.7 million rows), opened once per size, and the check is timed including its walk.
// The second run of each size has "Check" off: the walk and the mark test alone.
// Counters: peak_MB is the peak resident memory during the checks beyond what the open tables took.
#include "CheckData.h"
#include "CommandHost.h"
#include "Codepage.h"
#include "Database.h"
#include "DbfFile.h"
#include "IniFile.h"
#include "Schema.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

using namespace dv;

namespace {

std::string cp1251(const char *utf8) { return *cp::cp1251FromUtf8(utf8); }

/// Appends records to a table file made by DbfFile::create: fields by name, formatted as dBASE
/// stores them; everything not given stays blank.
class RawWriter
{
public:
    RawWriter(const std::string &path, const TableSchema &schema) : m_path(path), m_schema(schema)
    {
        DbfFile::create(path, schema);
        m_file = std::fopen(path.c_str(), "r+b");
        if (!m_file)
            throw std::runtime_error("cannot open " + path);
        unsigned char h[32];
        if (std::fread(h, 1, 32, m_file) != 32)
            throw std::runtime_error("short header " + path);
        m_headerLength = h[8] | (h[9] << 8);
        m_recordLength = h[10] | (h[11] << 8);
        int offset = 1;
        for (const FieldDef &f : schema.fields) {
            m_offsets[f.name] = {offset, &f};
            offset += f.length;
        }
        std::fseek(m_file, m_headerLength, SEEK_SET);
        m_record.assign(size_t(m_recordLength), ' ');
    }

    ~RawWriter()
    {
        std::fputc(0x1A, m_file);
        unsigned char count[4] = {uint8_t(m_count), uint8_t(m_count >> 8), uint8_t(m_count >> 16),
                                  uint8_t(m_count >> 24)};
        std::fseek(m_file, 4, SEEK_SET);
        std::fwrite(count, 1, 4, m_file);
        std::fclose(m_file);
    }

    void text(const char *field, const std::string &value)
    {
        const auto &[offset, def] = m_offsets.at(field);
        std::memcpy(&m_record[size_t(offset)], value.data(), std::min<size_t>(value.size(), size_t(def->length)));
    }
    void number(const char *field, double value)
    {
        const auto &[offset, def] = m_offsets.at(field);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%*.*f", def->length, def->decimals, value);
        std::memcpy(&m_record[size_t(offset)], buf, size_t(def->length));
    }
    void logical(const char *field, bool value) { text(field, value ? "T" : "F"); }

    void endRecord()
    {
        std::fwrite(m_record.data(), 1, m_record.size(), m_file);
        m_record.assign(m_record.size(), ' ');
        ++m_count;
    }

private:
    std::string m_path;
    const TableSchema &m_schema;
    std::FILE *m_file = nullptr;
    int m_headerLength = 0, m_recordLength = 0;
    uint32_t m_count = 0;
    std::map<std::string, std::pair<int, const FieldDef *>> m_offsets;
    std::string m_record;
};

std::string fieldName(const char *prefix, int n) { return prefix + std::to_string(n); }

/// A data folder of n marked certificates; every tenth has one problem (an unknown income code).
void generate(const std::string &dir, int n)
{
    {
        RawWriter w(dir + "/sdohod.dbf", sdohodSchema());
        for (const char *k : {"2000", "2010", "1010"}) { w.text("KOD", k); w.text("TEXT", "X"); w.endRecord(); }
    }
    {
        RawWriter w(dir + "/sskid.dbf", sskidSchema());
        w.text("KOD", "01"); w.endRecord();
    }
    {
        RawWriter w(dir + "/svych.dbf", svychSchema());
        for (const char *k : {"01", "02", "03"}) { w.text("KOD", k); w.endRecord(); }
    }
    {
        RawWriter w(dir + "/sdoc.dbf", sdocSchema());
        w.text("KOD", "21"); w.endRecord();
    }
    {
        RawWriter w(dir + "/sreg.dbf", sregSchema());
        w.text("KOD", "02"); w.endRecord();
    }
    {
        RawWriter w(dir + "/sadr.dbf", sadrSchema());
        for (const char *k : {"\xD0-\xCD", "\xD3\xCB", "\xC3"}) { w.text("KOD", k); w.endRecord(); }  // Р-Н УЛ Г
    }
    const std::string lnames[] = {cp1251("ИВАНОВ"), cp1251("ПЕТРОВ"), cp1251("СИДОРОВ"), cp1251("КУЗНЕЦОВ")};
    const std::string fname = cp1251("ИВАН"), sname = cp1251("СЕРГЕЕВИЧ");
    const std::string rayon = cp1251("ЛЕНИНСКИЙ Р-Н"), gorod = cp1251("УФА Г"), street = cp1251("ЛЕСНАЯ УЛ");
    RawWriter base(dir + "/base.dbf", baseSchema());
    RawWriter dohod(dir + "/dohod.DBF", dohodSchema());
    RawWriter vychet(dir + "/vychet.DBF", vychetSchema());
    for (int i = 0; i < n; ++i) {
        const long long id = i + 2;
        double income = 0, discount = 0;
        for (int l = 0; l < 8; ++l) {
            const double sd = 1000 + l * 10.25 + (i % 7);
            const double ss = l == 0 ? 100 : 0;
            dohod.number("ID", double(id));
            dohod.text("KD", (i % 10 == 9 && l == 3) ? "9999" : "2000");
            dohod.number("SD", sd);
            if (ss != 0) {
                dohod.text("KS", "01");
                dohod.number("SS", ss);
            }
            dohod.endRecord();
            income += sd;
            discount += ss;
            vychet.number("ID", double(id));
            vychet.text("KOD", l % 2 ? "01" : "03");
            vychet.number("SUM", 400);
            vychet.endRecord();
        }
        base.number("ID", double(id));
        base.text("MARK", "\xD6");
        base.number("NSPRAV", double(i + 1));
        base.text("DS", "20010115");
        base.text("GNI", "0274");
        base.text("LNAME", lnames[i % 4] + std::to_string(i));
        base.text("FNAME", fname);
        base.text("SNAME", sname);
        base.text("DOCUM", "21");
        base.text("SERIA", "80 01 123456");
        base.text("DR", "19700101");
        base.text("REGION", "02");
        base.text("RAYON", rayon);
        base.text("GOROD", gorod);
        base.text("STREET", street);
        base.text("DOM", "1");
        base.text("KVART", "5");
        base.number("STATUS", 1);
        base.number("MESTO", 1);
        double months = 0;
        for (int m = 1; m <= 12; ++m) {
            base.logical(fieldName("P", m).c_str(), true);
            const double amount = m < 12 ? double(int((income - discount) / 12)) : income - discount - months;
            base.number(fieldName("SD", m).c_str(), amount);
            months += amount;
        }
        base.number("SOBCH", income);
        base.number("SOBL", income - discount);
        base.number("SISCH", (income - discount) * 0.12);
        base.number("SUD", (income - discount) * 0.12);
        base.endRecord();
    }
}

long statusKb(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t len = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, len, key) == 0)
            return std::atol(line.c_str() + len + 1);
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

/// One generated and opened folder, kept while the benchmarks of its size run.
struct OpenFolder
{
    int n = 0;
    std::string dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<IniFile> ini;       ///< the rules on
    std::unique_ptr<IniFile> iniOff;    ///< "Check" off: the file command only walks and counts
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
    ::malloc_trim(0);    // so that the next folder's figure does not include the last one's
    auto f = std::make_unique<OpenFolder>();
    f->n = n;
    char tmpl[] = "/tmp/dorvesta-bench-check-XXXXXX";
    if (!::mkdtemp(tmpl))
        throw std::runtime_error("mkdtemp");
    f->dir = tmpl;
    generate(f->dir, n);
    for (const char *check : {"1", "0"}) {
        std::ofstream ini(f->dir + "/Check" + check + ".ini", std::ios::binary);
        ini << "[Settings]\r\nYear=2000\r\nINN=0274000001\r\nUL=1\r\nFL=0\r\nCompany=X\r\n"
               "Kod=027401001\r\nFIO=X\r\nGNI=0274\r\n[System]\r\nCheck=" << check << "\r\n";
    }
    f->ini = std::make_unique<IniFile>(f->dir + "/Check1.ini");
    f->iniOff = std::make_unique<IniFile>(f->dir + "/Check0.ini");
    f->db = std::make_unique<Database>();
    f->db->setDirectory(f->dir);
    f->db->openAll();
    f->db->filterLines();
    f->rssOpenKb = statusKb("VmRSS:");
    current = std::move(f);
    return *current;
}

void BM_CheckData(benchmark::State &state)
{
    const bool rules = state.range(0) != 0;
    const int n = int(state.range(1));
    OpenFolder &f = folder(n);
    NullHost host;
    resetPeak();
    size_t findings = 0;
    int marked = 0;
    for (auto _ : state) {
        f.db->TableBase.disableControls();
        const CheckResult r = CheckData(*f.db, rules ? *f.ini : *f.iniOff, true, host);
        f.db->TableBase.enableControls();
        findings = r.findings.size();
        marked = r.marked;
        benchmark::DoNotOptimize(r.passed);
    }
    if (marked != n || findings != (rules ? size_t(n / 10) : 0))
        state.SkipWithError("unexpected result of the check");
    state.counters["findings"] = double(findings);
    state.counters["peak_MB"] = double(statusKb("VmHWM:") - f.rssOpenKb) / 1024.0;
    state.counters["tables_MB"] = double(f.rssOpenKb) / 1024.0;
    state.counters["per_cert"] = benchmark::Counter(double(n) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// First argument: 1 the rules apply, 0 "Check" is off and the walk only counts the marks.
BENCHMARK(BM_CheckData)
    ->ArgsProduct({{1, 0}, {1000, 10000, 100000}})
    ->ArgNames({"rules", "certificates"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();

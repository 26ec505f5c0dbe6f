// Generated data folders for the benchmarks: table files written straight into the dBASE format
// (much faster than posting millions of rows through the engine), the folder of marked
// certificates the check, the submission file and the prints run over, and the process's memory
// figures.
#pragma once

#include "data/Codepage.h"
#include "data/Database.h"
#include "data/DbfFile.h"
#include "data/Schema.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace dv::bench {

/// Appends records to a table file made by DbfFile::create: fields by name, formatted as dBASE
/// stores them; everything not given stays blank. The count and the end mark go in at the end.
class RawWriter
{
public:
    RawWriter(const std::string &path, const TableSchema &schema)
    {
        DbfFile::create(path, schema);
        m_file = std::fopen(path.c_str(), "r+b");
        if (!m_file)
            throw std::runtime_error("cannot open " + path);
        unsigned char h[32];
        if (std::fread(h, 1, 32, m_file) != 32)
            throw std::runtime_error("short header " + path);
        const int headerLength = h[8] | (h[9] << 8);
        const int recordLength = h[10] | (h[11] << 8);
        int offset = 1;
        for (const FieldDef &f : schema.fields) {
            m_offsets[f.name] = {offset, &f};
            offset += f.length;
        }
        std::fseek(m_file, headerLength, SEEK_SET);
        m_record.assign(size_t(recordLength), ' ');
    }

    ~RawWriter()
    {
        std::fputc(0x1A, m_file);
        const unsigned char count[4] = {uint8_t(m_count), uint8_t(m_count >> 8), uint8_t(m_count >> 16),
                                        uint8_t(m_count >> 24)};
        std::fseek(m_file, 4, SEEK_SET);
        std::fwrite(count, 1, 4, m_file);
        std::fclose(m_file);
    }
    RawWriter(const RawWriter &) = delete;
    RawWriter &operator=(const RawWriter &) = delete;

    void text(const std::string &field, const std::string &value)
    {
        const auto &[offset, def] = m_offsets.at(field);
        std::memcpy(&m_record[size_t(offset)], value.data(), std::min<size_t>(value.size(), size_t(def->length)));
    }
    void number(const std::string &field, double value)
    {
        const auto &[offset, def] = m_offsets.at(field);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%*.*f", def->length, def->decimals, value);
        std::memcpy(&m_record[size_t(offset)], buf, size_t(def->length));
    }
    void logical(const std::string &field, bool value) { text(field, value ? "T" : "F"); }

    void endRecord()
    {
        std::fwrite(m_record.data(), 1, m_record.size(), m_file);
        m_record.assign(m_record.size(), ' ');
        ++m_count;
    }

private:
    std::FILE *m_file = nullptr;
    uint32_t m_count = 0;
    std::map<std::string, std::pair<int, const FieldDef *>> m_offsets;
    std::string m_record;
};

/// The folder sizes (certificates) the benchmark programs run at: DORVESTA_BENCH_SIZES, blank
/// separated (bench/run.sh adds 1000000 for the rows that take under a minute there), by
/// default 1k, 10k and 100k.
inline std::vector<int> benchSizes()
{
    std::vector<int> sizes;
    if (const char *env = std::getenv("DORVESTA_BENCH_SIZES"))
        for (const char *p = env; *p;) {
            char *end = nullptr;
            const long n = std::strtol(p, &end, 10);
            if (end == p)
                break;
            if (n > 0)
                sizes.push_back(int(n));
            p = end;
        }
    if (sizes.empty())
        sizes = {1000, 10000, 100000};
    return sizes;
}

/// A line of /proc/self/status in kB ("VmRSS:", "VmHWM:").
inline long statusKb(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t len = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, len, key) == 0)
            return std::atol(line.c_str() + len + 1);
    return 0;
}

/// Runs the decode floor (the program DORVESTA_FLOOR names; bench/run.sh builds it) over the
/// three data tables of a folder, its output thrown away. False when it is not given or fails.
inline bool runDecodeFloor(const std::string &dir, const char *mode = "parse")
{
    const char *floor = std::getenv("DORVESTA_FLOOR");
    if (!floor || !*floor)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string program = floor;
    std::string modeArg = mode;
    std::string files[] = {"base.dbf", "dohod.DBF", "vychet.DBF"};
    char *argv[] = {program.data(), modeArg.data(), files[0].data(), files[1].data(), files[2].data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, floor, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return rc == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// BM_DecodeFloor: the decode floor over a folder's three data tables, timed like the benchmarks
/// beside it (their x_floor figures are their time over this one's, worked out by bench/run.sh).
inline void decodeFloor(benchmark::State &state, const std::string &dir)
{
    for (auto _ : state)
        if (!runDecodeFloor(dir)) {
            state.SkipWithError("DORVESTA_FLOOR is not set or the floor failed (bench/run.sh builds it)");
            break;
        }
}

/// Starts a new peak ("VmHWM:") at the present resident size.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

/// Writes the nine tables of a folder of n marked certificates (IDs 2..n+1, NSPRAV 1..n), each
/// with eight income lines (a discount on each) and eight deduction lines. Every certificate
/// passes every rule of the check but one: every tenth has an unknown income code on one line,
/// so a check with its rules on finds n / 10 errors. The reference books hold the codes the rest
/// use; the individuals have no taxpayer number, so the rules on documents and addresses apply.
/// With allPass the book of income codes holds that code too, and the check finds nothing.
inline void writeMarkedFolder(const std::string &dir, int n, bool allPass = false)
{
    const auto book = [&dir](const TableSchema &schema, std::vector<const char *> codes) {
        RawWriter w(dir + "/" + schema.fileName, schema);
        for (const char *code : codes) {
            w.text("KOD", code);
            w.text("TEXT", "X");
            w.endRecord();
        }
    };
    std::vector<const char *> incomeCodes = {"2000", "2001", "2002", "2003", "2004", "2005", "2006", "2007"};
    if (allPass)
        incomeCodes.push_back("9999");
    book(sdohodSchema(), incomeCodes);
    book(sskidSchema(), {"01"});
    book(svychSchema(), {"01", "02", "03"});
    book(sdocSchema(), {"21"});
    book(sregSchema(), {"02"});
    book(sadrSchema(), {"\xD0-\xCD", "\xD3\xCB", "\xC3"});   // Р-Н УЛ Г

    const auto cp1251 = [](const char *utf8) { return *cp::cp1251FromUtf8(utf8); };

    const std::string lnames[] = {cp1251("ИВАНОВ"), cp1251("ПЕТРОВА"), cp1251("СИДОРОВ"), cp1251("КУЗНЕЦОВА")};
    const std::string fname = cp1251("ЕВГЕНИЯ"), sname = cp1251("КОНСТАНТИНОВНА");
    const std::string rayon = cp1251("ЛЕНИНСКИЙ Р-Н"), gorod = cp1251("УФА Г"), street = cp1251("ЛЕСНАЯ УЛ");
    RawWriter base(dir + "/base.dbf", baseSchema());
    RawWriter dohod(dir + "/dohod.DBF", dohodSchema());
    RawWriter vychet(dir + "/vychet.DBF", vychetSchema());
    for (int i = 0; i < n; ++i) {
        const double id = i + 2;
        double income = 0, discount = 0;
        for (int l = 0; l < 8; ++l) {
            const double sd = 1000 + l * 10.25 + (i % 7);
            const double ss = 100 + l;
            dohod.number("ID", id);
            dohod.text("KD", (i % 10 == 9 && l == 3) ? "9999" : std::to_string(2000 + l));
            dohod.number("SD", sd);
            dohod.text("KS", "01");
            dohod.number("SS", ss);
            dohod.endRecord();
            income += sd;
            discount += ss;
            vychet.number("ID", id);
            vychet.text("KOD", l % 2 ? "01" : "03");
            vychet.number("SUM", 400 + l);
            vychet.endRecord();
        }
        base.number("ID", id);
        base.text("MARK", "\xD6");   // Ц
        base.number("NSPRAV", i + 1);
        base.text("DS", "20010115");
        base.text("GNI", "0274");
        base.text("LNAME", lnames[i % 4] + std::to_string(i));
        base.text("FNAME", fname);
        base.text("SNAME", sname);
        base.text("DOCUM", "21");
        base.text("SERIA", "80 01 123456");
        base.text("DR", "19600201");
        base.text("INDEX", "450000");
        base.text("REGION", "02");
        base.text("RAYON", rayon);
        base.text("GOROD", gorod);
        base.text("STREET", street);
        base.text("DOM", "10");
        base.text("KVART", "5");
        base.number("STATUS", 1);
        base.number("MESTO", 1);
        const double taxed = income - discount;
        double months = 0;
        for (int m = 1; m <= 12; ++m) {
            const double amount = m < 12 ? double(int(taxed / 12)) : taxed - months;
            base.logical("P" + std::to_string(m), true);
            base.number("SD" + std::to_string(m), amount);
            months += amount;
        }
        base.number("SOBCH", income);
        base.number("SOBL", taxed);
        base.number("SISCH", taxed * 0.12);
        base.number("SUD", taxed * 0.12);
        base.endRecord();
    }
}

/// A folder of writeMarkedFolder under /tmp, opened as the register window opens it; closed and
/// removed at the end. name tells the benchmark programs' folders apart; allPass as for
/// writeMarkedFolder.
struct MarkedFolder
{
    MarkedFolder(const std::string &name, int size, bool allPass = false) : n(size)
    {
        std::string pattern = "/tmp/dorvesta-bench-" + name + "-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        dir = pattern;
        writeMarkedFolder(dir, n, allPass);
        db = std::make_unique<Database>();
        db->setDirectory(dir);
        db->openAll();
        db->filterLines();
        rssOpenKb = statusKb("VmRSS:");
    }
    ~MarkedFolder()
    {
        if (db)
            db->closeAll();
        std::filesystem::remove_all(dir);
    }
    MarkedFolder(const MarkedFolder &) = delete;
    MarkedFolder &operator=(const MarkedFolder &) = delete;

    std::string file(const std::string &name) const { return dir + "/" + name; }

    int n = 0;
    std::string dir;
    std::unique_ptr<Database> db;
    long rssOpenKb = 0;   ///< the resident size with the tables open
};

/// The folder of a benchmark program (a Folder made from the size) for the runs of size n: made
/// at the first call for n, the one of another size removed first and its memory given back, so
/// one folder is on disk and in memory at a time and the memory figures are each size's own.
template <class Folder>
Folder &folderOfSize(int n)
{
    static std::unique_ptr<Folder> current;
    if (!current || current->n != n) {
        current.reset();
        ::malloc_trim(0);
        current = std::make_unique<Folder>(n);
    }
    return *current;
}

} // namespace dv::bench

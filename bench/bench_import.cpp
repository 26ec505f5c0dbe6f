// Import of certificates from CSV: the files of a folder of n certificates with eight income and
// eight deduction lines each (in the form dump writes them) read, checked and added to an empty
// data folder. The target: 100,000 certificates with their 1.6 million lines in under 3 s.
#include "BenchData.h"

#include "import/CertificateImport.h"
#include "data/FolderTransaction.h"
#include "data/Codepage.h"
#include "data/IniFile.h"
#include "data/Table.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace dv;

/// A CSV value as dump writes it: UTF-8, in quotes when it holds ',', '"' or a line break.
std::string csvValue(const std::string &cp1251)
{
    std::string v = cp::utf8From1251(cp1251);
    if (v.find_first_of(",\"\r\n") == std::string::npos)
        return v;
    std::string out = "\"";
    for (char c : v)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

/// Writes a table of the folder as CSV (header, then every row; dates and numbers as the
/// boxes show them, which the import reads as well as dump's own forms).
void writeCsv(const std::string &dir, const TableSchema &schema, const std::string &path)
{
    Table t(schema);
    t.setDirectory(dir);
    t.openReadOnly();
    std::string out;
    for (int f = 0; f < t.fieldCount(); ++f)
        out += (f ? "," : "") + t.field(f).name();
    out += '\n';
    const int rows = t.recordCount();
    for (int pos = 0; pos < rows; ++pos) {
        for (int f = 0; f < t.fieldCount(); ++f) {
            if (f)
                out += ',';
            std::string text = t.displayTextAt(pos, f);
            if (t.fieldDef(f).name == "LNAME")   // the generated surnames carry a number: letters instead
                for (char &c : text)
                    if (c >= '0' && c <= '9')
                        c = char(0xC0 + (c - '0'));
            out += t.fieldDef(f).type == FieldType::Character ? csvValue(text) : text;
        }
        out += '\n';
    }
    std::ofstream(path, std::ios::binary) << out;
}

struct ImportFiles
{
    explicit ImportFiles(int size) : n(size)
    {
        std::string pattern = "/tmp/dorvesta-bench-import-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        dir = pattern;
        const std::string source = dir + "/source";
        std::filesystem::create_directory(source);
        bench::writeMarkedFolder(source, n);
        for (const TableSchema *s : {&baseSchema(), &dohodSchema(), &vychetSchema()}) {
            files.push_back(dir + "/" + std::filesystem::path(s->fileName).stem().string() + ".csv");
            writeCsv(source, *s, files.back());
        }
        std::filesystem::remove_all(source);
    }
    ~ImportFiles() { std::filesystem::remove_all(dir); }

    int n = 0;
    std::string dir;
    std::vector<std::string> files;
};

void BM_ImportCertificates(benchmark::State &state)
{
    ImportFiles &in = bench::folderOfSize<ImportFiles>(int(state.range(0)));
    const std::string target = in.dir + "/target";
    size_t lines = 0;
    double checkSeconds = 0, addSeconds = 0;   // the two steps: reading and checking, adding
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(target);
        std::filesystem::create_directory(target);
        for (const TableSchema *s : {&baseSchema(), &dohodSchema(), &vychetSchema()})
            DbfFile::create(target + "/" + s->fileName, *s);
        std::ofstream(target + "/Dorvesta.ini") << "[System]\r\n";
        state.ResumeTiming();

        Table base(baseSchema()), dohod(dohodSchema()), vychet(vychetSchema());
        for (Table *t : {&base, &dohod, &vychet}) {
            t->setDirectory(target);
            t->open();
        }
        imp::CertificateImport import(base, dohod, vychet);
        IniFile settings(target + "/Dorvesta.ini");
        const auto t0 = std::chrono::steady_clock::now();
        const bool passed = import.check(in.files, settings).passed();
        checkSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!passed) {
            std::fputs(import.report().text().c_str(), stderr);
            state.SkipWithError("the files did not pass the check");
            break;
        }
        const auto t1 = std::chrono::steady_clock::now();
        std::unique_ptr<FolderTransaction> transaction;
        const imp::ImportReport &r = import.add(settings, transaction, imp::CertificateImport::AddedRows::OnlyInFiles);
        transaction->commit();
        addSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        lines = r.incomeLines + r.deductionLines;
        if (r.certificates != size_t(in.n))
            state.SkipWithError("not every certificate was added");
    }
    state.counters["lines"] = double(lines);
    state.counters["check_s"] = checkSeconds / double(state.iterations());
    state.counters["add_s"] = addSeconds / double(state.iterations());
    state.counters["MB_csv"] = [&] {
        double bytes = 0;
        for (const std::string &f : in.files)
            bytes += double(std::filesystem::file_size(f));
        return bytes / 1e6;
    }();
}

} // namespace

BENCHMARK(BM_ImportCertificates)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();

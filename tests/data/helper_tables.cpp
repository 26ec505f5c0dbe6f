#include "helper_tables.h"

#include "data/Codepage.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#if __has_include(<sys/wait.h>)
#include <sys/wait.h>
#endif

namespace dv::test {

std::string ru(const std::string &utf8)
{
    auto r = cp::cp1251FromUtf8(utf8);
    if (!r)
        throw std::invalid_argument("not representable in code page 1251: " + utf8);
    return *r;
}

std::string u8(const std::string &cp1251) { return cp::utf8From1251(cp1251); }

std::unique_ptr<Table> makeTable(const TempDir &dir, const TableSchema &schema)
{
    DbfFile::create(dir.file(schema.fileName), schema);
    auto t = std::make_unique<Table>(schema);
    t->setDirectory(dir.path());
    return t;
}

const TableSchema &sampleSchema()
{
    static const TableSchema s = [] {
        TableSchema t;
        t.fileName = "sample.dbf";
        t.fields = {
            {"ID", FieldType::Numeric, 11, 0, {}, 0},
            {"NAME", FieldType::Character, 10, 0, {}, 0},
            {"FIRST", FieldType::Character, 6, 0, {}, 0},
            {"AMOUNT", FieldType::Numeric, 8, 2, {}, 0},
            {"SMALL", FieldType::Numeric, 4, 0, {}, 0},
            {"DAY", FieldType::Date, 8, 0, {}, 0},
            {"FLAG", FieldType::Logical, 1, 0, {}, 0},
        };
        t.tags = {{"ID", {"ID"}}, {"NAME", {"NAME", "FIRST"}}};
        return t;
    }();
    return s;
}

int runPython(const std::string &script, std::string &out)
{
    TempDir dir;
    const std::string path = dir.file("script.py");
    writeBytes(path, script);
    const std::string cmd = "/usr/bin/python3 " + path + " 2>&1";
    FILE *p = ::popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    out.clear();
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int status = ::pclose(p);
#ifdef WIFEXITED
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
    return status;   // the exit code itself where the C library has no wait status
#endif
}

bool pythonHas(const std::string &module)
{
    std::string out;
    return runPython("import " + module + "\n", out) == 0;
}

std::vector<std::string> walk(Table &t, const std::string &field)
{
    std::vector<std::string> names;
    Field &f = t.fieldByName(field);
    for (t.first(); !t.eof(); t.next())
        names.push_back(cp::utf8From1251(f.asString()));
    return names;
}

} // namespace dv::test

// A data folder made by "dorvesta-tool init" in a temporary folder, with its own settings file,
// filled through the engine; and the tool's dump and import run on it.
#pragma once

#include "data/Codepage.h"
#include "data/Schema.h"
#include "data/Table.h"
#include "TempDir.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace dv::test {

/// UTF-8 (the test sources) to code page 1251.
inline std::string cp(const std::string &utf8)
{
    const auto s = dv::cp::cp1251FromUtf8(utf8);
    if (!s)
        throw std::runtime_error("not 1251: " + utf8);
    return *s;
}

/// Field values by name (UTF-8, numbers and dates as Field::setAsString takes them: "" is null).
using Values = std::map<std::string, std::string>;

class ImportFolder
{
public:
    explicit ImportFolder(const std::string &name = "data")
        : m_dir(m_tmp.file(name)), m_ini(m_tmp.file(name + ".ini"))
    {
        const ToolRun r = runTool({"init", m_dir});
        if (r.code != 0)
            throw std::runtime_error("init failed: " + r.err);
        writeBytes(m_ini, "[System]\r\n");
    }
    const std::string &dir() const { return m_dir; }
    const std::string &ini() const { return m_ini; }
    std::string file(const std::string &name) const { return m_tmp.file(name); }

    /// Appends one row to a table of the folder.
    void add(const TableSchema &schema, const Values &values)
    {
        Table t(schema);
        t.setDirectory(m_dir);
        t.open();
        t.append();
        for (const auto &[field, value] : values)
            t.fieldByName(field).setAsString(cp(value));
        t.post();
        t.close();
    }

    /// The tool's CSV of one table.
    std::string dump(const std::string &table) const
    {
        const ToolRun r = runTool({"dump", table, "--dir", m_dir});
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    }
    /// Writes the CSV of each table into name.csv beside the folder; returns the paths.
    std::vector<std::string> dumpFiles(const std::string &prefix = "") const
    {
        std::vector<std::string> paths;
        for (const char *t : {"base", "dohod", "vychet"}) {
            paths.push_back(m_tmp.file(prefix + t + ".csv"));
            writeBytes(paths.back(), dump(t));
        }
        return paths;
    }

    ToolRun import(const std::vector<std::string> &files, bool dryRun = false) const
    {
        std::vector<std::string> args = {"import", "--dir", m_dir, "--ini", m_ini};
        if (dryRun)
            args.push_back("--dry-run");
        args.insert(args.end(), files.begin(), files.end());
        return runTool(args);
    }

    /// The bytes of the three tables and the settings file, to see that nothing changed.
    std::string state() const
    {
        std::string s;
        for (const char *f : {"/base.dbf", "/dohod.DBF", "/vychet.DBF"})
            s += readBytes(m_dir + f) + "|";
        return s + readBytes(m_ini);
    }

private:
    TempDir m_tmp;
    std::string m_dir;
    std::string m_ini;
};

/// The records of a CSV text as RFC 4180 reads them (the test's own small reader).
inline std::vector<std::vector<std::string>> parseCsv(const std::string &text, char sep = ',')
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string v;
    bool quoted = false, any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                v += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                v += c;
            }
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == sep) {
            row.push_back(v);
            v.clear();
            any = true;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            row.push_back(v);
            rows.push_back(row);
            row.clear();
            v.clear();
            any = false;
        } else {
            v += c;
            any = true;
        }
    }
    if (any) {
        row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

/// Writes records as CSV with the separator and line end given, quoting what needs it.
inline std::string writeCsv(const std::vector<std::vector<std::string>> &rows, char sep, const std::string &eol)
{
    std::string out;
    for (const auto &row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            const std::string &v = row[i];
            if (i)
                out += sep;
            if (v.find_first_of(std::string("\"\r\n") + sep) == std::string::npos) {
                out += v;
                continue;
            }
            out += '"';
            for (char c : v)
                out += c == '"' ? std::string("\"\"") : std::string(1, c);
            out += '"';
        }
        out += eol;
    }
    return out;
}

/// Makes a demo data folder of that many certificates at tmp's "demo" (settings "demo.ini") with
/// the tool and puts the dumps of its three certificate tables into dumps by table name.
inline void dumpDemoFolder(const TempDir &tmp, int certificates, std::map<std::string, std::string> &dumps)
{
    const std::string demo = tmp.file("demo");
    const ToolRun made = runTool({"init", demo, "--demo", std::to_string(certificates), "--ini", tmp.file("demo.ini")});
    ASSERT_EQ(made.code, 0) << made.err;
    for (const char *t : {"base", "dohod", "vychet"}) {
        const ToolRun r = runTool({"dump", t, "--dir", demo});
        ASSERT_EQ(r.code, 0) << r.err;
        dumps[t] = r.out;
    }
}

} // namespace dv::test

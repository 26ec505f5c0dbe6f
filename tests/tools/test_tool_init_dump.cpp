// dorvesta-tool init and dump, run as the user runs them: new data folders, refusals, the
// reference books, the demo certificates (read back through the engine and through Python's
// dbfread), and the CSV of dump.
#include "data/Codepage.h"
#include "data/DbError.h"
#include "data/IniFile.h"
#include "data/Schema.h"
#include "data/Table.h"
#include "platform/Files.h"
#include "ToolRun.h"
#include "helper_tables.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dv::test::TempDir;
using dv::test::ToolRun;
using dv::test::outputLines;
using dv::test::listDir;
using dv::test::readBytes;
using dv::test::ru;
using dv::test::writeBytes;

// Exercises init and dump through child processes in temporary folders and looks at what they
// leave: table files, the LastID setting, stdout, stderr and exit codes. What init makes is read
// back through dump, through dv::Table in this process and through a Python script. The helpers at
// the top build the CSV that is expected and pick values out of dumped lines. A table must be
// closed in this process before the tool runs on it; the last test keeps one open on purpose to
// see it refused.
ToolRun tool(const std::vector<std::string> &args) { return dv::test::runTool(args); }

// The names come from the engine's own schemas, so a new table is expected from init without a
// change here. They are sorted because the result is compared with listDir element by element.
std::vector<std::string> tableNames()
{
    std::vector<std::string> names;
    for (const dv::TableSchema *s : dv::allSchemas())
        names.push_back(s->fileName);
    std::sort(names.begin(), names.end());
    return names;
}

/// A CSV value as dump writes it.
std::string csv(const std::string &v)
{
    // Only a comma, a quote or a line break calls for quoting; other values, the empty one
    // included, stay as they are.
    if (v.find_first_of(",\"\r\n") == std::string::npos)
        return v;
    std::string out = "\"";
    // An inner quote is doubled before the outer pair is added, so a"b becomes "a""b".
    for (char c : v)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

/// The field values of a dumped CSV line (no quoted values expected in these columns).
std::map<std::string, std::string> row(const std::vector<std::string> &header, const std::string &line)
{
    std::map<std::string, std::string> m;
    std::istringstream in(line);
    std::string v;
    for (const std::string &h : header) {
        // The line needs at least as many values as the header has names. Once the stream has
        // ended, getline leaves v alone, and a short line would repeat its last value under the
        // remaining names.
        std::getline(in, v, ',');
        m[h] = v;
    }
    return m;
}

// Empty pieces in the middle are kept, but one after the last separator is dropped: "a,,b" gives
// three pieces and "a," only one.
std::vector<std::string> split(const std::string &line, char sep)
{
    std::vector<std::string> v;
    std::istringstream in(line);
    for (std::string s; std::getline(in, s, sep);)
        v.push_back(s);
    return v;
}

// The names have no extension because each serves twice: for the source .csv in the resources and
// for the .dbf that init makes from it.
const char *const kBooks[] = {"sdoc", "sreg", "sadr", "sdohod", "sskid", "svych"};

TEST(ToolInit, MakesTheNineTablesWithTheReferenceBooks)
{
    TempDir tmp;
    // Neither new nor new/data exists yet, so init has to make both levels.
    const std::string dir = tmp.file("new/data");
    const std::string ini = tmp.file("Dorvesta.ini");
    const ToolRun r = tool({"init", dir, "--ini", ini});
    ASSERT_EQ(r.code, 0) << r.err;
    // The whole listing is compared, so a leftover file fails the test just as a missing table
    // does.
    EXPECT_EQ(listDir(dir), tableNames());
    EXPECT_FALSE(std::filesystem::exists(ini)); // no certificates, nothing to write

    for (const char *book : kBooks) {
        SCOPED_TRACE(book);
        const auto source = outputLines(readBytes(std::string(DORVESTA_SOURCE_DIR) + "/resources/reference/" + book + ".csv"));
        // With a missing or empty source the loop below would have no rows to compare, so at least
        // one row after the heading is required.
        ASSERT_GT(source.size(), 1u);
        std::vector<std::string> expected = {"KOD,TEXT"};
        for (size_t i = 1; i < source.size(); ++i) {
            const auto v = split(source[i], ';');
            // A row without a text, such as "98;", splits into one piece and stops the test here,
            // before v[1] is read.
            ASSERT_EQ(v.size(), 2u) << source[i];
            // The source separates with semicolons and dump with commas, so a text holding a comma
            // is plain in the source but quoted in the dump.
            expected.push_back(csv(v[0]) + "," + csv(v[1]));
        }
        const ToolRun d = tool({"dump", std::string(book) + ".dbf", "--dir", dir});
        ASSERT_EQ(d.code, 0) << d.err;
        EXPECT_EQ(outputLines(d.out), expected);
    }
    for (const char *name : {"base.dbf", "dohod.DBF", "vychet.DBF"}) {
        const ToolRun d = tool({"dump", name, "--dir", dir});
        EXPECT_EQ(d.code, 0) << d.err;
        EXPECT_EQ(outputLines(d.out).size(), 1u) << name; // the header alone
    }
}

TEST(ToolInit, ReferenceBooksHoldTheCodesTheTaxCalculationNeeds)
{
    TempDir tmp;
    ASSERT_EQ(tool({"init", tmp.file("d")}).code, 0);
    auto codes = [&](const char *table) {
        std::vector<std::string> kods;
        for (const std::string &l : outputLines(tool({"dump", table, "--dir", tmp.file("d")}).out))
            kods.push_back(l.substr(0, l.find(',')));
        return kods;
    };
    const auto has = [](const std::vector<std::string> &v, const char *code) {
        return std::find(v.begin(), v.end(), code) != v.end();
    };
    const auto income = codes("sdohod");
    // These codes cover the three groups of the tax sums as ConsistentThroughAnotherDbaseReader
    // works them out: 6001 in K, 6002 and 6003 in M, and 2000 among the rest in S.
    for (const char *c : {"6001", "6002", "6003", "2000"})
        EXPECT_TRUE(has(income, c)) << c;
    // Deduction 11 is the one counted against income 6001.
    EXPECT_TRUE(has(codes("svych"), "11"));
    EXPECT_TRUE(has(codes("sdoc"), "21"));
    const auto regions = codes("sreg");
    EXPECT_TRUE(has(regions, "77") && has(regions, "78") && has(regions, "01") && has(regions, "89"));
    const auto elements = codes("sadr");
    // In the demo data a district, town, settlement or street ends with one of the codes of this
    // book, as in "МОСКВА Г".
    for (const char *c : {"Р-Н", "Г", "С", "П", "УЛ", "ПЕР", "ПР-КТ"})
        EXPECT_TRUE(has(elements, c)) << c;
}

TEST(ToolInit, RefusesAFolderThatHoldsATable)
{
    // One table of any kind is enough for a refusal, a reference book too, and the letter case of
    // its name does not matter.
    for (const char *name : {"base.dbf", "BASE.DBF", "Dohod.Dbf", "sadr.DBF"}) {
        SCOPED_TRACE(name);
        TempDir tmp;
        // The content is not a table at all: finding the name is enough, and the file must come
        // through byte for byte.
        writeBytes(tmp.file(name), "not touched");
        // The settings file would land in the same folder, so the listing below also shows that
        // the refusal comes before LastID is written.
        const ToolRun r = tool({"init", tmp.path(), "--demo", "3", "--ini", tmp.file("x.ini")});
        EXPECT_EQ(r.code, 2);
        // The message gives the name as it is spelled on disk, not as the schema has it.
        EXPECT_NE(r.err.find(tmp.file(name)), std::string::npos) << r.err;
        EXPECT_EQ(listDir(tmp.path()), std::vector<std::string>{name});
        EXPECT_EQ(readBytes(tmp.file(name)), "not touched");
    }
}

TEST(ToolInit, BadArgumentsAndImpossibleFoldersChangeNothing)
{
    TempDir tmp;
    // An ordinary file with this name makes any folder beneath it impossible to create.
    writeBytes(tmp.file("plain"), "a file");
    struct Case { const char *name; std::vector<std::string> args; };
    const Case cases[] = {
        {"no folder", {"init"}},
        {"two folders", {"init", tmp.file("a"), tmp.file("b")}},
        {"a word for the count", {"init", tmp.file("a"), "--demo", "many"}},
        {"a negative count", {"init", tmp.file("a"), "--demo", "-1"}},
        {"a count without value", {"init", tmp.file("a"), "--demo"}},
        {"an unknown option", {"init", tmp.file("a"), "--force"}},
        {"a folder inside a file", {"init", tmp.file("plain/data")}},
        {"a Cyrillic folder inside a file", {"init", tmp.file("plain/Папка/данные")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = tool(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_FALSE(r.err.empty());
        // The cases share one temporary folder, and it is listed after each of them, so anything
        // left behind is reported under the case that made it.
        EXPECT_EQ(listDir(tmp.path()), std::vector<std::string>{"plain"});
    }
    EXPECT_NE(tool({"init", tmp.file("plain/data")}).err.find(tmp.file("plain")), std::string::npos);
}

// A user's own folder often has Cyrillic letters in its name (C:\Users\Иван\Documents): every
// command that takes a folder or a file works with such names, and prints them as they are.
TEST(ToolInit, CyrillicFolderAndFileNamesWorkInEveryCommand)
{
    TempDir tmp;
    const std::string dir = tmp.file("Папка данных/Иван"), ini = tmp.file("Папка данных/Настройки.ini");
    const ToolRun made = tool({"init", dir, "--demo", "3", "--ini", ini});
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_NE(made.out.find(dir), std::string::npos) << made.out;
    EXPECT_EQ(listDir(dir), tableNames());
    EXPECT_EQ(listDir(tmp.file("Папка данных")), (std::vector<std::string>{"Иван", "Настройки.ini"}));
    EXPECT_GT(dv::IniFile(ini).readInteger("System", "LastID", 0), 0);
    // So far the file holds only what init wrote, while check and export need the agent's details,
    // so a full set replaces it. NFile=3 leads to S5678903.txt below and to 4 at the end.
    writeBytes(ini, "[Settings]\r\nINN=1234567890\r\nKod=123456789\r\nUL=1\r\nFL=0\r\nGNI=6901\r\nCompany=VEKTOR\r\n"
                    "FIO=IVANOVA\r\nPhone=223344\r\nYear=2000\r\nNFile=3\r\nNFileA=1\r\n[System]\r\nLastID=3\r\n");
    const std::vector<std::string> base = outputLines(tool({"dump", "base.dbf", "--dir", dir}).out);
    // The heading and three certificates. The dump is kept to be compared with the restored copy.
    ASSERT_EQ(base.size(), 4u);

    const std::string out = tmp.file("Выгрузка"), zip = tmp.file("Копии/копия.zip"), restored = tmp.file("Восстановлено");
    const std::string nextYear = tmp.file("Папка данных/Год 2001"), pdf = tmp.file("Реестр за год.pdf");
    // Export does not make a missing output folder, so it is made beforehand. The folders for
    // restore and new-year are left for the commands to make.
    ASSERT_EQ(dv::platform::makeFolder(out), 0);
    ASSERT_EQ(dv::platform::makeFolder(tmp.file("Копии")), 0);
    struct Step
    {
        const char *name;
        std::vector<std::string> args;
        std::string made;    ///< a file the command makes ("" for none)
        std::string shown;   ///< a name its output has
    };
    // The order matters: restore unpacks the archive that backup has just made. Exit code 0 from
    // check and export also means that the demo certificates pass the check and that at least one
    // of them is marked.
    const Step steps[] = {
        {"check", {"check", "--dir", dir, "--ini", ini}, "", ""},
        {"export", {"export", "--out", out, "--dir", dir, "--ini", ini}, out + "/S5678903.txt", out + "/S5678903.txt"},
        {"backup", {"backup", "--dir", dir, "--out", zip}, zip, zip},
        {"restore", {"restore", zip, "--dir", restored}, restored + "/base.dbf", zip},
        {"new-year", {"new-year", dir, nextYear, "--ini", ini}, nextYear + "/Dorvesta.ini", nextYear},
        {"print", {"print", "register", "--pdf", pdf, "--dir", dir, "--ini", ini}, pdf, pdf},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        const ToolRun r = tool(s.args);
        EXPECT_EQ(r.code, 0) << r.err;
        if (!s.made.empty())
            EXPECT_FALSE(readBytes(s.made).empty()) << s.made;
        // For check, shown is empty, and an empty string is found in any output, so that row tests
        // the exit code alone.
        EXPECT_NE(r.out.find(s.shown), std::string::npos) << r.out;
    }
    // Export raised the number once, and the commands after it left the old year's settings at 4.
    EXPECT_EQ(dv::IniFile(ini).readInteger("Settings", "NFile", 0), 4);
    EXPECT_EQ(outputLines(tool({"dump", "base.dbf", "--dir", restored}).out), base);
    // A restored copy must match line for line; for the new year only the number of certificates
    // is compared.
    EXPECT_EQ(outputLines(tool({"dump", "base.dbf", "--dir", nextYear}).out).size(), base.size());
}

// Gives each test a fresh folder of thirty demo certificates, made by the tool itself, next to a
// settings file that existed before.
class ToolDemo : public ::testing::Test
{
protected:
    static constexpr int kCount = 30;
    // This must stay above dir and ini: members are initialised in the order they are declared,
    // and both take their paths from it.
    TempDir tmp;
    std::string dir = tmp.file("demo");
    std::string ini = tmp.file("Dorvesta.ini");

    void SetUp() override
    {
        // The file starts with a comment line and has no [System] section, so init must add the
        // section and leave the rest as it was.
        writeBytes(ini, "; agent\r\n[Settings]\r\nINN=6950012345\r\n");
        const ToolRun r = tool({"init", dir, "--demo", std::to_string(kCount), "--ini", ini});
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its data.
        ASSERT_EQ(r.code, 0) << r.err;
    }

    std::vector<std::string> dump(const std::string &table)
    {
        const ToolRun r = tool({"dump", table, "--dir", dir});
        // ASSERT cannot be used in a function that returns a value, so a failed dump is noted here
        // and the caller's own size checks have to stop the test.
        EXPECT_EQ(r.code, 0) << r.err;
        return outputLines(r.out);
    }
};

TEST_F(ToolDemo, CertificatesWithTheirLinesAndLastId)
{
    // With no LastID to go on, the thirty certificates take the IDs 2 to 31, and the last of them
    // is stored. The bytes are compared, so line ends and the blank line before the new section
    // count too.
    EXPECT_EQ(readBytes(ini), "; agent\r\n[Settings]\r\nINN=6950012345\r\n\r\n[System]\r\nLastID=31\r\n");

    const auto base = dump("base.dbf");
    ASSERT_EQ(base.size(), size_t(kCount) + 1);
    const auto header = split(base[0], ',');
    int marked = 0;
    std::map<std::string, int> lineCount;
    for (int i = 0; i < kCount; ++i) {
        // Not const, because operator[] of a map may insert. A misspelt field name would therefore
        // read as an empty value, not as an error.
        auto r = row(header, base[size_t(i) + 1]);
        EXPECT_EQ(r["ID"], std::to_string(i + 2));
        EXPECT_EQ(r["NSPRAV"], std::to_string(i + 1));
        // The comparison adds 1 or 0; a third of the certificates, 10 of 30, must be marked.
        marked += r["MARK"] == "Ц";
        EXPECT_FALSE(r["LNAME"].empty());
        EXPECT_EQ(r["STATUS"], "1");
        // Ten characters are a full date such as 1960-02-01; a null date would be empty.
        EXPECT_EQ(r["DS"].size(), 10u);
        // An unset logical is dumped as an empty value, so this also rules out a null.
        EXPECT_TRUE(r["P12"] == "T" || r["P12"] == "F");
    }
    EXPECT_EQ(marked, kCount / 3);
    for (const char *table : {"dohod", "vychet"}) {
        const auto t = dump(table);
        // Eight lines for each of 30 certificates and the heading make 241.
        EXPECT_EQ(t.size(), size_t(8 * kCount) + 1) << table;
        // Counts the lines under each ID, which is the first column. The total alone would not
        // notice seven lines for one certificate and nine for another.
        std::map<std::string, int> per;
        for (size_t i = 1; i < t.size(); ++i)
            ++per[t[i].substr(0, t[i].find(','))];
        EXPECT_EQ(per.size(), size_t(kCount));
        for (const auto &[id, n] : per)
            EXPECT_EQ(n, 8) << table << " ID " << id;
    }

    // The same count gives the same data.
    const std::string again = tmp.file("again");
    // The settings now hold LastID 31, yet the new folder must number from 2 again, or the two
    // dumps would differ.
    ASSERT_EQ(tool({"init", again, "--demo", std::to_string(kCount), "--ini", ini}).code, 0);
    EXPECT_EQ(outputLines(tool({"dump", "base", "--dir", again}).out), base);
}

TEST_F(ToolDemo, LastIdIsNeverLowered)
{
    dv::IniFile(ini).writeInteger("System", "LastID", 100);
    // Five certificates need IDs only up to 6, so the stored 100 is the higher value and must
    // stay.
    ASSERT_EQ(tool({"init", tmp.file("more"), "--demo", "5", "--ini", ini}).code, 0);
    EXPECT_EQ(dv::IniFile(ini).readInteger("System", "LastID", 0), 100);
}

TEST_F(ToolDemo, EngineReadsTheDemoBack)
{
    dv::Table base(dv::baseSchema());
    base.setDirectory(dir);
    base.open();
    // Walking by the index tests it along with the data: an entry missing from it would make
    // visited fall short of the record count.
    base.setIndexName("NAME");
    EXPECT_EQ(base.recordCount(), kCount);
    int visited = 0;
    for (base.first(); !base.eof(); base.next(), ++visited) {
        // names are capitals: no lower-case Cyrillic letter (0xE0..0xFF, ё 0xB8)
        for (const char *field : {"LNAME", "FNAME", "SNAME"}) {
            const std::string name = base.fieldByName(field).asString();
            EXPECT_FALSE(name.empty());
            // The bytes are taken as unsigned because, with a signed char, every Cyrillic letter
            // would be negative and pass the comparison with 0xE0.
            for (unsigned char c : name)
                EXPECT_TRUE(c < 0xE0 && c != 0xB8) << dv::test::u8(name);
        }
    }
    EXPECT_EQ(visited, kCount);
}

TEST_F(ToolDemo, ConsistentThroughAnotherDbaseReader)
{
    // The package is optional on a developer's machine, so the test is skipped without it, not
    // failed.
    if (!dv::test::pythonHas("dbfread"))
        GTEST_SKIP() << "no dbfread for /usr/bin/python3";
    // The script recomputes the stored totals from the lines. Income goes to K for 6001, to M for
    // 6002 and 6003 and to S otherwise; discounts, and deductions in S and K, are taken off, never
    // below zero. Tax is 12 percent rounded half to even: 37.50 gives 4.50, hence 4. The months
    // must add up to income less discounts. Problems are collected, so one run shows them all, and
    // strict decoding stops on a byte that cp1251 does not define.
    const std::string script = R"PY(

from decimal import Decimal, ROUND_HALF_EVEN
from dbfread import DBF
d = DIR
def table(name):
    return list(DBF(d + '/' + name, encoding='cp1251', char_decode_errors='strict'))
def dec(x):
    return Decimal('0') if x is None else Decimal(str(x))
codes = {n: {r['KOD'] for r in table(n + '.dbf')} for n in ('sdoc', 'sreg', 'sadr', 'sdohod', 'sskid', 'svych')}
base, dohod, vychet = table('base.dbf'), table('dohod.DBF'), table('vychet.DBF')
problems = []
def check(cond, what, r):
    if not cond:
        problems.append('%s: %s' % (r['ID'], what))
def inn_ok(inn):
    if len(inn) != 12 or not inn.isdigit():
        return False
    w11 = [7, 2, 4, 10, 3, 5, 9, 4, 6, 8]
    w12 = [3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8]
    c11 = sum(int(a) * b for a, b in zip(inn, w11)) % 11 % 10
    c12 = sum(int(a) * b for a, b in zip(inn, w12)) % 11 % 10
    return int(inn[10]) == c11 and int(inn[11]) == c12
def tax(x):
    return (x / 100 * 12).quantize(Decimal('1'), rounding=ROUND_HALF_EVEN)
for r in base:
    lines = [l for l in dohod if l['ID'] == r['ID']]
    deds = [l for l in vychet if l['ID'] == r['ID']]
    check(len(lines) == 8 and len(deds) == 8, 'eight lines each', r)
    for f in ('LNAME', 'FNAME', 'SNAME'):
        check(r[f] and r[f] == r[f].upper(), f + ' in capitals', r)
    check(r['INN'] == '' or inn_ok(r['INN']), 'INN', r)
    check(r['GNI'] != '' and len(r['GNI']) == 4, 'GNI', r)
    check(r['DOCUM'] in codes['sdoc'] and r['SERIA'] != '', 'document', r)
    check(r['DR'] is not None and r['DS'] is not None, 'dates', r)
    check(r['REGION'] in codes['sreg'], 'region', r)
    for f in ('RAYON', 'GOROD', 'PUNKT', 'STREET'):
        check(r[f] == '' or r[f].split(' ')[-1] in codes['sadr'], f + ' element', r)
    check(r['GOROD'] not in ('МОСКВА Г', 'САНКТ-ПЕТЕРБУРГ Г'), 'federal city as town', r)
    check(r['STATUS'] == 1 and r['MESTO'] == 1, 'status', r)
    check(r['MARK'] in ('', 'Ц'), 'mark', r)
    doh = {'S': Decimal(0), 'K': Decimal(0), 'M': Decimal(0)}
    skid = dict(doh)
    for l in lines:
        g = 'K' if l['KD'] == '6001' else 'M' if l['KD'] in ('6002', '6003') else 'S'
        doh[g] += dec(l['SD'])
        skid[g] += dec(l['SS'])
        check(l['KD'] == '' or (l['KD'] in codes['sdohod'] and dec(l['SD']) > 0), 'income code', r)
        check(l['KS'] == '' or (l['KS'] in codes['sskid'] and dec(l['SS']) > 0), 'discount code', r)
        check(dec(l['SD']) >= dec(l['SS']), 'discount above income', r)
    vych = {'S': Decimal(0), 'K': Decimal(0)}
    for l in deds:
        vych['K' if l['KOD'] == '11' else 'S'] += dec(l['SUM'])
        check(l['KOD'] == '' or (l['KOD'] in codes['svych'] and dec(l['SUM']) > 0), 'deduction code', r)
    check((doh['K'] > 0) == (vych['K'] > 0), 'deduction 11 goes with 6001', r)
    months = [dec(r['SD%d' % m]) for m in range(1, 13)]
    flags = [r['P%d' % m] for m in range(1, 13)]
    check(any(flags), 'a taxable month', r)
    check(all(f or a == 0 for f, a in zip(flags, months)), 'amount in a month not taxable', r)
    check(sum(months) == sum(doh.values()) - sum(skid.values()), 'months against lines', r)
    obl = {'S': max(Decimal(0), doh['S'] - skid['S'] - vych['S']),
           'K': max(Decimal(0), doh['K'] - skid['K'] - vych['K']),
           'M': max(Decimal(0), doh['M'] - skid['M'])}
    for g in 'SKM':
        check(dec(r[g + 'OBCH']) == doh[g], g + 'OBCH', r)
        check(dec(r[g + 'OBL']) == obl[g], g + 'OBL', r)
        check(dec(r[g + 'ISCH']) == tax(obl[g]) and dec(r[g + 'UD']) == tax(obl[g]), g + ' tax', r)
print('\n'.join(problems) if problems else 'OK')
print('rows', len(base), 'with INN', sum(1 for r in base if r['INN']), 'women', sum(1 for r in base if r['SNAME'].endswith('НА')))
)PY";
    std::string out;
    // The folder is put in front as a Python assignment in single quotes, so its path must hold no
    // quote or backslash.
    ASSERT_EQ(dv::test::runPython("DIR = '" + dir + "'\n" + script, out), 0) << out;
    const auto result = outputLines(out);
    ASSERT_FALSE(result.empty());
    // The first line is OK or the first problem; the whole output is printed on failure, so the
    // others can be read too.
    EXPECT_EQ(result[0], "OK") << out;
    // varied: some with a taxpayer number, some women, not all
    int rows = 0, withInn = 0, women = 0;
    // The numbers start at zero and sscanf fills only what it matches, so a last line in another
    // form fails the row count below.
    std::sscanf(result.back().c_str(), "rows %d with INN %d women %d", &rows, &withInn, &women);
    EXPECT_EQ(rows, kCount);
    EXPECT_GT(withInn, 0);
    EXPECT_LT(withInn, kCount);
    EXPECT_GT(women, 0);
    EXPECT_LT(women, kCount);
}

TEST(ToolDump, CsvOfNullsDatesLogicalsQuotesAndDeletedRows)
{
    TempDir tmp;
    ASSERT_EQ(tool({"init", tmp.path()}).code, 0);
    {
        // The block closes both tables before the tool is run on them; otherwise dump would report
        // them as held open.
        dv::Table sdoc(dv::sdocSchema());
        sdoc.setDirectory(tmp.path());
        sdoc.open();
        sdoc.setIndexName("");
        sdoc.append();
        sdoc.fieldByName("KOD").setAsString("98");
        sdoc.fieldByName("TEXT").setAsString(ru("удалённый"));
        sdoc.post();
        // The record is posted before it is deleted, so dump has a removed record to pass over.
        sdoc.deleteRecord();
        sdoc.append();
        sdoc.fieldByName("KOD").setAsString("99");
        sdoc.fieldByName("TEXT").setAsString(ru("ООО \"Ромашка\", филиал"));
        sdoc.post();

        dv::Table base(dv::baseSchema());
        base.setDirectory(tmp.path());
        base.open();
        // Only a few fields are set. The others stay null, and the checks below need them to come
        // out empty.
        base.append();
        base.fieldByName("ID").setAsInteger(7);
        base.fieldByName("P1").setAsBoolean(true);
        base.fieldByName("P2").setAsBoolean(false);
        base.fieldByName("SD1").setAsFloat(12.5);
        // Zero is stored on purpose next to SD3, which is never set: one must be dumped as 0.00,
        // the other as nothing.
        base.fieldByName("SD2").setAsFloat(0);
        base.fieldByName("DR").setAsDate(dv::Date{1960, 2, 1});
        base.fieldByName("NAIM").setAsString(ru("строка 1, корпус 2"));
        base.post();
        // Both tables are saved while still open, so that the child finds the new records in the
        // files.
        sdoc.save();
        base.save();
    }
    // Upper case here and "Base" without an extension below: dump finds the table by name in any
    // letter case, with or without .dbf.
    const ToolRun s = tool({"dump", "SDOC.DBF", "--dir", tmp.path()});
    ASSERT_EQ(s.code, 0) << s.err;
    const auto sl = outputLines(s.out);
    // The text has both a comma and quotes, so it is quoted as a whole and each inner quote is
    // doubled. Being appended last, it is also dumped last.
    EXPECT_EQ(sl.back(), "99,\"ООО \"\"Ромашка\"\", филиал\"");
    // rfind from position 0 matches only at the start of the line, so a 98 inside some text would
    // not count.
    EXPECT_EQ(std::count_if(sl.begin(), sl.end(), [](const std::string &l) { return l.rfind("98,", 0) == 0; }), 0);

    const ToolRun b = tool({"dump", "Base", "--dir", tmp.path()});
    ASSERT_EQ(b.code, 0) << b.err;
    const auto bl = outputLines(b.out);
    ASSERT_EQ(bl.size(), 2u);
    const auto header = split(bl[0], ',');
    // Every field of the schema has a column, even where the record holds no value for it.
    EXPECT_EQ(header.size(), dv::baseSchema().fields.size());
    // NAIM is quoted; compare the fields before it by name
    const std::string line = bl[1];
    // The commas on both sides show that the quotes enclose the whole value and nothing more.
    EXPECT_NE(line.find(",\"строка 1, корпус 2\","), std::string::npos) << line;
    auto r = row(header, line);
    EXPECT_EQ(r["ID"], "7");
    EXPECT_EQ(r["MARK"], "");
    EXPECT_EQ(r["NSPRAV"], "");       // null number
    EXPECT_EQ(r["DS"], "");           // null date
    EXPECT_EQ(r["DR"], "1960-02-01");
    EXPECT_EQ(r["STATUS"], "");
    EXPECT_EQ(r["P1"], "T");
    EXPECT_EQ(r["P2"], "F");
    EXPECT_EQ(r["P3"], "");           // null logical
    EXPECT_EQ(r["SD1"], "12.50");     // as stored
    EXPECT_EQ(r["SD2"], "0.00");      // zero is not null
    EXPECT_EQ(r["SD3"], "");
}

TEST(ToolDump, TextsThatGrowTheMostComeOutWholeAcrossManyBufferFills)
{
    // Every text field full to its width with what grows most as CSV: quotes (each doubled, the
    // value quoted), a character of three UTF-8 bytes, and the two mixed with a comma. Enough
    // rows for the output to fill its buffer several times, rows straddling each write.
    TempDir tmp;
    ASSERT_EQ(tool({"init", tmp.path()}).code, 0);
    struct Pattern
    {
        std::string cp1251;   ///< repeated to the field's width
        std::string utf8;     ///< the same bytes in UTF-8
    };
    // For a field ten wide, ten quotes grow to 22 bytes, ten № to 30 without quoting, and the
    // mixed pattern to 23. The same unit is kept in both encodings, as the table is filled in one
    // and dumped in the other.
    const Pattern patterns[] = {{"\"", "\""}, {"\xB9", "№"}, {"\xB9\",", "№\","}};
    const dv::TableSchema &schema = dv::baseSchema();
    const auto filled = [](const std::string &unit, size_t count) {
        std::string s;
        for (size_t i = 0; i < count; ++i)
            s += unit;
        return s;
    };
    std::vector<std::string> expected;   // the CSV line of each pattern
    for (const Pattern &p : patterns) {
        std::string line;
        for (size_t f = 0; f < schema.fields.size(); ++f) {
            if (f)
                line += ',';
            const dv::FieldDef &def = schema.fields[f];
            // Fields of other types are never set in the rows below, so only their separating
            // comma is expected.
            if (def.type == dv::FieldType::Character) {
                // The width counts cp1251 bytes. Ten of them hold the three-byte pattern three
                // times, with one byte left over, the №.
                const size_t units = size_t(def.length) / p.cp1251.size();
                const size_t rest = size_t(def.length) % p.cp1251.size();
                // The remainder is cut in cp1251 and then converted, since cutting the UTF-8 text
                // could split the three bytes of a №.
                const std::string value = filled(p.utf8, units)
                                          + dv::cp::utf8From1251(p.cp1251.substr(0, rest));
                // Quoting is decided value by value: in a field one wide the mixed pattern leaves
                // just №, which needs no quotes.
                line += csv(value);
            }
        }
        expected.push_back(line);
    }
    const int rows = 3000;
    {
        dv::Table base(schema);
        base.setDirectory(tmp.path());
        base.open();
        dv::WriteBatch batch(base);
        for (int i = 0; i < rows; ++i) {
            // The patterns take turns, so row i must match expected[i % 3]; the comparison at the
            // end uses the same rule.
            const Pattern &p = patterns[size_t(i) % std::size(patterns)];
            base.append();
            for (size_t f = 0; f < schema.fields.size(); ++f) {
                const dv::FieldDef &def = schema.fields[f];
                // A unit is at least one byte long, so repeating it length times always fills the
                // field, and cutting by bytes is right because a cp1251 character is one byte.
                if (def.type == dv::FieldType::Character)
                    base.field(int(f)).setAsString(filled(p.cp1251, size_t(def.length)).substr(0, size_t(def.length)));
            }
            base.post();
        }
        batch.end();
        base.save();
    }
    const ToolRun b = tool({"dump", "base", "--dir", tmp.path()});
    ASSERT_EQ(b.code, 0) << b.err;
    const auto bl = outputLines(b.out);
    // The count is asserted first because the loop below indexes the lines by row.
    ASSERT_EQ(bl.size(), size_t(rows) + 1);
    // ASSERT stops at the first wrong row, so one fault does not print thousands of long lines.
    for (int i = 0; i < rows; ++i)
        ASSERT_EQ(bl[size_t(i) + 1], expected[size_t(i) % expected.size()]) << "row " << i;
}

TEST(ToolDump, TablesThatCannotBeReadNameTheFile)
{
    TempDir tmp;
    const ToolRun missing = tool({"dump", "base.dbf", "--dir", tmp.path()});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("base.dbf"), std::string::npos) << missing.err;

    // Now the file exists but is no table, so it is reading it that fails, not finding it.
    writeBytes(tmp.file("base.dbf"), "this is no dBASE table");
    const ToolRun broken = tool({"dump", "base.dbf", "--dir", tmp.path()});
    EXPECT_EQ(broken.code, 2);
    EXPECT_NE(broken.err.find("base.dbf"), std::string::npos) << broken.err;
    // The table must be refused before the heading is written, or a reader of stdout would take it
    // for an empty table.
    EXPECT_TRUE(broken.out.empty());

    // A name that belongs to none of the tables is reported as it was typed.
    const ToolRun unknown = tool({"dump", "nosuch.dbf", "--dir", tmp.path()});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("nosuch.dbf"), std::string::npos);

    EXPECT_EQ(tool({"dump"}).code, 2);
    EXPECT_EQ(tool({"dump", "base", "--dir"}).code, 2);
}

TEST(ToolDump, ATableHeldOpenByTheProgramIsReportedNotRead)
{
    TempDir tmp;
    ASSERT_EQ(tool({"init", tmp.path()}).code, 0);
    // Stays open until the end of the test, so the child runs while this process has the table.
    dv::Table held(dv::sregSchema());
    held.setDirectory(tmp.path());
    held.open();
    const ToolRun r = tool({"dump", "sreg", "--dir", tmp.path()});
    EXPECT_EQ(r.code, 2);
    // The message gives the file name with its extension, although the table was asked for as
    // sreg.
    EXPECT_NE(r.err.find("sreg.dbf"), std::string::npos) << r.err;
}

} // namespace

// dump → import into an empty folder gives back every certificate and line, values and nulls,
// with ID and NSPRAV renumbered in the CSV's order; the data check finds the same on both.
#include "ImportFixture.h"

#include "data/Date.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

using namespace dv;
using namespace dv::test;

namespace {

/// A folder whose rows hold nulls, Ё, quotes and both separators inside texts, IDs and
/// numbers out of order and lines of different certificates interleaved.
void fill(ImportFolder &f)
{
    f.add(baseSchema(), {{"ID", "40"}, {"MARK", "Ц"}, {"NSPRAV", "7"}, {"DS", "15.01.2002"},
                         {"INN", "770123456789"}, {"GNI", "0274"}, {"LNAME", "РИМСКИЙ-КОРСАКОВ"},
                         {"FNAME", "НИКОЛАЙ"}, {"SNAME", "АНДРЕЕВИЧ"}, {"DOCUM", "21"},
                         {"SERIA", "ЁЖ \"45 01\", ; 123456"}, {"DR", "18.03.1944"}, {"COUNTRY", "643"},
                         {"INDEX", "191186"}, {"REGION", "78"}, {"RAYON", "ЦЕНТРАЛЬНЫЙ Р-Н"},
                         {"GOROD", "САНКТ-ПЕТЕРБУРГ Г"}, {"STREET", "НАБ. КАНАЛА ГРИБОЕДОВА УЛ"},
                         {"DOM", "5/7"}, {"KORPUS", "2А"}, {"KVART", "12"}, {"STATUS", "2"}, {"MESTO", "1"},
                         {"P1", "T"}, {"P2", "F"}, {"P12", "T"}, {"SD1", "1234.56"}, {"SD2", "0"},
                         {"SD3", "-15.5"}, {"SD12", "999999999999.99"},
                         {"NAIM", "КВАРТИРА \"НА НАБЕРЕЖНОЙ\", Д. 5; КВ. 7 — ЁЛКИ, «ЕЛИ»"},
                         {"SOBCH", "1219.06"}, {"SUD", "158.48"}, {"SV", "0.01"}});
    f.add(baseSchema(), {{"ID", "12"}, {"NSPRAV", "3"}});
    f.add(baseSchema(), {{"ID", "25"}, {"MARK", "Ц"}, {"NSPRAV", "11"}, {"DS", "01.02.2002"},
                         {"LNAME", "ЩЕРБАКОВА"}, {"FNAME", "ЕВГЕНИЯ"}, {"DOCUM", "01"}, {"STATUS", "1"},
                         {"MESTO", "2"}, {"P5", "T"}, {"SD5", "4200"}});
    f.add(dohodSchema(), {{"ID", "25"}, {"KD", "2000"}, {"SD", "4200"}});
    f.add(dohodSchema(), {{"ID", "40"}, {"KD", "2000"}, {"SD", "1234.56"}, {"KS", "01"}, {"SS", "15.5"}});
    f.add(dohodSchema(), {{"ID", "25"}});
    f.add(dohodSchema(), {{"ID", "40"}, {"KD", "2010"}, {"SD", "-0.01"}});
    f.add(vychetSchema(), {{"ID", "12"}, {"KOD", "01"}, {"SUM", "400"}});
    f.add(vychetSchema(), {{"ID", "40"}});
    f.add(vychetSchema(), {{"ID", "40"}, {"KOD", "03"}, {"SUM", "3000.10"}});
}

/// The dumps of a folder with IDs and certificate numbers put as the import gives them: IDs
/// 2, 3, 4, … and numbers 1, 2, 3, … in the order of the certificates' CSV.
std::map<std::string, std::string> renumbered(const ImportFolder &f)
{
    std::map<std::string, std::string> newId;
    auto base = parseCsv(f.dump("base"));
    for (size_t i = 1; i < base.size(); ++i) {
        newId[base[i][0]] = std::to_string(i + 1);
        base[i][0] = std::to_string(i + 1);
        base[i][2] = std::to_string(i);
    }
    std::map<std::string, std::string> out = {{"base", writeCsv(base, ',', "\n")}};
    for (const char *t : {"dohod", "vychet"}) {
        auto rows = parseCsv(f.dump(t));
        for (size_t i = 1; i < rows.size(); ++i)
            rows[i][0] = newId.at(rows[i][0]);
        out[t] = writeCsv(rows, ',', "\n");
    }
    return out;
}

std::vector<std::string> sortedCheck(const ImportFolder &f)
{
    const ToolRun r = runTool({"check", "--dir", f.dir(), "--ini", f.ini()});
    EXPECT_NE(r.code, 2) << r.err;
    std::vector<std::string> lines = outputLines(r.out);
    std::sort(lines.begin(), lines.end());
    return lines;
}

/// The dumped CSV in another of the forms the import reads: code page 1251, ';' between values,
/// CR LF, field names in small letters and in reverse order, dates DD.MM.YYYY, logicals 1/0,
/// decimal commas.
std::string otherForm(const std::string &dumped)
{
    auto rows = parseCsv(dumped);
    const std::vector<std::string> header = rows[0];
    for (auto &row : rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            std::string &v = row[c];
            const std::string &name = header[c];
            if (&row == &rows[0]) {
                std::transform(v.begin(), v.end(), v.begin(), [](char ch) { return char(std::tolower(ch)); });
                continue;
            }
            if ((name == "DS" || name == "DR") && v.size() == 10)
                v = v.substr(8, 2) + "." + v.substr(5, 2) + "." + v.substr(0, 4);
            else if (name.size() >= 2 && name[0] == 'P' && std::isdigit(static_cast<unsigned char>(name[1])) && !v.empty())
                v = v == "T" ? "1" : "0";
            else if (v.find('.') != std::string::npos && v.find_first_not_of("-0123456789.") == std::string::npos)
                std::replace(v.begin(), v.end(), '.', ',');
            else
                v = dv::test::cp(v);
        }
        std::reverse(row.begin(), row.end());
    }
    return writeCsv(rows, ';', "\r\n");
}

} // namespace

TEST(ImportRoundTrip, DumpThenImportGivesEveryRowBackRenumbered)
{
    ImportFolder source("source");
    fill(source);
    const std::vector<std::string> files = source.dumpFiles();
    const auto expected = renumbered(source);

    ImportFolder target("target");
    const ToolRun r = target.import(files);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Добавлено: справок 3, строк доходов 4, строк вычетов 3.\nНомера справок: 1–3.\n");
    for (const char *t : {"base", "dohod", "vychet"})
        EXPECT_EQ(target.dump(t), expected.at(t)) << t;
    EXPECT_NE(readBytes(target.ini()).find("LastID=4"), std::string::npos) << readBytes(target.ini());

    // the check finds the same on both folders (no finding there depends on NSPRAV)
    const auto findings = sortedCheck(source);
    EXPECT_FALSE(findings.empty());
    EXPECT_EQ(sortedCheck(target), findings);
}

TEST(ImportRoundTrip, OtherCsvFormsReadAsTheSame)
{
    ImportFolder source("source");
    fill(source);
    const std::vector<std::string> files = source.dumpFiles();
    const auto expected = renumbered(source);

    // code page 1251, ';', CR LF, small letters, reversed columns; files in another order
    std::vector<std::string> other;
    for (const std::string &path : files) {
        other.push_back(path + ".alt");
        writeBytes(other.back(), otherForm(readBytes(path)));
    }
    ASSERT_EQ(readBytes(other[0]).find("\xEF\xBB\xBF"), std::string::npos);
    ImportFolder target("target");
    ToolRun r = target.import({other[2], other[0], other[1]});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char *t : {"base", "dohod", "vychet"})
        EXPECT_EQ(target.dump(t), expected.at(t)) << t;

    // UTF-8 with a byte-order mark, CR LF line ends
    ImportFolder bom("bom");
    std::vector<std::string> marked;
    for (const std::string &path : files) {
        marked.push_back(path + ".bom");
        std::string text = readBytes(path), crlf;
        for (char c : text)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        writeBytes(marked.back(), "\xEF\xBB\xBF" + crlf);
    }
    r = bom.import(marked);
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char *t : {"base", "dohod", "vychet"})
        EXPECT_EQ(bom.dump(t), expected.at(t)) << t;
}

// Every text as the field's box would have stored it typed: letters as capitals where the box
// types in capitals (a payroll file in small letters sorts and files with the typed rows); then
// the box's key set.
TEST(ImportRoundTrip, TextsTakeTheCapitalsOfTheirBoxes)
{
    struct Case
    {
        const char *field;
        const char *given;
        const char *stored;
    } cases[] = {
        {"LNAME", "Кузнецова", "КУЗНЕЦОВА"},
        {"FNAME", "ольга", "ОЛЬГА"},
        {"SNAME", "Ивановна", "ИВАНОВНА"},
        {"KVART", "12а", "12А"},
        {"SERIA", "iv-мю 123", "IV-МЮ 123"},
        {"RAYON", "ленинский р-н", "ЛЕНИНСКИЙ Р-Н"},
        {"STREET", "ул. мира", "УЛ. МИРА"},
        {"KORPUS", "2а", "2А"},
        {"NAIM", "квартира, д. 5 — ўі", "КВАРТИРА, Д. 5 — ЎІ"},
        {"MARK", "Ц", "Ц"},
    };
    std::string header = "ID", row = "1";
    for (const Case &c : cases) {
        header += std::string(";") + c.field;
        row += std::string(";") + c.given;
    }
    ImportFolder f;
    writeBytes(f.file("base.csv"), dv::test::cp(header + "\r\n" + row + "\r\n"));
    ToolRun r = f.import({f.file("base.csv")});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto base = parseCsv(f.dump("base"));
    ASSERT_EQ(base.size(), 2u);
    for (const Case &c : cases) {
        const size_t at = size_t(std::find(base[0].begin(), base[0].end(), c.field) - base[0].begin());
        ASSERT_LT(at, base[0].size()) << c.field;
        EXPECT_EQ(base[1][at], c.stored) << c.field;
    }
    // the capitals come before the key set: a Latin letter in a name is refused, as the box refuses it
    writeBytes(f.file("latin.csv"), "LNAME\nelkin\n");
    r = f.import({f.file("latin.csv")}, true);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("«ELKIN»: знак «E» не допускается"), std::string::npos) << r.err;
}

TEST(ImportRoundTrip, AddsAfterWhatIsThereAndKeepsIdsUnique)
{
    ImportFolder f;
    f.add(baseSchema(), {{"ID", "30"}, {"NSPRAV", "9"}, {"LNAME", "ИВАНОВ"}});
    f.add(dohodSchema(), {{"ID", "31"}});   // a line left by a lost certificate: its ID is taken
    writeBytes(f.ini(), "[System]\r\nLastID=5\r\n");
    writeBytes(f.file("in.csv"), "lname,Fname\nПЕТРОВ,ИВАН\nСИДОРОВ,\n");

    // a dry run reports what it would add and writes nothing
    const std::string before = f.state();
    ToolRun r = f.import({f.file("in.csv")}, true);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Будет добавлено: справок 2, пустых строк доходов 16, пустых строк вычетов 16.\n"
                     "Номера справок: 10–11.\n");
    EXPECT_EQ(f.state(), before);

    // no line files: eight blank lines of each kind per certificate, as adding makes them
    r = f.import({f.file("in.csv")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Добавлено: справок 2, пустых строк доходов 16, пустых строк вычетов 16.\n"
                     "Номера справок: 10–11.\n");
    const auto base = parseCsv(f.dump("base"));
    ASSERT_EQ(base.size(), 4u);
    EXPECT_EQ(base[2][0], "32");
    EXPECT_EQ(base[2][2], "10");
    EXPECT_EQ(base[2][8], "ПЕТРОВ");
    EXPECT_EQ(base[3][0], "33");
    EXPECT_EQ(base[3][2], "11");
    // a missing column holds what adding writes with no [Default] in the settings: DOCUM 01,
    // STATUS and MESTO 1, F in a month flag, today in DS; every other one stays blank
    const std::vector<std::string> &header = base[0];
    const auto column = [&](const char *name) {
        return size_t(std::find(header.begin(), header.end(), name) - header.begin());
    };
    for (const char *blank : {"GNI", "COUNTRY", "REGION", "SD1", "NAIM", "SN"})
        EXPECT_EQ(base[3][column(blank)], "") << blank;
    EXPECT_EQ(base[3][column("DOCUM")], "01");
    EXPECT_EQ(base[3][column("STATUS")], "1");
    EXPECT_EQ(base[3][column("MESTO")], "1");
    const Date today = Date::today();
    char drawnUp[11];
    std::snprintf(drawnUp, sizeof drawnUp, "%04d-%02d-%02d", today.year, today.month, today.day);
    EXPECT_EQ(base[3][column("DS")], drawnUp);
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(base[3][column(("P" + std::to_string(m)).c_str())], "F") << m;
    EXPECT_EQ(base[1][column("P1")], "");   // a row there before keeps its null
    const auto dohod = parseCsv(f.dump("dohod"));
    ASSERT_EQ(dohod.size(), 18u);
    EXPECT_EQ(dohod[2], (std::vector<std::string>{"32", "", "", "", ""}));
    EXPECT_EQ(dohod[17][0], "33");
    EXPECT_EQ(parseCsv(f.dump("vychet")).size(), 17u);
    EXPECT_NE(readBytes(f.ini()).find("LastID=33"), std::string::npos);
}

// The program's own sample certificates are data the program itself accepts: every value
// passes the boxes' key sets as the import applies them, as it is (a surname with Ё would not),
// and the data check finds nothing in the certificates themselves.
TEST(ImportRoundTrip, DemoCertificatesPassTheImportAndTheCheck)
{
    const TempDir tmp;
    const std::string demo = tmp.file("demo");
    std::map<std::string, std::string> dumps;
    ASSERT_NO_FATAL_FAILURE(dumpDemoFolder(tmp, 2000, dumps));
    std::vector<std::string> files;
    for (const char *t : {"base", "dohod", "vychet"}) {
        files.push_back(tmp.file(std::string(t) + ".csv"));
        writeBytes(files.back(), dumps.at(t));
    }
    ImportFolder target("target");
    ToolRun r = target.import(files, true);
    EXPECT_EQ(r.code, 0) << r.err.substr(0, 2000);
    // nor does any value need putting right (a Ё in a name would be stored as Е and listed)
    EXPECT_EQ(r.out.find("Записано не так"), std::string::npos) << r.out.substr(0, 2000);

    r = runTool({"check", "--dir", demo, "--ini", tmp.file("demo.ini")});
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.rfind("- ОСНОВНЫЕ НАСТРОЙКИ:", 0), 0u) << line;
}

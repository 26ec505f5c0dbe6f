// CSV as a spreadsheet user writes it: codes that lost their leading zeros, Ё in names and
// addresses, dates of one-digit days and months, texts a spreadsheet would take for formulas,
// and a payroll file that holds only some of the columns.
#include "ImportFixture.h"

#include "data/Date.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

using namespace dv;
using namespace dv::test;

namespace {

struct Cell
{
    const char *table;    ///< base, dohod or vychet
    const char *field;
    const char *given;    ///< UTF-8
    const char *stored;   ///< as the field holds it (dates YYYY-MM-DD)
    const char *why;      ///< of the report's line for the cell; nullptr: taken as written, not listed
};

const char *const kZeros = "код дополнен нулями впереди до своей длины: таблица считала его числом";
const char *const kYo = "Ё записана как Е: в поле вводится только Е";

const Cell kCells[] = {
    {"base", "INN", "77012345678", "077012345678", kZeros},
    {"base", "INN", "7701234567", "7701234567", nullptr},   // ten digits: not a lost zero
    {"base", "INN", "077012345678", "077012345678", nullptr},
    {"base", "GNI", "274", "0274", kZeros},
    {"base", "GNI", "74", "0074", kZeros},
    {"base", "DOCUM", "1", "01", kZeros},
    {"base", "COUNTRY", "43", "043", kZeros},
    {"base", "INDEX", "91186", "091186", kZeros},
    {"base", "REGION", "1", "01", kZeros},
    {"base", "REGION", "01", "01", nullptr},
    {"dohod", "KD", "200", "0200", kZeros},
    {"dohod", "KS", "1", "01", kZeros},
    {"vychet", "KOD", "8", "08", kZeros},
    {"base", "LNAME", "Фёдоров", "ФЕДОРОВ", kYo},
    {"base", "FNAME", "СЕМЁН", "СЕМЕН", kYo},
    {"base", "SNAME", "Артёмович", "АРТЕМОВИЧ", kYo},
    {"base", "RAYON", "Ёлкинский р-н", "ЕЛКИНСКИЙ Р-Н", kYo},
    {"base", "GOROD", "ЁЛКИ Г", "ЕЛКИ Г", kYo},
    {"base", "PUNKT", "ёжики д", "ЕЖИКИ Д", kYo},
    {"base", "STREET", "Зелёная ул", "ЗЕЛЕНАЯ УЛ", kYo},
    {"base", "DOM", "12ё", "12Е", kYo},
    {"base", "KORPUS", "Ё", "Е", kYo},
    {"base", "KVART", "5Ё", "5Е", kYo},
    {"base", "SERIA", "ЁЖ 12", "ЁЖ 12", nullptr},   // the series box takes Ё
    {"base", "NAIM", "Ёлки, д. 5", "ЁЛКИ, Д. 5", nullptr},
    {"base", "DR", "1.2.1980", "1980-02-01", nullptr},
    {"base", "DR", "01.2.1980", "1980-02-01", nullptr},
    {"base", "DR", "9.11.1980", "1980-11-09", nullptr},
    {"base", "DS", "2002-3-7", "2002-03-07", nullptr},
    // amounts with digit groups: a no-break blank as LibreOffice writes "# ##0,00" in Russian, a blank
    {"base", "SD1", "50\u00A0770,64", "50770.64", nullptr},
    {"base", "SOBCH", "-1\u00A0234\u00A0567,25", "-1234567.25", nullptr},
    {"dohod", "SD", "1 001,88", "1001.88", nullptr},
    // texts dump wrote with a quote in front so that a spreadsheet shows them as texts
    {"base", "SERIA", "'=1+1", "=1+1", nullptr},
    {"base", "NAIM", "'@ДОМ", "@ДОМ", nullptr},
    {"base", "NAIM", "''-5", "'-5", nullptr},
    {"base", "SERIA", "'АБВ", "'АБВ", nullptr},   // a quote before anything else is the text's own
    {"base", "SERIA", "-5", "-5", nullptr},
};

/// The value of a field in the last row of a table of the folder, UTF-8 (dates YYYY-MM-DD).
std::string lastValue(const ImportFolder &f, const std::string &table, const char *field)
{
    Table t(table == "base" ? baseSchema() : table == "dohod" ? dohodSchema() : vychetSchema());
    t.setDirectory(f.dir());
    t.openReadOnly();
    t.last();
    Field &v = t.fieldByName(field);
    if (v.type() == FieldType::Date) {
        const Date d = v.asDate();
        char text[11];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
        return text;
    }
    return dv::cp::utf8From1251(v.asString());
}

size_t columnOf(const std::vector<std::string> &header, const std::string &name)
{
    const size_t at = size_t(std::find(header.begin(), header.end(), name) - header.begin());
    EXPECT_LT(at, header.size()) << name;
    return at;
}

} // namespace

TEST(ImportSpreadsheet, CellsAsASpreadsheetWritesThemAreStoredAsTheEditorWouldAndListed)
{
    ImportFolder f;
    for (const Cell &c : kCells) {
        SCOPED_TRACE(std::string(c.field) + " " + c.given);
        const bool line = std::string(c.table) != "base";
        // one certificate, and for a line's field one line of it; 1251 and ';' as a spreadsheet saves
        std::vector<std::string> files = {f.file("base.csv")};
        writeBytes(files[0], dv::test::cp(line ? std::string("ID;LNAME\r\n1;ИВАНОВ\r\n")
                                     : std::string("ID;") + c.field + "\r\n1;" + c.given + "\r\n"));
        if (line) {
            files.push_back(f.file("lines.csv"));
            writeBytes(files[1], dv::test::cp(std::string("ID;") + c.field + "\r\n1;" + c.given + "\r\n"));
        }
        const ToolRun r = f.import(files);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string listed = std::string(line ? "lines.csv" : "base.csv") + ", строка 2, столбец " + c.field
                                   + ": «" + c.given + "» → «" + c.stored + "» (" + (c.why ? c.why : "") + ")\n";
        if (c.why)
            EXPECT_EQ(r.out.substr(0, r.out.find("Добавлено")), "Записано не так, как в файле (1):\n" + listed);
        else
            EXPECT_EQ(r.out.rfind("Добавлено", 0), 0u) << r.out;

        EXPECT_EQ(lastValue(f, c.table, c.field), c.stored);
    }
}

// A payroll file holds the names, the taxpayer numbers and the amounts; every other field of a
// certificate gets what adding a certificate writes: the settings' [Default] and today as DS.
TEST(ImportSpreadsheet, PayrollFileWithOnlyNamesInnAndAmountsGetsTheDefaultsOfANewCertificate)
{
    ImportFolder f;
    writeBytes(f.ini(), dv::test::cp("[System]\r\nLastID=1\r\n[Default]\r\nGNI=6950\r\nDocum=21\r\nCountry=643\r\nIndex=170000\r\n"
                           "Region=69\r\nGorod=ТВЕРЬ Г\r\nPunkt=\r\nStatus=1\r\nMesto=2\r\nP1=1\r\nP2=0\r\nP12=1\r\n"));
    writeBytes(f.file("payroll.csv"), dv::test::cp("Lname;Fname;Sname;INN;SD1;SD2\r\n"
                                         "Фёдоров;Семён;Артёмович;69012345678;1200,5;1300\r\n"
                                         "Петрова;Анна;;;;900\r\n"));
    const ToolRun r = f.import({f.file("payroll.csv")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Записано не так, как в файле (4):\n"
                     "payroll.csv, строка 2, столбец LNAME: «Фёдоров» → «ФЕДОРОВ» (" + std::string(kYo) + ")\n"
                     "payroll.csv, строка 2, столбец FNAME: «Семён» → «СЕМЕН» (" + kYo + ")\n"
                     "payroll.csv, строка 2, столбец SNAME: «Артёмович» → «АРТЕМОВИЧ» (" + kYo + ")\n"
                     "payroll.csv, строка 2, столбец INN: «69012345678» → «069012345678» (" + kZeros + ")\n"
                     "Добавлено: справок 2, пустых строк доходов 16, пустых строк вычетов 16.\n"
                     "Номера справок: 1–2.\n");
    const auto base = parseCsv(f.dump("base"));
    ASSERT_EQ(base.size(), 3u);
    const Date today = Date::today();
    char ds[11];
    std::snprintf(ds, sizeof ds, "%04d-%02d-%02d", today.year, today.month, today.day);
    const std::map<std::string, std::string> expected = {
        {"ID", "2"}, {"NSPRAV", "1"}, {"LNAME", "ФЕДОРОВ"}, {"FNAME", "СЕМЕН"}, {"SNAME", "АРТЕМОВИЧ"},
        {"INN", "069012345678"}, {"SD1", "1200.50"}, {"SD2", "1300.00"}, {"SD3", ""}, {"GNI", "6950"},
        {"DOCUM", "21"}, {"COUNTRY", "643"}, {"INDEX", "170000"}, {"REGION", "69"}, {"GOROD", "ТВЕРЬ Г"},
        {"RAYON", ""}, {"PUNKT", ""}, {"STREET", ""}, {"STATUS", "1"}, {"MESTO", "2"}, {"P1", "T"}, {"P2", "F"},
        {"P3", "F"}, {"P12", "T"}, {"DS", ds}, {"DR", ""}, {"MARK", ""}, {"SOBCH", ""},
    };
    for (const auto &[field, value] : expected)
        EXPECT_EQ(base[1][columnOf(base[0], field)], value) << field;
    EXPECT_EQ(base[2][columnOf(base[0], "SD2")], "900.00");
    EXPECT_EQ(base[2][columnOf(base[0], "INN")], "");
    EXPECT_EQ(base[2][columnOf(base[0], "MESTO")], "2");
    EXPECT_EQ(parseCsv(f.dump("dohod")).size(), 17u);
}

namespace {

/// What a spreadsheet (in a Russian locale) writes when it saves a dumped CSV again: code page
/// 1251, ';' between values, dates DD.MM.YYYY, numbers as it shows them (decimal comma, no zeros
/// after the last significant decimal), and every text of digits read as a number, so that its
/// leading zeros are gone.
std::string asSpreadsheetSavesIt(const std::string &dumped)
{
    auto rows = parseCsv(dumped);
    for (size_t r = 1; r < rows.size(); ++r) {
        for (std::string &v : rows[r]) {
            const bool date = v.size() == 10 && v[4] == '-' && v[7] == '-';
            const bool number = !v.empty() && v.find_first_not_of("-0123456789.") == std::string::npos
                                && std::count(v.begin(), v.end(), '.') <= 1 && v != "-";
            if (date) {
                v = v.substr(8, 2) + "." + v.substr(5, 2) + "." + v.substr(0, 4);
            } else if (number) {
                std::string whole = v.substr(0, v.find('.')), frac;
                if (v.find('.') != std::string::npos)
                    frac = v.substr(v.find('.') + 1);
                const bool negative = !whole.empty() && whole[0] == '-';
                if (negative)
                    whole.erase(0, 1);
                whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
                while (!frac.empty() && frac.back() == '0')
                    frac.pop_back();
                v = (negative && (whole != "0" || !frac.empty()) ? "-" : "") + whole + (frac.empty() ? "" : "," + frac);
            } else {
                v = dv::test::cp(v);
            }
        }
    }
    return writeCsv(rows, ';', "\n");
}

} // namespace

TEST(ImportSpreadsheet, DemoFolderComesBackWholeThroughASpreadsheet)
{
    const TempDir tmp;
    std::map<std::string, std::string> dumps;
    ASSERT_NO_FATAL_FAILURE(dumpDemoFolder(tmp, 300, dumps));
    std::vector<std::string> files;
    for (const char *t : {"base", "dohod", "vychet"}) {
        files.push_back(tmp.file(std::string(t) + ".csv"));
        writeBytes(files.back(), asSpreadsheetSavesIt(dumps.at(t)));
    }
    // the spreadsheet did drop zeros: codes of documents, discounts and deductions start with 0
    EXPECT_NE(readBytes(files[0]).find(";1;"), std::string::npos);

    ImportFolder target("target");
    ToolRun r = target.import(files);
    ASSERT_EQ(r.code, 0) << r.err.substr(0, 2000);
    EXPECT_NE(r.out.find("столбец DOCUM: «1» → «01»"), std::string::npos);
    // IDs from 2 and numbers from 1 in the CSV's order, as the demo has them: every value as it was
    for (const char *t : {"base", "dohod", "vychet"})
        EXPECT_EQ(target.dump(t), dumps.at(t)) << t;
}

// Texts that a spreadsheet would take for formulas are dumped with a quote in front and read
// back as they were; in a code field such a text is refused as the editor's box refuses it.
TEST(ImportSpreadsheet, FormulaLikeTextsAreDumpedAsTextsAndReadBack)
{
    ImportFolder source("source");
    const char *const texts[] = {"=1+1", "+7", "-5", "@A", "'=X", "''+Y", "'ABC", "A=B"};
    int id = 2;
    for (const char *t : texts)
        source.add(baseSchema(), {{"ID", std::to_string(id++)}, {"SERIA", t}, {"NAIM", t}});
    const auto rows = parseCsv(source.dump("base"));
    const size_t seria = columnOf(rows[0], "SERIA");
    const char *const dumped[] = {"'=1+1", "'+7", "'-5", "'@A", "''=X", "'''+Y", "'ABC", "A=B"};
    for (size_t i = 0; i < std::size(dumped); ++i)
        EXPECT_EQ(rows[i + 1][seria], dumped[i]) << texts[i];

    ImportFolder target("target");
    const std::vector<std::string> files = source.dumpFiles("t_");
    const ToolRun r = target.import({files[0]});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto back = parseCsv(target.dump("base"));
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(back[i + 1][seria], dumped[i]) << texts[i];
        EXPECT_EQ(back[i + 1][columnOf(back[0], "NAIM")], dumped[i]) << texts[i];
    }
}

// Files as LibreOffice Calc saved them in a Russian locale (';', 1251, LF): the dump of a demo
// folder of two certificates, opened, its dates formatted DD.MM.YYYY and its amounts "# ##0,00"
// (digit groups parted by no-break blanks), an empty row inserted in each line table (saved as
// ";;;;"). They import into an empty folder as the demo was.
TEST(ImportSpreadsheet, FilesLibreOfficeSavedInARussianLocaleComeBackAsDumped)
{
    const std::string files = std::string(DORVESTA_SOURCE_DIR) + "/tests/import/files/libreoffice_ru_";
    ImportFolder target("target");
    const ToolRun r = target.import({files + "base.csv", files + "dohod.csv", files + "vychet.csv"});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char *t : {"base", "dohod", "vychet"})
        EXPECT_EQ(target.dump(t), readBytes(files + t + ".dumped.csv")) << t;
}

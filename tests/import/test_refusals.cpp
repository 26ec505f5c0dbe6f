// Files the import refuses: each is reported by file, line and column, and the tables and the
// settings file stay byte for byte as they were.
#include "ImportFixture.h"

#include <sstream>

using namespace dv;
using namespace dv::test;

namespace {

struct Refusal
{
    const char *name;
    std::vector<std::pair<std::string, std::string>> files;   ///< file name, contents
    std::string error;                                       ///< a line of the report
};

const std::string kHeader = "ID,LNAME,FNAME,DS,SD1,P1\n";

std::string manyBadRows(int n)
{
    std::string s = kHeader;
    for (int i = 0; i < n; ++i)
        s += std::to_string(i + 1) + ",ИВАНОВ,ИВАН,2002-01-01,1.005,T\n";
    return s;
}

const std::vector<Refusal> &refusals()
{
    static const std::vector<Refusal> cases = {
        {"unknown_column", {{"base.csv", "ID,LNAM,FNAME\n1,А,Б\n"}},
         "base.csv, строка 1, столбец LNAM: неизвестный столбец: в таблице base.dbf нет такого поля"},
        {"column_twice", {{"base.csv", "ID,LNAME,lname\n1,А,Б\n"}}, "base.csv, строка 1, столбец LNAME: столбец указан дважды"},
        {"impossible_date", {{"base.csv", kHeader + "1,ИВАНОВ,ИВАН,31.02.2001,,\n"}},
         "base.csv, строка 2, столбец DS: даты «31.02.2001» не бывает"},
        {"date_form", {{"base.csv", kHeader + "1,ИВАНОВ,ИВАН,2001/02/03,,\n"}},
         "base.csv, строка 2, столбец DS: «2001/02/03» не дата: нужна ГГГГ-ММ-ДД или ДД.ММ.ГГГГ"},
        {"three_decimals", {{"base.csv", kHeader + "1,ИВАНОВ,ИВАН,,12.345,\n"}},
         "base.csv, строка 2, столбец SD1: «12.345»: знаков после запятой 3, а поле хранит 2"},
        {"amount_too_wide", {{"base.csv", kHeader + "1,ИВАНОВ,ИВАН,,1234567890123,\n"}},
         "base.csv, строка 2, столбец SD1: «1234567890123» не помещается в поле: знаков в нём 15, из них после точки 2"},
        // blanks between digits are taken only between groups of three, as a spreadsheet puts them
        {"not_a_number", {{"base.csv", kHeader + "1,ИВАНОВ,ИВАН,,\"12 00,50\",\n"}},
         "base.csv, строка 2, столбец SD1: «12 00,50» не число"},
        {"logical", {{"base.csv", kHeader + "1,ИВАНОВ,ИВАН,,,Y\n"}},
         "base.csv, строка 2, столбец P1: «Y» не логическое значение: нужно T, F, 1 или 0"},
        {"two_digit_year", {{"base.csv", kHeader + "1,ИВАНОВ,ИВАН,1.2.80,,\n"}},
         "base.csv, строка 2, столбец DS: «1.2.80»: год двумя цифрами, век не известен: сохраните таблицу с годами "
         "из четырёх цифр (ДД.ММ.ГГГГ)"},
        {"inn_in_exponent_form", {{"base.csv", "ID;INN\n1;7,70123E+11\n"}},
         "base.csv, строка 2, столбец INN: «7,70123E+11»: число в экспоненциальной записи, цифры кода потеряны: "
         "задайте столбцу текстовый формат, введите код заново и сохраните таблицу"},
        {"formula_in_code", {{"base.csv", "ID,GNI\n1,=1+1\n"}},
         "base.csv, строка 2, столбец GNI: «=1+1»: знак «=» не допускается (только цифры)"},
        {"long_cell_quoted_by_its_start", {{"base.csv", "ID,INN\n1," + std::string(100, '7') + "X" + std::string(100000, '8') + "\n"}},
         "base.csv, строка 2, столбец INN: «" + std::string(100, '7') + "…»: знак «X» не допускается (только цифры)"},
        {"long_column_name", {{"base.csv", "ID,LNAME," + std::string(5000, 'Q') + "\n1,А,Б\n"}},
         "base.csv, строка 1, столбец " + std::string(100, 'Q') + "…: неизвестный столбец: в таблице base.dbf нет такого поля"},
        {"latin_in_name", {{"base.csv", kHeader + "1,IVANOV,ИВАН,,,\n"}},
         "base.csv, строка 2, столбец LNAME: «IVANOV»: знак «I» не допускается (только русские буквы без Ё, пробел и дефис)"},
        {"letter_in_code", {{"base.csv", kHeader + "1,ИВАНОВ,ИВАН,,,\n"}, {"dohod.csv", "ID,KD,SD\n1,20A0,5\n"}},
         "dohod.csv, строка 2, столбец KD: «20A0»: знак «A» не допускается (только цифры)"},
        {"line_break_in_text", {{"base.csv", "ID,NAIM\n1,\"ДОМ\r\nКВ. 5\"\n"}},
         "base.csv, строка 2, столбец NAIM: управляющий знак (код 13) в тексте: такой знак нельзя ввести в поле"},
        {"mark", {{"base.csv", "ID,MARK\n1,X\n"}}, "base.csv, строка 2, столбец MARK: отметка «X»: допускается только «Ц» или пусто"},
        {"not_in_1251", {{"base.csv", "ID,NAIM\n1,ДОМ \xF0\x9F\x98\x80\n"}},
         "base.csv, строка 2, столбец NAIM: «ДОМ \xF0\x9F\x98\x80»: знака из этого текста нет в кодовой странице Windows-1251"},
        {"orphan_line", {{"base.csv", kHeader + "1,ИВАНОВ,ИВАН,,,\n"}, {"dohod.csv", "ID,KD,SD\n1,2000,5\n99,2000,5\n"}},
         "dohod.csv, строка 3, столбец ID: справки с ID 99 нет в base.csv: строку некуда отнести"},
        {"line_without_id", {{"base.csv", kHeader + "1,ИВАНОВ,ИВАН,,,\n"}, {"vychet.csv", "KOD,SUM\n01,400\n"}},
         "vychet.csv, строка 1: нет столбца ID: строки не к чему отнести"},
        {"line_file_without_base", {{"dohod.csv", "ID,KD,SD\n1,2000,5\n"}},
         "dohod.csv: строки без файла справок (base.csv) добавить некуда: укажите и его"},
        {"two_base_files", {{"base.csv", kHeader + "1,ИВАНОВ,ИВАН,,,\n"}, {"more.csv", "LNAME\nПЕТРОВ\n"}},
         "more.csv: в этом файле, как и в base.csv, справки: файл каждого вида указывается один раз"},
        {"empty_file", {{"base.csv", ""}}, "base.csv: файл пуст: нет даже строки заголовка с именами полей"},
        {"bom_only", {{"base.csv", "\xEF\xBB\xBF"}}, "base.csv: файл пуст: нет даже строки заголовка с именами полей"},
        {"header_only", {{"base.csv", kHeader}}, "base.csv: в файле нет ни одной справки"},
        {"utf16", {{"base.csv", std::string("\xFF\xFEI\0D\0\n\0", 8)}},
         "base.csv: файл в кодировке UTF-16: сохраните его в UTF-8 или в кодировке Windows-1251"},
        {"unknown_header", {{"base.csv", "NAME,SURNAME\nА,Б\n"}},
         "base.csv, строка 1: по заголовку не понять, что в файле: нет имён полей справок (base.dbf), "
         "строк доходов (dohod.DBF) или строк вычетов (vychet.DBF)"},
        {"value_count", {{"base.csv", kHeader + "1,ИВАНОВ\n"}}, "base.csv, строка 2: значений 2, а столбцов в заголовке 6"},
        {"open_quote", {{"base.csv", kHeader + "1,\"ИВАНОВ,ИВАН,,,\n2,ПЕТРОВ,ПЁТР,,,\n"}},
         "base.csv, строка 2: кавычка, открытая в строке 2, не закрыта до конца файла"},
        {"text_after_quote", {{"base.csv", kHeader + "1,\"ИВАНОВ\"X,ИВАН,,,\n"}},
         "base.csv, строка 2: после закрывающей кавычки стоит текст, а не разделитель"},
        {"crlf_and_lf_mixed_still_checked", {{"base.csv", "ID,LNAME\r\n1,ИВАНОВ\n2,ПЕТРОВ\r\n\r\n3,W\n"}},
         "base.csv, строка 5, столбец LNAME: «W»: знак «W» не допускается (только русские буквы без Ё, пробел и дефис)"},
    };
    return cases;
}

} // namespace

TEST(ImportRefusals, EachIsReportedAndNothingChanges)
{
    ImportFolder f;
    f.add(baseSchema(), {{"ID", "7"}, {"NSPRAV", "1"}, {"LNAME", "СТАРОВ"}});
    f.add(dohodSchema(), {{"ID", "7"}, {"KD", "2000"}, {"SD", "10"}});
    writeBytes(f.ini(), "[System]\r\nLastID=7\r\n");
    const std::string before = f.state();
    for (const Refusal &c : refusals()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> paths;
        for (const auto &[name, contents] : c.files) {
            paths.push_back(f.file(name));
            writeBytes(paths.back(), contents);
        }
        for (bool dryRun : {true, false}) {
            const ToolRun r = f.import(paths, dryRun);
            EXPECT_EQ(r.code, 1) << r.err;
            EXPECT_EQ(r.out, "");
            const std::vector<std::string> lines = outputLines(r.err);
            ASSERT_GE(lines.size(), 2u) << r.err;
            EXPECT_EQ(lines[0], c.error);
            EXPECT_EQ(lines.back(), "Ошибок: " + std::to_string(lines.size() - 1) + ". Ничего не добавлено.");
            EXPECT_EQ(f.state(), before);
        }
    }
}

TEST(ImportRefusals, NamesTheLongNameAndTheRepeatedId)
{
    ImportFolder f;
    std::string longName;
    for (int i = 0; i < 31; ++i)
        longName += "А";
    writeBytes(f.file("base.csv"), kHeader + "1," + longName + ",ИВАН,,,\n5,ПЕТРОВ,,,,\n5,СИДОРОВ,,,,\n");
    const ToolRun r = f.import({f.file("base.csv")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "base.csv, строка 2, столбец LNAME: «" + longName + "» длиннее поля: знаков 31, а помещается 30\n"
                     "base.csv, строка 4, столбец ID: ID 5 уже был в строке 3\n"
                     "Ошибок: 2. Ничего не добавлено.\n");
}

TEST(ImportRefusals, ListsTheFirstHundredAndCountsAll)
{
    ImportFolder f;
    writeBytes(f.file("base.csv"), manyBadRows(150));
    const std::string before = f.state();
    const ToolRun r = f.import({f.file("base.csv")});
    EXPECT_EQ(r.code, 1);
    const std::vector<std::string> lines = outputLines(r.err);
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[99], "base.csv, строка 101, столбец SD1: «1.005»: знаков после запятой 3, а поле хранит 2");
    EXPECT_EQ(lines[100], "Ошибок: 150 (показаны первые 100). Ничего не добавлено.");
    EXPECT_EQ(f.state(), before);
}

TEST(ImportRefusals, UsageAndMissingFiles)
{
    ImportFolder f;
    const std::string before = f.state();
    EXPECT_EQ(f.import({}).code, 2);
    EXPECT_EQ(runTool({"import", "--dir", f.dir(), "--frobnicate", "x.csv"}).code, 2);
    EXPECT_EQ(runTool({"import", "--dir", f.dir(), "--ini", f.file("none.ini"), "x.csv"}).code, 2);
    const ToolRun r = f.import({f.file("absent.csv")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("absent.csv: не удалось открыть: ", 0), 0u) << r.err;
    EXPECT_EQ(f.state(), before);
}

TEST(ImportRefusals, ErrorsOfLineFilesComeInTheOrderOfTheFile)
{
    // a certificate not found stands where its ID stands, among the other faults of the rows
    ImportFolder f;
    writeBytes(f.file("base.csv"), kHeader + "1,ИВАНОВ,ИВАН,,,\n");
    writeBytes(f.file("dohod.csv"), "ID,KD,SD\n99,20A0,5\n1,20B0,5\n\"1\",2000,5\n98,2000,5\n1,2000,x\n97,2000,5\n");
    writeBytes(f.file("vychet.csv"), "KOD,ID,SUM\n01,96,4\n0X,1,4\n");
    const ToolRun r = f.import({f.file("base.csv"), f.file("dohod.csv"), f.file("vychet.csv")});
    EXPECT_EQ(r.code, 1) << r.err;
    const auto noCertificate = [](const std::string &where, const std::string &id) {
        return where + ", столбец ID: справки с ID " + id + " нет в base.csv: строку некуда отнести";
    };
    EXPECT_EQ(outputLines(r.err), (std::vector<std::string>{
                                       noCertificate("dohod.csv, строка 2", "99"),
                                       "dohod.csv, строка 2, столбец KD: «20A0»: знак «A» не допускается (только цифры)",
                                       "dohod.csv, строка 3, столбец KD: «20B0»: знак «B» не допускается (только цифры)",
                                       noCertificate("dohod.csv, строка 5", "98"),
                                       "dohod.csv, строка 6, столбец SD: «x» не число",
                                       noCertificate("dohod.csv, строка 7", "97"),
                                       noCertificate("vychet.csv, строка 2", "96"),
                                       "vychet.csv, строка 3, столбец KOD: «0X»: знак «X» не допускается (только цифры)",
                                       "Ошибок: 8. Ничего не добавлено.",
                                   }));
}

// A data folder for the submission file: the organisation and the marked individual of the
// example file, an unmarked certificate with lines of its own around it, and the fixed moment
// 15.03.2001 14:05:09.
#pragma once

#include "export/ByteSink.h"
#include "data/Codepage.h"
#include "Fixture.h"
#include "data/IniFile.h"
#include "export/SubmissionExport.h"

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace dv::test {

inline std::tm fixedMoment()
{
    std::tm t{};
    t.tm_year = 2001 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 15;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    return t;
}

inline Clock fixedClock()
{
    return [] { return fixedMoment(); };
}

/// Lines of a file in code page 866 as UTF-8 texts; a missing CR LF at the end of the bytes or
/// a lone LF shows as a line "<no CR LF>".
inline std::vector<std::string> fileLines(const std::string &cp866)
{
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < cp866.size()) {
        const size_t crlf = cp866.find("\r\n", from);
        const std::string line = cp866.substr(from, crlf == std::string::npos ? std::string::npos : crlf - from);
        if (crlf == std::string::npos || line.find('\n') != std::string::npos) {
            lines.push_back("<no CR LF>");
            break;
        }
        lines.push_back(cp::utf8From1251(cp::cp1251From866(line)));
        from = crlf + 2;
    }
    return lines;
}

/// UTF-8 lines to the bytes of the file: code page 866, CR LF after every line.
inline std::string fileBytes(const std::vector<std::string> &utf8Lines)
{
    std::string out;
    for (const std::string &l : utf8Lines)
        out += cp::cp866From1251(cp(l)) + "\r\n";
    return out;
}

class SubmissionFixture : public Fixture
{
public:
    /// The settings of the example's organisation (UTF-8); tests change single keys.
    static Settings exampleSettings()
    {
        return {
            {"Settings",
             {{"INN", "1234567890"}, {"Kod", "123456789"}, {"UL", "1"}, {"FL", "0"}, {"GNI", "6901"},
              {"Company", "ООО ВЕКТОР"}, {"FIO", "ИВАНОВА А.П."}, {"Phone", "223344"}, {"Year", "2000"},
              {"NFile", "3"}, {"NFileA", "1"}}},
            {"System", {{"Check", "0"}, {"Ank", "0"}}},
        };
    }

    /// The example's individual (UTF-8 values; "" leaves a field blank).
    static Fields exampleCertificate()
    {
        Fields f = {
            {"MARK", "Ц"}, {"NSPRAV", "5"}, {"DS", "20010315"}, {"INN", ""}, {"GNI", "6901"},
            {"LNAME", "ПЕТРОВ"}, {"FNAME", "ИВАН"}, {"SNAME", "СЕРГЕЕВИЧ"}, {"DOCUM", "21"},
            {"SERIA", "0501 123456"}, {"DR", "19600201"}, {"COUNTRY", ""}, {"INDEX", "171000"},
            {"REGION", "69"}, {"RAYON", ""}, {"GOROD", ""}, {"PUNKT", "СОСНОВКА С"},
            {"STREET", "ЛЕСНАЯ УЛ"}, {"DOM", "10"}, {"KORPUS", ""}, {"KVART", "5"}, {"STATUS", "1"},
            {"MESTO", "1"}, {"SOBCH", "12500.50"}, {"SOBL", "9400.50"}, {"SISCH", "1128"},
            {"SUD", "1128"},
        };
        for (int m = 1; m <= 12; ++m) {
            f["P" + std::to_string(m)] = "1";
            f["SD" + std::to_string(m)] = m < 12 ? "1000" : "1400.50";
        }
        return f;
    }

    /// The example file of one organisation and one individual without an INN, before the OEM
    /// conversion; the certificate number in ИдДок is padded to eight characters.
    static std::vector<std::string> exampleLines()
    {
        return {
            "ИдФайл:1234567890**12345678920010315140509",
            "ГНИ:6901",
            "ТипИнф:ДОХОД2000",
            "НаимОтпрЮЛ:ООО ВЕКТОР",
            "ФИООтпр:ИВАНОВА А.П.",
            "ТелОтпр:223344",
            "КолДок:1",
            "СлужИнф:\"Дорвеста 2.0\", Автор: Квельтор",
            "@@@",
            "ИдДок:1234567890**123456789200000000005",
            "ДатаДок:15.03.2001",
            "ГНИФЛ:6901",
            "ФИО:ПЕТРОВ,ИВАН,СЕРГЕЕВИЧ",
            "УдЛичн:21,0501 123456",
            "ДатаРожд:01.02.1960",
            "АдрМЖ:,171000,69,,,СОСНОВКА С,ЛЕСНАЯ УЛ,10,,5",
            "СтатусФЛ:1",
            "МестоДох:1",
            "ПериодДох:111111111111",
            "ДоходВид:1000,12000.00,0,0.00;2000,500.50,20,100.00",
            "ДоходМес:1000.00,1000.00,1000.00,1000.00,1000.00,1000.00,1000.00,1000.00,1000.00,1000.00,"
            "1000.00,1400.50",
            "Вычет:10,3000.00",
            "СГДСумм:12500.50",
            "ОблСумм:9400.50",
            "НИОблСумм:1128",
            "НУОблСумм:1128",
            "@@@",
            "===",
        };
    }

    /// Builds the example: an unmarked certificate before and after the marked one, each with
    /// lines of its own, and the marked one with its lines between blank slots.
    explicit SubmissionFixture(const Fields &changes = {}, const Settings &settingChanges = {})
    {
        const long long before = addCertificate({{"MARK", ""}, {"NSPRAV", "4"}, {"LNAME", "СИДОРОВ"}});
        addIncome(before, "9999", "777", "99", "1");
        addDeduction(before, "99", "55");

        Fields f = exampleCertificate();
        for (const auto &[k, v] : changes)
            f[k] = v;
        id = addCertificate(f);
        addIncome(id, "1000", "12000", "", "");
        addIncome(id, "", "", "", "");
        addIncome(id, "3000", "0", "30", "5");
        addIncome(id, "2000", "500.50", "20", "100");
        addDeduction(id, "", "");
        addDeduction(id, "10", "3000");
        addDeduction(id, "11", "0");

        const long long after = addCertificate({{"MARK", " "}, {"NSPRAV", "6"}, {"LNAME", "АНДРЕЕВ"}});
        addIncome(after, "8888", "1", "", "");

        Settings s = exampleSettings();
        for (const auto &[section, keys] : settingChanges)
            for (const auto &[k, v] : keys)
                s[section][k] = v;
        ini = writeSettings(s);
        db().TableBase.setIndexName("NSPRAV");
        db().TableBase.first();
        db().filterLines();
    }

    /// The file's bytes written into memory with the fixed moment.
    std::string bytes(int documents = 1)
    {
        StringSink sink;
        exportSubmissionBytes(db(), IniFile(ini), documents, sink, fixedClock());
        return sink.bytes();
    }

    long long id = 0;   ///< the marked certificate
    std::string ini;    ///< the settings file
};

} // namespace dv::test

// A data folder for the check: reference books with the codes the cases use, a certificate that
// passes every rule, settings that pass every rule, and the check run over them.
#pragma once

#include "check/CheckData.h"
#include "Fixture.h"
#include "data/IniFile.h"
#include "RecordingHost.h"

#include <ctime>
#include <string>
#include <vector>

namespace dv::test {

struct RefBooks
{
    bool cityKind = true;   ///< sadr.dbf holds "Г"
};

class CheckFixture : public Fixture
{
public:
    explicit CheckFixture(FixtureOptions options = {}, RefBooks books = {}) : Fixture(options)
    {
        Database &d = db();
        addRef(d.TableSDoc, "01", "Паспорт гражданина СССР");
        addRef(d.TableSDoc, "21", "Паспорт гражданина Российской Федерации");
        for (const char *code : {"02", "77", "78"})
            addRef(d.TableSReg, code, "Регион");
        for (const char *code : {"Р-Н", "УЛ", "С", "Д"})
            addRef(d.TableSAdr, code, "Элемент адреса");
        if (books.cityKind)
            addRef(d.TableSAdr, "Г", "Город");
        addRef(d.TableSDohod, "1010", "Вознаграждение по договору");
        addRef(d.TableSDohod, "2000", "Заработная плата");
        addRef(d.TableSSkid, "01", "Скидка");
        addRef(d.TableSVych, "01", "Вычет");
        addRef(d.TableSVych, "02", "Вычет на детей");
    }

    /// The fields of a marked certificate that passes every rule (no lines, all sums zero).
    static Fields validCertificate()
    {
        Fields f = {
            {"MARK", "Ц"}, {"NSPRAV", "1"}, {"DS", "20010115"}, {"INN", ""}, {"GNI", "0274"},
            {"LNAME", "ПЕТРОВ"}, {"FNAME", "ИВАН"}, {"SNAME", "СЕРГЕЕВИЧ"}, {"DOCUM", "01"},
            {"SERIA", "80 01 123456"}, {"DR", "19700101"}, {"COUNTRY", ""}, {"INDEX", "450000"},
            {"REGION", "02"}, {"RAYON", "ЛЕНИНСКИЙ Р-Н"}, {"GOROD", ""}, {"PUNKT", "ИВАНОВКА С"},
            {"STREET", "ЛЕСНАЯ УЛ"}, {"DOM", "1"}, {"KORPUS", ""}, {"KVART", "5"},
            {"STATUS", "1"}, {"MESTO", "1"}, {"SOBCH", "0"}, {"SOBL", "0"},
        };
        for (int i = 1; i <= 12; ++i)
            f["P" + std::to_string(i)] = "1";
        return f;
    }

    /// validCertificate() with some fields replaced.
    static Fields certificate(const Fields &changes)
    {
        Fields f = validCertificate();
        for (const auto &[k, v] : changes)
            f[k] = v;
        return f;
    }

    /// Settings of a legal-person agent that pass every settings rule.
    static Settings validSettings()
    {
        return {{"Settings",
                 {{"Year", "2000"}, {"INN", "0274000001"}, {"UL", "1"}, {"FL", "0"},
                  {"Company", "ООО РОМАШКА"}, {"Kod", "027401001"}, {"FIO", "ИВАНОВ И.И."},
                  {"GNI", "0274"}}},
                {"System", {{"Check", "1"}}}};
    }

    /// Writes the settings and runs the check.
    CheckResult run(const Settings &settings, bool forFile = false)
    {
        const IniFile ini(writeSettings(settings));
        return CheckData(db(), ini, forFile, host);
    }
    CheckResult run(bool forFile = false) { return run(validSettings(), forFile); }

    RecordingHost host;
};

/// The moment the tests write the submission file at (15 March 2001), so that its bytes repeat.
inline std::tm exportMoment()
{
    std::tm t{};
    t.tm_year = 101;
    t.tm_mon = 2;
    t.tm_mday = 15;
    return t;
}

/// The rule names of the findings, in order ("S1", "R21", ...).
inline std::vector<std::string> rulesOf(const CheckResult &r)
{
    std::vector<std::string> out;
    for (const Finding &f : r.findings)
        out.push_back(f.rule);
    return out;
}

/// The lines of the findings in UTF-8.
inline std::vector<std::string> linesOf(const CheckResult &r)
{
    std::vector<std::string> out;
    for (const Finding &f : r.findings)
        out.push_back(utf8(f.line));
    return out;
}

/// Rule, item and line of each finding, for comparisons that print both sides.
inline std::vector<std::string> described(const std::vector<Finding> &findings)
{
    std::vector<std::string> out;
    for (const Finding &f : findings)
        out.push_back(f.rule + " #" + std::to_string(f.item) + " " + utf8(f.line));
    return out;
}

} // namespace dv::test

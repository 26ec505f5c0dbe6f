// Whatever makes the submission file refuse a marked certificate, or cut a value, is a finding of
// the check, naming the certificate and the field; a folder the check passes is written.
#include "CheckFixture.h"

#include "export/ByteSink.h"
#include "export/ExportError.h"
#include "export/SubmissionExport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>

using namespace dv;
using namespace dv::test;

namespace {

/// A text with a line break, as wide as the field takes ("A\nB", or "A\n" in two characters).
std::string withLineBreak(const Field &f)
{
    return f.def().length >= 3 ? "A\nB" : "A\n";
}

enum class FileDoes { Write, Refuse, Cut };

struct Case
{
    const char *name;
    /// Changes the folder (its one certificate, current after the call) or the settings.
    std::function<void(CheckFixture &, Settings &)> change;
    const char *rule;    ///< the finding expected, "" for none
    const char *field;   ///< the field it names
    FileDoes file;
};

/// A certificate that passes every rule with an income and a deduction line the file writes,
/// and settings that pass, with the personal data written for every individual (Ank).
struct Folder
{
    CheckFixture fx;
    Settings settings = CheckFixture::validSettings();
    long long id = 0;

    Folder()
    {
        id = fx.addCertificate(CheckFixture::certificate({{"SOBCH", "1000"}, {"SOBL", "1000"}, {"SISCH", "130"},
                                                           {"SUD", "130"}, {"SD1", "990"}, {"NAIM", "КВАРТИРА"}}));
        fx.addIncome(id, "2000", "1000", "01", "10");
        fx.addDeduction(id, "01", "400");
        settings["System"]["Ank"] = "1";
        fx.db().filterLines();   // the line tables show this certificate's lines
    }

    /// The file's bytes, or the text of the error that refused it.
    std::string write(bool &refused)
    {
        const IniFile ini(fx.writeSettings(settings));
        StringSink sink;
        refused = false;
        try {
            exportSubmissionBytes(fx.db(), ini, 1, sink, exportMoment);
        } catch (const ExportError &e) {
            refused = true;
            return e.what();
        }
        return sink.bytes();
    }
};

void setText(Table &t, const char *field, const std::string &value)
{
    t.edit();
    t.fieldByName(field).setAsString(dv::test::cp(value));
    t.post();
}

/// A line break in each text field the file writes, in the certificate and in its lines.
void breakLine(Table &t, const char *field)
{
    t.first();
    setText(t, field, withLineBreak(t.fieldByName(field)));
}

const std::string kLong(3000, 'W');

} // namespace

TEST(CheckAgreesWithFile, EveryRefusalOfTheFileIsAFinding)
{
    std::vector<Case> cases = {
        {"clean folder", [](CheckFixture &, Settings &) {}, "", "", FileDoes::Write},
        {"income code", [](CheckFixture &fx, Settings &) { breakLine(fx.db().TableDohod, "KD"); }, "R42", "KD",
         FileDoes::Refuse},
        {"discount code", [](CheckFixture &fx, Settings &) { breakLine(fx.db().TableDohod, "KS"); }, "R42", "KS",
         FileDoes::Refuse},
        {"deduction code", [](CheckFixture &fx, Settings &) { breakLine(fx.db().TableVychet, "KOD"); }, "R43", "KOD",
         FileDoes::Refuse},
        {"company name longer than the reader gives",
         [](CheckFixture &, Settings &s) { s["Settings"]["Company"] = kLong; }, "S13", "Company", FileDoes::Cut},
        {"sender's name longer than the reader gives",
         [](CheckFixture &, Settings &s) { s["Settings"]["FIO"] = kLong; }, "S13", "FIO", FileDoes::Cut},
        {"agent's surname of an individual agent",
         [](CheckFixture &, Settings &s) {
             s["Settings"]["UL"] = "0";
             s["Settings"]["FL"] = "1";
             s["Settings"]["INN"] = "027400000001";
             s["Settings"]["LName"] = kLong;
             s["Settings"]["FName"] = "ИВАН";
         },
         "S13", "LName", FileDoes::Cut},
        {"a long surname the organisation's file does not write",
         [](CheckFixture &, Settings &s) { s["Settings"]["LName"] = kLong; }, "", "", FileDoes::Write},
        {"INN of the agent with letters",
         [](CheckFixture &, Settings &s) { s["Settings"]["INN"] = "02740000AB"; }, "S14", "", FileDoes::Refuse},
    };
    for (const char *field : {"INN", "GNI", "LNAME", "FNAME", "SNAME", "DOCUM", "SERIA", "COUNTRY", "INDEX",
                              "REGION", "RAYON", "GOROD", "PUNKT", "STREET", "DOM", "KORPUS", "KVART", "NAIM"})
        cases.push_back({field, [field](CheckFixture &fx, Settings &) { breakLine(fx.db().TableBase, field); },
                         "R41", field, FileDoes::Refuse});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        c.change(folder.fx, folder.settings);
        const CheckResult check = folder.fx.run(folder.settings, true);
        bool found = false;
        for (const Finding &f : check.findings)
            found = found || (f.rule == c.rule && f.field == c.field);
        const bool expected = *c.rule != '\0';
        EXPECT_EQ(found, expected) << ::testing::PrintToString(linesOf(check));
        EXPECT_EQ(check.passed, !expected) << ::testing::PrintToString(linesOf(check));
        for (const Finding &f : check.findings) {
            // One line each in the list, also when the name holds the line break.
            EXPECT_EQ(f.line.find_first_of("\r\n"), std::string::npos) << utf8(f.line);
            if (f.rule == "R41" || f.rule == "R42" || f.rule == "R43")
                EXPECT_EQ(f.id, folder.id);
        }

        bool refused = false;
        const std::string file = folder.write(refused);
        EXPECT_EQ(refused, c.file == FileDoes::Refuse) << file;
        if (c.file == FileDoes::Cut)
            EXPECT_EQ(file.find(kLong), std::string::npos) << "the value went into the file whole";
    }
}

TEST(CheckAgreesWithFile, FindingsNameTheFieldAsTheWindowsDo)
{
    Folder folder;
    folder.fx.db().TableBase.first();
    setText(folder.fx.db().TableBase, "SERIA", "80 01\r\n123456");
    setText(folder.fx.db().TableBase, "LNAME", "ПЕТ\nРОВ");
    folder.fx.db().TableVychet.first();
    setText(folder.fx.db().TableVychet, "KOD", "0\r");
    folder.settings["Settings"]["Company"] = kLong;
    const CheckResult check = folder.fx.run(folder.settings);
    EXPECT_EQ(linesOf(check),
              (std::vector<std::string>{
                  "- ОСНОВНЫЕ НАСТРОЙКИ: значение реквизита \"Наименование предприятия, организации\" не должно быть "
                  "длиннее 2047 символов",
                  "- ПЕТ РОВ ИВАН СЕРГЕЕВИЧ: значение реквизита \"Код вычета\" не найдено в справочнике вычетов",
                  "- ПЕТ РОВ ИВАН СЕРГЕЕВИЧ: значение реквизита \"Код вычета\" содержит перевод строки",
                  "- ПЕТ РОВ ИВАН СЕРГЕЕВИЧ: значение реквизита \"Фамилия\" содержит перевод строки",
                  "- ПЕТ РОВ ИВАН СЕРГЕЕВИЧ: значение реквизита \"Серия, номер документа\" содержит перевод строки",
              }));
    ASSERT_EQ(check.findings.size(), 5u);
    EXPECT_EQ(check.findings[2].item, 0);   // the first deduction line
}

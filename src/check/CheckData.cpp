// The data check: the settings rules once, the individual rules for every marked certificate.
#include "CheckData.h"

#include "CheckRules.h"
#include "CertificateLines.h"
#include "CommandHost.h"
#include "Database.h"
#include "Format.h"
#include "IniFile.h"
#include "ReferenceLookup.h"

#include <array>
#include <cmath>
#include <memory>

namespace dv {

namespace {

const std::string kMark = "\xD6";                 // "Ц"
const std::string kMoscow = "\xCC\xCE\xD1\xCA\xC2\xC0 \xC3";  // "МОСКВА Г"
const std::string kPetersburg =                   // "САНКТ-ПЕТЕРБУРГ Г"
    "\xD1\xC0\xCD\xCA\xD2-\xCF\xC5\xD2\xC5\xD0\xC1\xD3\xD0\xC3 \xC3";
const std::string kStatusText = "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 \xE4\xE0\xED\xED\xFB\xF5 . . .";  // "Проверка данных . . ."

/// The general settings the rules need, read once per check.
struct Settings
{
    std::string year, inn, company, kod, lname, fname, fio, gni;
    bool ul = true;
    bool fl = false;
    bool check = true;

    explicit Settings(const IniFile &ini)
    {
        const std::string s = "Settings";
        year = ini.readString(s, "Year", "");
        inn = ini.readString(s, "INN", "");
        ul = ini.readBool(s, "UL", true);
        fl = ini.readBool(s, "FL", false);
        company = ini.readString(s, "Company", "");
        kod = ini.readString(s, "Kod", "");
        lname = ini.readString(s, "LName", "");
        fname = ini.readString(s, "FName", "");
        fio = ini.readString(s, "FIO", "");
        gni = ini.readString(s, "GNI", "");
        check = ini.readBool("System", "Check", true);
    }
};

void checkSettings(const Settings &s, std::vector<Finding> &out)
{
    auto rule = [&out](bool fires, Rule r) {
        if (fires)
            out.push_back({ruleName(r), 0, ruleText(r)});
    };
    rule(IsBlank(s.year), Rule::S1);
    rule(s.year.size() != 4, Rule::S2);
    rule(IsBlank(s.inn), Rule::S3);
    rule(s.ul && s.inn.size() != 10, Rule::S4);
    rule(s.fl && s.inn.size() != 12, Rule::S5);
    rule(s.ul && IsBlank(s.company), Rule::S6);
    rule(s.ul && IsBlank(s.kod), Rule::S7);
    rule(s.ul && s.kod.size() != 9, Rule::S8);
    rule(s.fl && IsBlank(s.lname), Rule::S9);
    rule(s.fl && IsBlank(s.fname), Rule::S10);
    rule(IsBlank(s.fio), Rule::S11);
    rule(IsBlank(s.gni), Rule::S12);
}

/// The fields of the three tables the rules read, looked up once per check.
struct BaseFields
{
    Field *id, *mark, *nsprav, *ds, *inn, *gni, *fname, *sname, *lname, *docum, *seria, *dr,
        *country, *region, *rayon, *gorod, *punkt, *street, *dom, *korpus, *kvart, *status, *mesto,
        *sobch, *sobl, *sisch, *sud, *kobch, *kobl, *kisch, *kud, *mobch, *mobl, *misch, *mud;
    std::array<Field *, 12> p, sd;

    explicit BaseFields(Table &t)
    {
        auto f = [&t](const char *name) { return &t.fieldByName(name); };
        id = f("ID"); mark = f("MARK"); nsprav = f("NSPRAV"); ds = f("DS"); inn = f("INN");
        gni = f("GNI"); fname = f("FNAME"); sname = f("SNAME"); lname = f("LNAME");
        docum = f("DOCUM"); seria = f("SERIA"); dr = f("DR"); country = f("COUNTRY");
        region = f("REGION"); rayon = f("RAYON"); gorod = f("GOROD"); punkt = f("PUNKT");
        street = f("STREET"); dom = f("DOM"); korpus = f("KORPUS"); kvart = f("KVART");
        status = f("STATUS"); mesto = f("MESTO");
        sobch = f("SOBCH"); sobl = f("SOBL"); sisch = f("SISCH"); sud = f("SUD");
        kobch = f("KOBCH"); kobl = f("KOBL"); kisch = f("KISCH"); kud = f("KUD");
        mobch = f("MOBCH"); mobl = f("MOBL"); misch = f("MISCH"); mud = f("MUD");
        for (int i = 0; i < 12; ++i) {
            p[i] = f(("P" + std::to_string(i + 1)).c_str());
            sd[i] = f(("SD" + std::to_string(i + 1)).c_str());
        }
    }
};

/// Switches a table's notifications off for the check and back on at its end.
class QuietTable
{
public:
    explicit QuietTable(Table &t) : m_table(t) { m_table.disableControls(); }
    ~QuietTable() { m_table.enableControls(); }
    QuietTable(const QuietTable &) = delete;
    QuietTable &operator=(const QuietTable &) = delete;

private:
    Table &m_table;
};

/// The individual rules R1..R40 over one marked certificate at a time.
class IndividualRules
{
public:
    IndividualRules(Database &db, std::vector<Finding> &out)
        : m_out(out), m_base(db.TableBase),
          m_income(db.TableDohod), m_deductions(db.TableVychet),
          m_kd(m_income.field("KD")), m_sd(m_income.field("SD")), m_ks(m_income.field("KS")),
          m_ss(m_income.field("SS")), m_vkod(m_deductions.field("KOD")), m_vsum(m_deductions.field("SUM")),
          m_sdoc(db.TableSDoc), m_sreg(db.TableSReg), m_sadr(db.TableSAdr),
          m_sdohod(db.TableSDohod), m_sskid(db.TableSSkid), m_svych(db.TableSVych)
    {
    }

    /// Runs the rules on the current row of the certificates table.
    void run(long long id)
    {
        const BaseFields &b = m_base;
        m_id = id;
        m_prefixBuilt = false;

        rule(b.nsprav->asFloat() <= 0, Rule::R1);
        rule(IsBlank(b.lname->asString()), Rule::R2);
        rule(IsBlank(b.fname->asString()), Rule::R3);

        const bool noInn = IsBlank(b.inn->asString());
        rule(!noInn && IsBlank(b.gni->asString()), Rule::R4);
        if (noInn) {
            const std::string docum = b.docum->asString();
            rule(IsBlank(docum), Rule::R5);
            rule(!IsBlank(docum) && !m_sdoc.find(docum), Rule::R6);
            rule(IsBlank(b.seria->asString()), Rule::R7);
            rule(b.dr->isNull(), Rule::R8);
            if (IsBlank(b.country->asString()))
                addressRules();
        }
        rule(b.status->isNull(), Rule::R18);
        rule(b.mesto->isNull(), Rule::R19);
        bool anyMonth = false;
        for (Field *p : b.p)
            anyMonth = anyMonth || p->asBoolean();
        rule(!anyMonth, Rule::R20);

        double income = 0, discount = 0;
        incomeLines(income, discount);

        // A month flag without a value counts as false here, as it does for R20: an amount in
        // such a month is reported like one in a month that is not ticked.
        double monthly = 0;
        for (int i = 0; i < 12; ++i) {
            const Field *amount = b.sd[i];
            const bool hasAmount = !amount->isNull();
            const double value = hasAmount ? amount->asFloat() : 0.0;
            m_item = i;
            rule(!b.p[i]->asBoolean() && hasAmount && value != 0, Rule::R28);
            monthly += value;
        }
        m_item = -1;
        rule(RoundDec(monthly, 2) != RoundDec(income - discount, 2), Rule::R29);

        deductionLines();

        const double total = b.sobch->asFloat() + b.kobch->asFloat() + b.mobch->asFloat();
        rule(RoundDec(total, 2) != RoundDec(income, 2), Rule::R33);
        rule(b.sobl->asFloat() > 0 && b.sisch->isNull(), Rule::R34);
        rule(b.sobl->asFloat() > 0 && b.sud->isNull(), Rule::R35);
        rule(b.kobl->asFloat() > 0 && b.kisch->isNull(), Rule::R36);
        rule(b.kobl->asFloat() > 0 && b.kud->isNull(), Rule::R37);
        rule(b.mobl->asFloat() > 0 && b.misch->isNull(), Rule::R38);
        rule(b.mobl->asFloat() > 0 && b.mud->isNull(), Rule::R39);
        rule(b.ds->isNull(), Rule::R40);
    }

private:
    std::vector<Finding> &m_out;
    BaseFields m_base;
    CertificateLines m_income, m_deductions;
    int m_kd, m_sd, m_ks, m_ss, m_vkod, m_vsum;
    ReferenceLookup m_sdoc, m_sreg, m_sadr, m_sdohod, m_sskid, m_svych;
    long long m_id = 0;
    int m_item = -1;        ///< the line or month the rules are looking at, -1 for the row itself
    std::string m_prefix;
    bool m_prefixBuilt = false;

    void rule(bool fires, Rule r)
    {
        if (!fires)
            return;
        if (!m_prefixBuilt) {
            m_prefix = "- " + m_base.lname->asString() + " " + m_base.fname->asString() + " "
                + m_base.sname->asString();
            m_prefixBuilt = true;
        }
        m_out.push_back({ruleName(r), m_id, m_prefix + ruleText(r), m_item});
    }

    /// R9..R17: only for an individual with neither a taxpayer number nor a country.
    void addressRules()
    {
        const BaseFields &b = m_base;
        const std::string region = b.region->asString();
        rule(!IsBlank(region) && !m_sreg.find(region), Rule::R9);
        const std::string gorod = b.gorod->asString();
        addressElement(b.rayon->asString(), Rule::R10);
        addressElement(gorod, Rule::R11);
        addressElement(b.punkt->asString(), Rule::R12);
        addressElement(b.street->asString(), Rule::R13);
        rule(gorod == kMoscow, Rule::R14);
        rule(gorod == kPetersburg, Rule::R15);
        const bool noDom = IsBlank(b.dom->asString());
        rule(!IsBlank(b.korpus->asString()) && noDom, Rule::R16);
        rule(!IsBlank(b.kvart->asString()) && noDom, Rule::R17);
    }

    /// An address element ends with the code of its kind ("ЛЕНИНСКИЙ Р-Н"); one word is looked up whole.
    void addressElement(const std::string &text, Rule r)
    {
        rule(!IsBlank(text) && !m_sadr.find(LastWord(text)), r);
    }

    /// R21..R27 on each income line in stored order, then the line's amounts join the totals.
    void incomeLines(double &income, double &discount)
    {
        const CertificateLines &t = m_income;
        m_item = 0;
        for (const uint32_t line : m_income.of(m_id)) {
            const std::string kd = t.text(line, m_kd);
            const std::string ks = t.text(line, m_ks);
            const double sd = t.number(line, m_sd);
            const double ss = t.number(line, m_ss);
            const bool hasKd = !IsBlank(kd);
            const bool hasKs = !IsBlank(ks);
            rule(hasKd && !m_sdohod.find(kd), Rule::R21);
            rule(hasKs && !m_sskid.find(ks), Rule::R22);
            rule(hasKd && sd == 0, Rule::R23);
            rule(!hasKd && sd != 0, Rule::R24);
            rule(hasKs && ss == 0, Rule::R25);
            rule(!hasKs && ss != 0, Rule::R26);
            rule(sd < ss, Rule::R27);
            income += sd;
            discount += ss;
            ++m_item;
        }
        m_item = -1;
    }

    /// R30..R32 on each deduction line in stored order.
    void deductionLines()
    {
        const CertificateLines &t = m_deductions;
        m_item = 0;
        for (const uint32_t line : m_deductions.of(m_id)) {
            const std::string kod = t.text(line, m_vkod);
            const double sum = t.number(line, m_vsum);
            const bool hasKod = !IsBlank(kod);
            rule(hasKod && !m_svych.find(kod), Rule::R30);
            rule(hasKod && sum == 0, Rule::R31);
            rule(!hasKod && sum != 0, Rule::R32);
            ++m_item;
        }
        m_item = -1;
    }
};

/// Restricts a line table to one certificate; the filter stays switched on.
void restrictLines(Table &lines, long long certificate)
{
    const std::string filter = Database::idFilter(certificate);
    if (lines.filter() != filter)
        lines.setFilter(filter);
    if (!lines.filtered())
        lines.setFiltered(true);
}

} // namespace

CheckResult CheckData(Database &db, const IniFile &ini, bool forFile, CommandHost &host)
{
    WaitScope wait(host);
    StatusScope status(host, kStatusText);
    CheckResult result;
    // A row being edited anywhere is posted first, so that the check sees what the user sees.
    for (Table *t : db.all())
        if (t->isEditing())
            t->checkBrowseMode();

    const Settings settings(ini);
    const bool rulesApply = !forFile || settings.check;
    if (rulesApply)
        checkSettings(settings, result.findings);

    Table &base = db.TableBase;
    QuietTable quietBase(base);
    QuietTable quietDohod(db.TableDohod);
    QuietTable quietVychet(db.TableVychet);
    ReferenceScope references({&db.TableSDoc, &db.TableSSkid, &db.TableSVych, &db.TableSDohod,
                               &db.TableSReg, &db.TableSAdr});

    Field &mark = base.fieldByName("MARK");
    Field &id = base.fieldByName("ID");
    std::unique_ptr<IndividualRules> rules;
    if (rulesApply)
        rules = std::make_unique<IndividualRules>(db, result.findings);

    std::optional<long long> lastChecked;
    for (base.first(); !base.isEmpty() && !base.eof(); base.next()) {
        if (mark.asString() != kMark)
            continue;
        ++result.marked;
        if (!rules)
            continue;
        lastChecked = std::llround(id.asFloat());
        rules->run(*lastChecked);   // the lines are read by record, the line tables stay as they are
    }
    // ...and are left showing the lines of the last certificate checked, as a walk with their
    // filters would have left them.
    if (lastChecked) {
        restrictLines(db.TableDohod, *lastChecked);
        restrictLines(db.TableVychet, *lastChecked);
    }

    result.passed = result.findings.empty();
    return result;
}

std::optional<std::vector<Finding>> CheckCertificate(Database &db)
{
    std::vector<Finding> findings;
    Table &base = db.TableBase;
    if (!base.isOpen() || !base.currentRecord())
        return findings;
    const Table *const walked[] = {&db.TableDohod, &db.TableVychet, &db.TableSDoc, &db.TableSSkid,
                                   &db.TableSVych, &db.TableSDohod, &db.TableSReg, &db.TableSAdr};
    for (const Table *t : walked)
        if (t->isEditing())
            return std::nullopt;
    ReferenceScope references({&db.TableSDoc, &db.TableSSkid, &db.TableSVych, &db.TableSDohod,
                               &db.TableSReg, &db.TableSAdr});
    IndividualRules rules(db, findings);
    rules.run(std::llround(base.fieldByName("ID").asFloat()));
    return findings;
}

} // namespace dv

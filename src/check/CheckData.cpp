// The data check: the settings rules once, the individual rules for every marked certificate.
#include "check/CheckData.h"

#include "check/CheckRules.h"
#include "certificate/CertificateValues.h"
#include "certificate/MarkedRows.h"
#include "certificate/MarkedWork.h"
#include "data/CertificateLines.h"
#include "data/CommandHost.h"
#include "data/Database.h"
#include "certificate/FilledLines.h"
#include "certificate/ValueText.h"
#include "data/IniFile.h"
#include "data/KeptView.h"
#include "data/OrderedBatches.h"
#include "data/RecordReader.h"
#include "check/ReferenceLookup.h"
#include "check/RuleTargets.h"
#include "data/Codepage.h"

#include <array>
#include <atomic>
#include <cstring>
#include <cmath>
#include <memory>
#include <mutex>
#include <string_view>

namespace dv {

namespace {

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
        // The keys the submission file writes, in the order of its lines, where the settings
        // reader hands out less than the file holds.
        const bool phone = !IsBlank(ini.readString(s, "Phone", ""));
        const std::pair<const char *, bool> written[] = {
            {"INN", true},     {"Kod", ul},    {"GNI", true},   {"Company", ul}, {"LName", !ul},
            {"FName", !ul},    {"SName", !ul}, {"FIO", true},   {"Phone", phone}, {"Year", true},
        };
        for (const auto &[key, used] : written)
            if (used && ini.valueCut(s, key))
                cutKeys.push_back(key);
    }
    std::vector<std::string> cutKeys;
};

bool holdsLineBreak(std::string_view s)
{
    // The codes of the lines are a few bytes: looked at in place rather than by two calls.
    if (s.size() <= 16) {
        bool found = false;
        for (const char c : s)
            found |= c == '\n' || c == '\r';
        return found;
    }
    return std::memchr(s.data(), '\n', s.size()) || std::memchr(s.data(), '\r', s.size());
}

/// Whether two sums differ at two decimals; the same double needs no rounding to tell.
bool differInCents(double a, double b)
{
    return !(a == b) && RoundDec(a, 2) != RoundDec(b, 2);
}

/// The text of a rule that names its field (S13, R41..R43).
std::string namedFieldText(Rule r, const std::string &field)
{
    const char *caption = fieldCaption(r, field);
    return ruleText(r, caption ? cp::cp1251FromUtf8Lossy(caption) : field);
}

void checkSettings(const Settings &s, std::vector<Finding> &out)
{
    auto rule = [&out](bool fires, Rule r) {
        if (fires)
            out.push_back({ruleName(r), 0, ruleText(r), -1, {}});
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
    for (const std::string &key : s.cutKeys)
        out.push_back({ruleName(Rule::S13), 0, namedFieldText(Rule::S13, key), -1, key});
    // The file is named from the INN.
    rule(!IsBlank(s.inn) && s.inn.find_first_not_of("0123456789") != std::string::npos, Rule::S14);
}

/// The fields of the certificates table the rules read, looked up once per check.
struct BaseFields
{
    int id, mark, nsprav, ds, inn, gni, fname, sname, lname, docum, seria, dr, country, region, rayon,
        gorod, punkt, street, dom, korpus, kvart, status, mesto, sobch, sobl, sisch, sud, kobch, kobl,
        kisch, kud, mobch, mobl, misch, mud;
    std::array<int, 12> p, sd;
    /// The text fields the submission file writes, in the order of its lines.
    static constexpr std::array<const char *, 18> kFileTexts = {
        "INN", "GNI", "LNAME", "FNAME", "SNAME", "DOCUM", "SERIA", "COUNTRY", "INDEX",
        "REGION", "RAYON", "GOROD", "PUNKT", "STREET", "DOM", "KORPUS", "KVART", "NAIM"};
    std::array<int, kFileTexts.size()> fileTexts;
    int recordLength;

    explicit BaseFields(Table &t)
    {
        auto f = [&t](const char *name) { return t.fieldByName(name).index(); };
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
            p[size_t(i)] = f(("P" + std::to_string(i + 1)).c_str());
            sd[size_t(i)] = f(("SD" + std::to_string(i + 1)).c_str());
        }
        for (size_t i = 0; i < kFileTexts.size(); ++i)
            fileTexts[i] = f(kFileTexts[i]);
        recordLength = t.recordLength();
    }
};

/// The reference books as they are shown, kept for the length of a check (a book found back on
/// its order and row at the end tells its controls nothing); meanwhile each is on its "KOD" tag,
/// which the look-ups search.
struct BooksByCode
{
    explicit BooksByCode(Database &db)
        : kept({{&db.TableSDoc}, {&db.TableSSkid}, {&db.TableSVych}, {&db.TableSDohod}, {&db.TableSReg},
                {&db.TableSAdr}})
    {
        kept.resumeUnchangedQuietly();
        for (Table *t : {&db.TableSDoc, &db.TableSSkid, &db.TableSVych, &db.TableSDohod, &db.TableSReg,
                         &db.TableSAdr})
            if (t->indexName() != "KOD")
                t->setIndexName("KOD");
    }
    KeptView kept;
};

/// What the rules of one check share, whichever thread runs them: the fields, the lines of the
/// certificates and the reference books. Reading it changes nothing but the books' kept answers.
struct RuleSources
{
    explicit RuleSources(Database &db)
        : base(db.TableBase), baseFields(db.TableBase), income(db.TableDohod), deductions(db.TableVychet),
          values(db.TableBase, income, deductions), sdoc(db.TableSDoc), sreg(db.TableSReg), sadr(db.TableSAdr), sdohod(db.TableSDohod),
          sskid(db.TableSSkid), svych(db.TableSVych)
    {
    }
    RecordReader base;
    BaseFields baseFields;
    CertificateLines income, deductions;
    CertificateValueReader values;
    ReferenceBook sdoc, sreg, sadr, sdohod, sskid, svych;
};

/// The individual rules R1..R43 over one marked certificate at a time, on one thread.
class IndividualRules
{
public:
    explicit IndividualRules(RuleSources &s)
        : m_s(s), m_b(s.baseFields), m_sdoc(s.sdoc), m_sreg(s.sreg), m_sadr(s.sadr), m_sdohod(s.sdohod),
          m_sskid(s.sskid), m_svych(s.svych)
    {
    }

    /// Runs the rules on the certificate whose record bytes are given, its ID id; the findings
    /// are added to out. Its lines come from the gathered ranges when gathered is true. What
    /// they read of its amounts and lines stays in values() until the next run.
    void run(const char *record, long long id, bool gathered, std::vector<Finding> &out)
    {
        const BaseFields &b = m_b;
        const RecordReader &r = m_s.base;
        m_record = record;
        m_out = &out;
        m_id = id;
        m_prefixBuilt = false;

        rule(r.number(record, b.nsprav) <= 0, Rule::R1);
        rule(IsBlank(r.text(record, b.lname)), Rule::R2);
        rule(IsBlank(r.text(record, b.fname)), Rule::R3);

        const bool noInn = IsBlank(r.text(record, b.inn));
        rule(!noInn && IsBlank(r.text(record, b.gni)), Rule::R4);
        if (noInn) {
            const std::string_view docum = r.text(record, b.docum);
            rule(IsBlank(docum), Rule::R5);
            rule(!IsBlank(docum) && !m_sdoc.find(docum), Rule::R6);
            rule(IsBlank(r.text(record, b.seria)), Rule::R7);
            rule(r.isNull(record, b.dr), Rule::R8);
            if (IsBlank(r.text(record, b.country)))
                addressRules();
        }
        rule(r.isNull(record, b.status), Rule::R18);
        rule(r.isNull(record, b.mesto), Rule::R19);
        bool anyMonth = false;
        for (const int p : b.p)
            anyMonth = anyMonth || r.boolean(record, p);
        rule(!anyMonth, Rule::R20);

        m_s.values.read(record, id, gathered, m_hints, m_values);
        double income = 0, discount = 0;
        incomeLines(income, discount);

        // A month flag without a value counts as false here, as it does for R20: an amount in
        // such a month is reported like one in a month that is not ticked.
        double monthly = 0;
        for (int i = 0; i < 12; ++i) {
            const int amount = b.sd[size_t(i)];
            const StoredAmount &stored = m_values.months[size_t(i)];
            const bool hasAmount = stored.canonical || !r.isNull(record, amount);
            const double value = stored.canonical ? stored.value : hasAmount ? r.number(record, amount) : 0.0;
            m_item = i;
            rule(!r.boolean(record, b.p[size_t(i)]) && hasAmount && value != 0, Rule::R28);
            monthly += value;
        }
        m_item = -1;
        rule(differInCents(monthly, income - discount), Rule::R29);

        deductionLines();

        const auto isNull = [&](int f) { return r.isNull(record, f); };
        // The total (0) or taxable (1) amount of group g: S, K, M.
        const auto group = [&](size_t g, size_t part) {
            const StoredAmount &a = m_values.groups[g][part];
            return a.canonical ? a.value : r.number(record, m_s.values.fields().groups[g][part]);
        };
        const double total = group(0, 0) + group(1, 0) + group(2, 0);
        rule(differInCents(total, income), Rule::R33);
        const double sobl = group(0, 1), kobl = group(1, 1), mobl = group(2, 1);
        rule(sobl > 0 && isNull(b.sisch), Rule::R34);
        rule(sobl > 0 && isNull(b.sud), Rule::R35);
        rule(kobl > 0 && isNull(b.kisch), Rule::R36);
        rule(kobl > 0 && isNull(b.kud), Rule::R37);
        rule(mobl > 0 && isNull(b.misch), Rule::R38);
        rule(mobl > 0 && isNull(b.mud), Rule::R39);
        rule(isNull(b.ds), Rule::R40);

        // A line break in a text the file writes would split its line: the file refuses it, so
        // the check finds it, whatever else decides whether the file writes the field.
        if (holdsLineBreak({record, size_t(b.recordLength)}))   // seldom: then which field
            for (size_t i = 0; i < b.fileTexts.size(); ++i)
                if (holdsLineBreak(r.text(record, b.fileTexts[i])))
                    rule(true, Rule::R41, BaseFields::kFileTexts[i]);
    }

    const CertificateValues &values() const { return m_values; }

private:
    RuleSources &m_s;
    const BaseFields &m_b;
    ReferenceLookup m_sdoc, m_sreg, m_sadr, m_sdohod, m_sskid, m_svych;
    CertificateValueReader::Hints m_hints;
    CertificateValues m_values;
    const char *m_record = nullptr;
    std::vector<Finding> *m_out = nullptr;
    long long m_id = 0;
    int m_item = -1;        ///< the line or month the rules are looking at, -1 for the row itself
    std::string m_prefix;
    bool m_prefixBuilt = false;

    /// field: for the rules that name the field in their text (R41..R43).
    void rule(bool fires, Rule r, const char *field = nullptr)
    {
        if (fires) [[unlikely]]
            fired(r, field);
    }

    [[gnu::noinline]] void fired(Rule r, const char *field)
    {
        if (!m_prefixBuilt) {
            const RecordReader &f = m_s.base;
            m_prefix = "- ";
            m_prefix += f.text(m_record, m_b.lname);
            m_prefix += ' ';
            m_prefix += f.text(m_record, m_b.fname);
            m_prefix += ' ';
            m_prefix += f.text(m_record, m_b.sname);
            // A line break in a name would split the finding's line in the list.
            for (char &c : m_prefix)
                if (c == '\r' || c == '\n')
                    c = ' ';
            m_prefixBuilt = true;
        }
        if (field)
            m_out->push_back({ruleName(r), m_id, m_prefix + namedFieldText(r, field), m_item, field});
        else
            m_out->push_back({ruleName(r), m_id, m_prefix + ruleText(r), m_item, {}});
    }

    std::string_view text(int field) const { return m_s.base.text(m_record, field); }

    /// R9..R17: only for an individual with neither a taxpayer number nor a country.
    void addressRules()
    {
        const BaseFields &b = m_b;
        const std::string_view region = text(b.region);
        rule(!IsBlank(region) && !m_sreg.find(region), Rule::R9);
        const std::string_view gorod = text(b.gorod);
        addressElement(text(b.rayon), Rule::R10);
        addressElement(gorod, Rule::R11);
        addressElement(text(b.punkt), Rule::R12);
        addressElement(text(b.street), Rule::R13);
        rule(gorod == kMoscow, Rule::R14);
        rule(gorod == kPetersburg, Rule::R15);
        const bool noDom = IsBlank(text(b.dom));
        rule(!IsBlank(text(b.korpus)) && noDom, Rule::R16);
        rule(!IsBlank(text(b.kvart)) && noDom, Rule::R17);
    }

    /// An address element ends with the code of its kind ("ЛЕНИНСКИЙ Р-Н"); one word is looked up whole.
    void addressElement(std::string_view text, Rule r)
    {
        rule(!IsBlank(text) && !m_sadr.find(LastWordView(text)), r);
    }

    /// The amount of a line: its stored value, or the field read the long way.
    static double amount(const StoredAmount &a, const RecordReader &f, const char *line, int field)
    {
        return a.canonical ? a.value : f.number(line, field);
    }

    /// R21..R27 on each income line in stored order, then the line's amounts join the totals.
    void incomeLines(double &income, double &discount)
    {
        const CertificateValueReader &reader = m_s.values;
        const RecordReader &f = reader.incomeFields();
        m_item = 0;
        for (const IncomeLineValues &l : m_values.income) {
            const std::string_view kd = l.kd;
            const std::string_view ks = l.ks;
            const double sd = amount(l.sd, f, l.record, reader.fields().sd);
            const double ss = amount(l.ss, f, l.record, reader.fields().ss);
            const bool hasKd = !IsBlank(kd);
            const bool hasKs = !IsBlank(ks);
            rule(hasKd && !m_sdohod.find(kd), Rule::R21);
            rule(hasKs && !m_sskid.find(ks), Rule::R22);
            rule(hasKd && sd == 0, Rule::R23);
            rule(!hasKd && sd != 0, Rule::R24);
            rule(hasKs && ss == 0, Rule::R25);
            rule(!hasKs && ss != 0, Rule::R26);
            rule(sd < ss, Rule::R27);
            rule(holdsLineBreak(kd), Rule::R42, "KD");
            rule(holdsLineBreak(ks), Rule::R42, "KS");
            income += sd;
            discount += ss;
            ++m_item;
        }
        m_item = -1;
    }

    /// R30..R32 on each deduction line in stored order.
    void deductionLines()
    {
        const CertificateValueReader &reader = m_s.values;
        const RecordReader &f = reader.deductionFields();
        m_item = 0;
        for (const DeductionLineValues &l : m_values.deductions) {
            const std::string_view kod = l.kod;
            const double sum = amount(l.sum, f, l.record, reader.fields().sum);
            const bool hasKod = !IsBlank(kod);
            rule(hasKod && !m_svych.find(kod), Rule::R30);
            rule(hasKod && sum == 0, Rule::R31);
            rule(!hasKod && sum != 0, Rule::R32);
            rule(holdsLineBreak(kod), Rule::R43, "KOD");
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

/// Marked certificates per batch of a check on threads.
constexpr size_t kBatch = 2048;

/// What a batch of the check gives: its findings, and the output of the work alongside.
struct CheckedBatch
{
    std::vector<Finding> found;
    size_t first = 0, end = 0;
    std::string alongside;
};

} // namespace

CheckResult CheckData(Database &db, const IniFile &ini, bool forFile, CommandHost &host, MarkedWork *alongside)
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
    // The certificates and their lines quiet for the check; the lines resume first.
    KeptView quiet({{&db.TableVychet, KeptView::Quiet}, {&db.TableDohod, KeptView::Quiet},
                    {&base, KeptView::Quiet}});
    const BooksByCode books(db);

    // The marked rows in the register's order, straight from their bytes: the walk moves no
    // cursor, so the rules may run over ranges of them on several threads.
    const RecordReader baseFields(base);
    const int id = base.fieldByName("ID").index();
    const std::vector<const char *> marked = markedRecords(base);
    result.marked = int(marked.size());

    std::optional<long long> lastChecked;
    if (rulesApply && !marked.empty()) {
        RuleSources sources(db);
        const bool gathered = sources.income.gatherAll() && sources.deductions.gatherAll();
        const unsigned threads = gathered ? walkThreads() : 1;
        const size_t batches = (marked.size() + kBatch - 1) / kBatch;
        // Each thread has rules of its own: their books' answers and line hints are theirs.
        std::vector<std::unique_ptr<IndividualRules>> rulesOf;
        for (unsigned t = 0; t < std::max(threads, 1u); ++t)
            rulesOf.push_back(std::make_unique<IndividualRules>(sources));
        // The work alongside is of use only while nothing is found.
        const bool withWork = alongside && result.findings.empty() && alongside->begin(marked, std::max(threads, 1u));
        std::atomic<bool> anyFound = false;
        runInOrder<CheckedBatch>(
            batches, threads,
            [&](size_t b, unsigned worker) {
                IndividualRules &rules = *rulesOf[worker];
                CheckedBatch batch;
                batch.first = b * kBatch;
                batch.end = std::min(marked.size(), (b + 1) * kBatch);
                // The work takes each certificate right after the rules, while its bytes are at
                // hand, until this batch or an earlier one has a finding.
                const bool work = withWork && !anyFound.load(std::memory_order_relaxed);
                if (work)
                    alongside->startBatch(batch.first, batch.end, worker, batch.alongside);
                for (size_t i = batch.first; i < batch.end; ++i) {
                    rules.run(marked[i], std::llround(baseFields.number(marked[i], id)), gathered, batch.found);
                    if (work && batch.found.empty())
                        alongside->certificate(rules.values(), worker, batch.alongside);
                }
                return batch;
            },
            [&](CheckedBatch &&batch) {
                if (!batch.found.empty())
                    anyFound = true;
                else if (withWork && !anyFound)
                    alongside->take(batch.first, batch.end, batch.alongside);
                result.findings.insert(result.findings.end(), std::make_move_iterator(batch.found.begin()),
                                       std::make_move_iterator(batch.found.end()));
            });
        lastChecked = std::llround(baseFields.number(marked.back(), id));
    }
    // The line tables are left showing the lines of the last certificate checked, as a walk with
    // their filters would have left them.
    if (lastChecked) {
        restrictLines(db.TableDohod, *lastChecked);
        restrictLines(db.TableVychet, *lastChecked);
    }

    result.passed = result.findings.empty();
    return result;
}

std::string passedCheckText(const CheckResult &result)
{
    return result.marked == 0 ? "Ошибки в общих сведениях не обнаружены. Не отмечено ни одного физ.лица."
                              : "Ошибки в сведениях не обнаружены.";
}

std::optional<std::vector<Finding>> CheckCertificate(Database &db, FilledLineCount *filled)
{
    std::vector<Finding> findings;
    Table &base = db.TableBase;
    if (!base.isOpen() || !base.currentRecord())
        return findings;
    // A line being edited is read as the grid shows it; a line being inserted, or a reference
    // row being edited, would be posted by the walk: then nothing is said.
    const Table *const walked[] = {&db.TableDohod, &db.TableVychet, &db.TableSDoc, &db.TableSSkid,
                                   &db.TableSVych, &db.TableSDohod, &db.TableSReg, &db.TableSAdr};
    for (const Table *t : walked)
        if (t->isEditing() && !((t == &db.TableDohod || t == &db.TableVychet) && t->state() == TableState::Edit))
            return std::nullopt;
    Table::HeldEdit dohodEdit(db.TableDohod);
    Table::HeldEdit vychetEdit(db.TableVychet);
    const BooksByCode books(db);
    RuleSources sources(db);
    IndividualRules rules(sources);
    const long long id = std::llround(base.fieldByName("ID").asFloat());
    rules.run(base.currentRecord(), id, false, findings);
    if (filled)
        *filled = countFilledLines(sources.income, sources.deductions, id);
    return findings;
}

} // namespace dv

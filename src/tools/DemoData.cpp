#include "tools/DemoData.h"

#include "certificate/TaxAmounts.h"
#include "data/Codepage.h"
#include "data/Schema.h"
#include "data/Database.h"
#include "data/Date.h"
#include "data/KeptView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

namespace dv::tool {

namespace {

/// A small generator of our own (splitmix64), so that the data are the same on every system.
class Random
{
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// 0 .. n-1
    int below(int n) { return int(next() % uint64_t(n)); }
    /// lo .. hi
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <class T, size_t N>
    const T &pick(const T (&items)[N]) { return items[size_t(below(int(N)))]; }

private:
    uint64_t m_state;
};

struct NamePair
{
    const char *male;
    const char *female;
};

const NamePair kSurnames[] = {
    {"ИВАНОВ", "ИВАНОВА"}, {"ПЕТРОВ", "ПЕТРОВА"}, {"СИДОРОВ", "СИДОРОВА"}, {"КУЗНЕЦОВ", "КУЗНЕЦОВА"},
    {"СМИРНОВ", "СМИРНОВА"}, {"ПОПОВ", "ПОПОВА"}, {"ВАСИЛЬЕВ", "ВАСИЛЬЕВА"}, {"СОКОЛОВ", "СОКОЛОВА"},
    {"МИХАЙЛОВ", "МИХАЙЛОВА"}, {"НОВИКОВ", "НОВИКОВА"}, {"ФЕДОРОВ", "ФЕДОРОВА"}, {"МОРОЗОВ", "МОРОЗОВА"},
    {"ВОЛКОВ", "ВОЛКОВА"}, {"АЛЕКСЕЕВ", "АЛЕКСЕЕВА"}, {"ЛЕБЕДЕВ", "ЛЕБЕДЕВА"}, {"СЕМЕНОВ", "СЕМЕНОВА"},
    {"ЕГОРОВ", "ЕГОРОВА"}, {"ПАВЛОВ", "ПАВЛОВА"}, {"КОЗЛОВ", "КОЗЛОВА"}, {"СТЕПАНОВ", "СТЕПАНОВА"},
    {"НИКОЛАЕВ", "НИКОЛАЕВА"}, {"ОРЛОВ", "ОРЛОВА"}, {"АНДРЕЕВ", "АНДРЕЕВА"}, {"МАКАРОВ", "МАКАРОВА"},
    {"НИКИТИН", "НИКИТИНА"}, {"ЗАХАРОВ", "ЗАХАРОВА"}, {"ЗАЙЦЕВ", "ЗАЙЦЕВА"}, {"СОЛОВЬЕВ", "СОЛОВЬЕВА"},
    {"БОРИСОВ", "БОРИСОВА"}, {"ЯКОВЛЕВ", "ЯКОВЛЕВА"}, {"ГРИГОРЬЕВ", "ГРИГОРЬЕВА"}, {"РОМАНОВ", "РОМАНОВА"},
    {"ВОРОБЬЕВ", "ВОРОБЬЕВА"}, {"СЕРГЕЕВ", "СЕРГЕЕВА"}, {"ФРОЛОВ", "ФРОЛОВА"}, {"БЕЛОУСОВ", "БЕЛОУСОВА"},
    {"ТИХОНОВ", "ТИХОНОВА"}, {"КОМАРОВ", "КОМАРОВА"}, {"ЖУКОВ", "ЖУКОВА"}, {"ЩЕРБАКОВ", "ЩЕРБАКОВА"},
    {"ВИШНЕВСКИЙ", "ВИШНЕВСКАЯ"}, {"ПОКРОВСКИЙ", "ПОКРОВСКАЯ"}, {"ТРУБЕЦКОЙ", "ТРУБЕЦКАЯ"},
    {"КОВАЛЕНКО", "КОВАЛЕНКО"}, {"ШЕВЧЕНКО", "ШЕВЧЕНКО"}, {"ЧЕРНЫХ", "ЧЕРНЫХ"}, {"ДОЛГИХ", "ДОЛГИХ"},
    {"ПУШКАРЕВ", "ПУШКАРЕВА"}, {"ЕЛКИН", "ЕЛКИНА"}, {"МАЛЬЦЕВ-ГРОМОВ", "МАЛЬЦЕВА-ГРОМОВА"},
};

const char *const kMaleNames[] = {
    "АЛЕКСАНДР", "АЛЕКСЕЙ", "АНДРЕЙ", "АНАТОЛИЙ", "БОРИС", "ВАЛЕРИЙ", "ВАСИЛИЙ", "ВИКТОР",
    "ВЛАДИМИР", "ВЯЧЕСЛАВ", "ГЕННАДИЙ", "ДМИТРИЙ", "ЕВГЕНИЙ", "ИВАН", "ИГОРЬ", "КОНСТАНТИН",
    "МИХАИЛ", "НИКОЛАЙ", "ОЛЕГ", "ПАВЕЛ", "ПЕТР", "СЕРГЕЙ", "ЮРИЙ", "ФЕДОР",
};

const char *const kFemaleNames[] = {
    "АННА", "АЛЕКСАНДРА", "ВАЛЕНТИНА", "ВЕРА", "ГАЛИНА", "ЕЛЕНА", "ЕКАТЕРИНА", "ЗИНАИДА",
    "ИРИНА", "ЛАРИСА", "ЛЮДМИЛА", "МАРИНА", "МАРИЯ", "НАДЕЖДА", "НАТАЛЬЯ", "НИНА",
    "ОЛЬГА", "СВЕТЛАНА", "ТАТЬЯНА", "ТАМАРА", "ЮЛИЯ", "ЛЮБОВЬ", "ЕВГЕНИЯ", "ОКСАНА",
};

const NamePair kPatronymics[] = {
    {"АЛЕКСАНДРОВИЧ", "АЛЕКСАНДРОВНА"}, {"АЛЕКСЕЕВИЧ", "АЛЕКСЕЕВНА"}, {"АНДРЕЕВИЧ", "АНДРЕЕВНА"},
    {"БОРИСОВИЧ", "БОРИСОВНА"}, {"ВАСИЛЬЕВИЧ", "ВАСИЛЬЕВНА"}, {"ВИКТОРОВИЧ", "ВИКТОРОВНА"},
    {"ВЛАДИМИРОВИЧ", "ВЛАДИМИРОВНА"}, {"ГЕННАДЬЕВИЧ", "ГЕННАДЬЕВНА"}, {"ДМИТРИЕВИЧ", "ДМИТРИЕВНА"},
    {"ЕВГЕНЬЕВИЧ", "ЕВГЕНЬЕВНА"}, {"ИВАНОВИЧ", "ИВАНОВНА"}, {"ИГОРЕВИЧ", "ИГОРЕВНА"},
    {"КОНСТАНТИНОВИЧ", "КОНСТАНТИНОВНА"}, {"МИХАЙЛОВИЧ", "МИХАЙЛОВНА"}, {"НИКОЛАЕВИЧ", "НИКОЛАЕВНА"},
    {"ОЛЕГОВИЧ", "ОЛЕГОВНА"}, {"ПАВЛОВИЧ", "ПАВЛОВНА"}, {"ПЕТРОВИЧ", "ПЕТРОВНА"},
    {"СЕРГЕЕВИЧ", "СЕРГЕЕВНА"}, {"ЮРЬЕВИЧ", "ЮРЬЕВНА"}, {"ФЕДОРОВИЧ", "ФЕДОРОВНА"},
};

/// A place of residence: the address fields up to the street, and the tax inspectorate.
struct Place
{
    const char *region;
    const char *index;
    const char *rayon;
    const char *gorod;
    const char *punkt;
    const char *gni;
};

const Place kPlaces[] = {
    {"69", "170000", "", "ТВЕРЬ Г", "", "6950"},
    {"69", "170026", "", "ТВЕРЬ Г", "", "6952"},
    {"69", "170100", "", "ТВЕРЬ Г", "", "6950"},
    {"69", "171161", "ВЫШНЕВОЛОЦКИЙ Р-Н", "ВЫШНИЙ ВОЛОЧЕК Г", "", "6908"},
    {"69", "171252", "КОНАКОВСКИЙ Р-Н", "КОНАКОВО Г", "", "6911"},
    {"69", "171983", "БЕЖЕЦКИЙ Р-Н", "БЕЖЕЦК Г", "", "6906"},
    {"69", "170530", "КАЛИНИНСКИЙ Р-Н", "", "ЭММАУС П", "6924"},
    {"69", "172002", "ТОРЖОКСКИЙ Р-Н", "", "МАРЬИНО С", "6915"},
    {"50", "142700", "ЛЕНИНСКИЙ Р-Н", "ВИДНОЕ Г", "", "5003"},
    {"50", "141400", "", "ХИМКИ Г", "", "5047"},
    {"77", "109240", "", "", "", "7709"}, // Moscow: the region code alone, no town
};

const char *const kStreets[] = {
    "ЛЕСНАЯ УЛ", "СОВЕТСКАЯ УЛ", "ШКОЛЬНАЯ УЛ", "МОЛОДЕЖНАЯ УЛ", "ГАГАРИНА УЛ", "НАБЕРЕЖНАЯ УЛ",
    "ЛЕНИНА ПР-КТ", "ПОБЕДЫ ПР-КТ", "САДОВЫЙ ПЕР", "ЦВЕТНОЙ Б-Р", "ВОЛОКОЛАМСКОЕ Ш",
    "ЗАВОДСКОЙ ПРОЕЗД", "АФАНАСИЯ НИКИТИНА НАБ",
};

/// Minimum monthly wage of the year, in kopecks: the unit of the standard deductions.
constexpr int64_t kMinimumWage = 8349;
constexpr int kPercent = 12;

std::string cp1251(const char *utf8)
{
    return cp::cp1251FromUtf8(utf8).value_or(std::string());
}

std::string digits(Random &rnd, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += char('0' + rnd.below(10));
    return s;
}

/// A 12-digit taxpayer number of a person with both check digits right.
std::string personalInn(Random &rnd, const char *region)
{
    std::string inn = std::string(region) + digits(rnd, 8);
    static const int w11[] = {7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    static const int w12[] = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += (inn[size_t(i)] - '0') * w11[i];
    inn += char('0' + sum % 11 % 10);
    sum = 0;
    for (int i = 0; i < 11; ++i)
        sum += (inn[size_t(i)] - '0') * w12[i];
    inn += char('0' + sum % 11 % 10);
    return inn;
}

Date randomDate(Random &rnd, int yearFrom, int yearTo)
{
    Date d;
    d.year = rnd.between(yearFrom, yearTo);
    d.month = rnd.between(1, 12);
    d.day = rnd.between(1, daysInMonth(d.year, d.month));
    return d;
}

double roubles(int64_t kopecks)
{
    return double(kopecks) / 100.0;
}

struct IncomeLine
{
    const char *kd = "";
    int64_t sd = 0;
    const char *ks = "";
    int64_t ss = 0;
};

struct DeductionLine
{
    const char *kod = "";
    int64_t sum = 0;
};

/// One certificate as it will be stored; amounts in kopecks.
struct Certificate
{
    bool female = false;
    std::string lname, fname, sname, inn, gni, docum, seria;
    Date dr, ds;
    const Place *place = nullptr;
    std::string street, dom, korpus, kvart, naim;
    std::array<bool, 12> months{};
    std::array<int64_t, 12> monthly{};
    std::vector<IncomeLine> income;
    std::vector<DeductionLine> deductions;
};

Certificate makeCertificate(Random &rnd, int number)
{
    Certificate c;
    c.female = rnd.chance(45);
    const NamePair &surname = rnd.pick(kSurnames);
    const NamePair &patronymic = rnd.pick(kPatronymics);
    c.lname = c.female ? surname.female : surname.male;
    c.fname = c.female ? rnd.pick(kFemaleNames) : rnd.pick(kMaleNames);
    c.sname = c.female ? patronymic.female : patronymic.male;
    c.place = &rnd.pick(kPlaces);
    c.gni = c.place->gni;
    c.dr = randomDate(rnd, 1940, 1982);
    if (rnd.chance(40))
        c.inn = personalInn(rnd, c.place->region);
    if (c.dr.year < 1950 && rnd.chance(40)) {
        static const char *const roman[] = {"I", "II", "III", "IV", "V"};
        static const char *const letters[] = {"ОН", "МЮ", "ЛК", "РА", "ДТ"};
        c.docum = "01";
        c.seria = std::string(rnd.pick(roman)) + "-" + rnd.pick(letters) + " " + digits(rnd, 6);
    } else {
        static const char *const years[] = {"97", "98", "99", "00", "01"};
        c.docum = "21";
        c.seria = digits(rnd, 2) + " " + rnd.pick(years) + " " + digits(rnd, 6);
    }
    c.street = rnd.pick(kStreets);
    c.dom = std::to_string(rnd.between(1, 120));
    if (rnd.chance(10))
        c.dom += "А";
    if (rnd.chance(20))
        c.korpus = std::to_string(rnd.between(1, 4));
    if (c.place->punkt[0] == '\0' || rnd.chance(30))
        c.kvart = std::to_string(rnd.between(1, 240));
    c.ds = Date{2001, 1 + number % 3, 1 + number % 28};

    // The months worked: mostly the whole year, some started later or left earlier.
    int first = rnd.chance(75) ? 1 : rnd.between(2, 10);
    int last = rnd.chance(90) ? 12 : rnd.between(first, 12);
    const int worked = last - first + 1;
    for (int m = first; m <= last; ++m)
        c.months[size_t(m - 1)] = true;
    auto anyMonth = [&] { return rnd.between(first, last) - 1; };

    // Income lines, each added to the months it was paid in (less its discount).
    int64_t wage = int64_t(rnd.between(6, 60)) * 10000; // 600 .. 6000 roubles a month
    if (rnd.chance(30))
        wage += rnd.between(1, 99);
    int64_t salary = 0;
    for (int m = first; m <= last; ++m) {
        int64_t pay = wage;
        if (rnd.chance(15))
            pay += int64_t(rnd.between(1, 30)) * 1000 + rnd.between(0, 99); // a bonus
        c.monthly[size_t(m - 1)] += pay;
        salary += pay;
    }
    c.income.push_back({"2000", salary, "", 0});
    if (rnd.chance(20)) {
        const int64_t sick = int64_t(rnd.between(500, 3000)) * 100 + rnd.between(0, 99);
        c.income.push_back({"2300", sick, "", 0});
        c.monthly[size_t(anyMonth())] += sick;
    }
    if (rnd.chance(25)) {
        const int64_t aid = int64_t(rnd.between(5, 20)) * 10000;
        const int64_t free = std::min<int64_t>(aid, 100000);
        c.income.push_back({"2200", aid, "01", free});
        c.monthly[size_t(anyMonth())] += aid - free;
    }
    if (rnd.chance(30)) {
        const int64_t fee = int64_t(rnd.between(1000, 15000)) * 100;
        const bool expenses = rnd.chance(30);
        const int64_t spent = expenses ? fee / 5 : 0;
        c.income.push_back({"2010", fee, expenses ? "05" : "", spent});
        c.monthly[size_t(anyMonth())] += fee - spent;
    }
    if (rnd.chance(15)) {
        const int64_t gift = int64_t(rnd.between(500, 3000)) * 100;
        const int64_t free = std::min<int64_t>(gift, 12 * kMinimumWage);
        c.income.push_back({"2400", gift, "02", free});
        c.monthly[size_t(last - 1)] += gift - free;
    }
    int64_t allowances = 0;
    if (rnd.chance(15)) {
        allowances = salary * 3 / 10;
        c.income.push_back({"6001", allowances, "", 0});
        // spread over the months worked, the rest in the last one
        const int64_t share = allowances / worked;
        for (int m = first; m <= last; ++m)
            c.monthly[size_t(m - 1)] += share;
        c.monthly[size_t(last - 1)] += allowances - share * worked;
    }
    if (rnd.chance(8)) {
        const int64_t benefit = int64_t(rnd.between(10, 500)) * 100 + rnd.between(0, 99);
        c.income.push_back({"6002", benefit, "", 0});
        c.monthly[size_t(last - 1)] += benefit;
    }
    if (rnd.chance(10)) {
        const int64_t dividends = int64_t(rnd.between(100, 5000)) * 100;
        c.income.push_back({"1010", dividends, "", 0});
        c.monthly[size_t(anyMonth())] += dividends;
    }
    c.income.resize(8);

    // Deduction lines.
    if (rnd.chance(85))
        c.deductions.push_back({"01", kMinimumWage * worked});
    if (rnd.chance(40))
        c.deductions.push_back({"02", 2 * kMinimumWage * worked * rnd.between(1, 2)});
    c.deductions.push_back({"08", salary / 100});
    if (allowances > 0)
        c.deductions.push_back({"11", allowances / 100});
    if (rnd.chance(5)) {
        c.deductions.push_back({"05", std::min<int64_t>(salary / 2, 5000000)});
        const char *locality = c.place->gorod[0] ? c.place->gorod : c.place->punkt[0] ? c.place->punkt : "МОСКВА";
        c.naim = "КВАРТИРА, " + std::string(locality) + ", " + c.street + ", Д. " + c.dom;
    }
    c.deductions.resize(8);
    return c;
}

/// The fields of a table by name, each looked up once for all the rows written.
class FieldsByName
{
public:
    explicit FieldsByName(Table &t) : m_table(t) {}
    Field &operator()(const std::string &name)
    {
        auto it = m_fields.find(name);
        if (it == m_fields.end())
            it = m_fields.emplace(name, &m_table.fieldByName(name)).first;
        return *it->second;
    }

private:
    Table &m_table;
    std::unordered_map<std::string, Field *> m_fields;
};

class Rows
{
public:
    explicit Rows(FieldsByName &fields) : m_fields(fields) {}
    void text(const char *field, const std::string &utf8)
    {
        if (!utf8.empty())
            m_fields(field).setAsString(cp1251(utf8.c_str()));
    }
    void code(const char *field, const std::string &ascii)
    {
        if (!ascii.empty())
            m_fields(field).setAsString(ascii);
    }
    void number(const std::string &field, double value) { m_fields(field).setAsFloat(value); }
    void amount(const std::string &field, int64_t kopecks) { number(field, roubles(kopecks)); }
    Field &operator()(const std::string &field) { return m_fields(field); }

private:
    FieldsByName &m_fields;
};

/// The three tables' fields, looked up once for the whole run.
struct DemoFields
{
    explicit DemoFields(Database &db) : base(db.TableBase), income(db.TableDohod), deductions(db.TableVychet) {}
    FieldsByName base, income, deductions;
};

void store(Database &db, DemoFields &fields, const Certificate &c, long long id, int number, bool marked)
{
    // The sums of the tax page over the lines as they are stored.
    LineSums sums;
    for (const IncomeLine &l : c.income)
        sums.addIncome(l.kd, roubles(l.sd), roubles(l.ss));
    for (const DeductionLine &d : c.deductions)
        sums.addDeduction(d.kod, roubles(d.sum));

    Table &base = db.TableBase;
    base.append();
    Rows r(fields.base);
    r.number("ID", double(id));
    if (marked)
        r("MARK").setAsString(kMarkText);
    r.number("NSPRAV", number);
    r("DS").setAsDate(c.ds);
    r.code("INN", c.inn);
    r.code("GNI", c.gni);
    r.text("LNAME", c.lname);
    r.text("FNAME", c.fname);
    r.text("SNAME", c.sname);
    r.code("DOCUM", c.docum);
    r.text("SERIA", c.seria);
    r("DR").setAsDate(c.dr);
    r.code("INDEX", c.place->index);
    r.code("REGION", c.place->region);
    r.text("RAYON", c.place->rayon);
    r.text("GOROD", c.place->gorod);
    r.text("PUNKT", c.place->punkt);
    r.text("STREET", c.street);
    r.text("DOM", c.dom);
    r.text("KORPUS", c.korpus);
    r.text("KVART", c.kvart);
    r.number("STATUS", 1);
    r.number("MESTO", 1);
    for (int m = 0; m < 12; ++m) {
        r("P" + std::to_string(m + 1)).setAsBoolean(c.months[size_t(m)]);
        if (c.months[size_t(m)])
            r.amount("SD" + std::to_string(m + 1), c.monthly[size_t(m)]);
    }
    r.text("NAIM", c.naim);
    // The four column steps of the tax page, each from what the one before stored.
    for (int g = 0; g < kTaxGroups; ++g) {
        const std::string p = groupPrefix(TaxGroup(g));
        r.number(p + "OBCH", sums.income[g]);
        r.number(p + "OBL", taxableAmount(r(p + "OBCH").asFloat(), sums.discounts[g], sums.deductions[g]));
        r.number(p + "ISCH", calculatedTax(r(p + "OBL").asFloat(), kPercent));
        r.number(p + "UD", withheldTax(r(p + "ISCH").asFloat()));
    }
    base.post();

    for (const IncomeLine &l : c.income) {
        Table &t = db.TableDohod;
        t.append();
        Rows lr(fields.income);
        lr.number("ID", double(id));
        lr.code("KD", l.kd);
        if (l.kd[0])
            lr.amount("SD", l.sd);
        lr.code("KS", l.ks);
        if (l.ks[0])
            lr.amount("SS", l.ss);
        t.post();
    }
    for (const DeductionLine &d : c.deductions) {
        Table &t = db.TableVychet;
        t.append();
        Rows dr(fields.deductions);
        dr.number("ID", double(id));
        dr.code("KOD", d.kod);
        if (d.kod[0])
            dr.amount("SUM", d.sum);
        t.post();
    }
}

} // namespace

long long appendDemoCertificates(Database &db, int count)
{
    Random rnd(20010315);
    long long id = 1;
    // Written in large runs rather than record by record.
    // No one watches a field being filled in: one DataSetChange each at the end.
    KeptView quiet({{&db.TableBase, KeptView::Quiet}, {&db.TableDohod, KeptView::Quiet},
                    {&db.TableVychet, KeptView::Quiet}});
    WriteBatch base(db.TableBase), income(db.TableDohod), deductions(db.TableVychet);
    DemoFields fields(db);
    for (int i = 0; i < count; ++i) {
        id = i + 2;
        store(db, fields, makeCertificate(rnd, i), id, i + 1, i % 3 == 0);
    }
    base.end();
    income.end();
    deductions.end();
    return id;
}

} // namespace dv::tool

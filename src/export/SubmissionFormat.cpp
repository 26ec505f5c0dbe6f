#include "SubmissionFormat.h"

#include "AmountText.h"
#include "Codepage.h"
#include "ExportError.h"
#include "Database.h"
#include "Format.h"
#include "SubmissionName.h"

#include <cstdio>

namespace dv {

namespace {

/// The fixed texts of the file in code page 1251.
struct Keys
{
    static std::string w(const char *utf8) { return cp::cp1251FromUtf8(utf8).value(); }

    const std::string idFile = w("ИдФайл:"), gni = w("ГНИ:"), type = w("ТипИнф:ДОХОД2000"),
                      senderUl = w("НаимОтпрЮЛ:"), senderFl = w("НаимОтпрФЛ:"), fio = w("ФИООтпр:"),
                      phone = w("ТелОтпр:"), count = w("КолДок:"),
                      service = w("СлужИнф:\"Дорвеста 2.0\", Автор: Квельтор"), end = "@@@",
                      trailer = "===";
    const std::string idDoc = w("ИдДок:"), dateDoc = w("ДатаДок:"), innFl = w("ИННФЛ:"),
                      gniFl = w("ГНИФЛ:"), name = w("ФИО:"), document = w("УдЛичн:"),
                      birth = w("ДатаРожд:"), address = w("АдрМЖ:"), status = w("СтатусФЛ:"),
                      place = w("МестоДох:"), period = w("ПериодДох:"), income = w("ДоходВид:"),
                      monthly = w("ДоходМес:"), deduction = w("Вычет:"), housing = w("Жилье:"),
                      collected = w("ВзыскГНИ:"), refunded = w("ВозврГНИ:");
    /// Per total row S, K, M: total, taxable, computed tax, withheld tax.
    const std::string groups[3][4] = {
        {w("СГДСумм:"), w("ОблСумм:"), w("НИОблСумм:"), w("НУОблСумм:")},
        {w("НадСумм:"), w("НадОбл:"), w("НИНадОбл:"), w("НУНадОбл:")},
        {w("ВыгСумм:"), w("ВыгОбл:"), w("НИВыгОбл:"), w("НУВыгОбл:")},
    };
};

const Keys &keys()
{
    static const Keys k;
    return k;
}

/// One line of the file: the text converted to the OEM code page, then CR LF. A value holding a
/// line break (a field of a table another program wrote or damaged) would split its line in
/// two and break the file: it is refused, naming the key, and no file is written.
void appendLine(std::string &out, const std::string &text)
{
    if (text.find_first_of("\r\n") != std::string::npos)
        throw ExportError("Файл не сформирован: значение ключа \"" + cp::utf8From1251(text.substr(0, text.find(':') + 1))
                          + "\" содержит перевод строки. Исправьте его в справке или в основных настройках.");
    out += OemStr(text);
    out += "\r\n";
}

} // namespace

SubmissionFormat::SubmissionFormat(Database &db, const ExportSettings &settings)
    : m_settings(settings), m_sender(senderId(settings)), m_income(db.TableDohod), m_deductions(db.TableVychet)
{
    Table &b = db.TableBase;
    auto f = [&b](const std::string &name) { return &b.fieldByName(name); };
    m_base.nsprav = f("NSPRAV");
    m_base.ds = f("DS");
    m_base.inn = f("INN");
    m_base.gni = f("GNI");
    m_base.lname = f("LNAME");
    m_base.fname = f("FNAME");
    m_base.sname = f("SNAME");
    m_base.docum = f("DOCUM");
    m_base.seria = f("SERIA");
    m_base.dr = f("DR");
    m_base.status = f("STATUS");
    m_base.mesto = f("MESTO");
    m_base.naim = f("NAIM");
    m_base.sn = f("SN");
    m_base.sv = f("SV");
    const char *address[] = {"COUNTRY", "INDEX", "REGION", "RAYON", "GOROD",
                             "PUNKT",   "STREET", "DOM",   "KORPUS", "KVART"};
    for (size_t i = 0; i < m_base.address.size(); ++i)
        m_base.address[i] = f(address[i]);
    for (int m = 0; m < 12; ++m) {
        m_base.p[m] = f("P" + std::to_string(m + 1));
        m_base.sd[m] = f("SD" + std::to_string(m + 1));
    }
    const char *groups[3][4] = {{"SOBCH", "SOBL", "SISCH", "SUD"},
                                {"KOBCH", "KOBL", "KISCH", "KUD"},
                                {"MOBCH", "MOBL", "MISCH", "MUD"}};
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 4; ++i)
            m_base.groups[g][i] = f(groups[g][i]);

    m_kd = m_income.field("KD");
    m_sdLine = m_income.field("SD");
    m_ks = m_income.field("KS");
    m_ss = m_income.field("SS");
    m_kod = m_deductions.field("KOD");
    m_sum = m_deductions.field("SUM");
}

std::string SubmissionFormat::dateText(int day, int month, int year)
{
    return TwoDigits(uint16_t(day)) + "." + TwoDigits(uint16_t(month)) + "." + std::to_string(year);
}

void SubmissionFormat::header(std::string &out, int documents, const std::tm &now) const
{
    const Keys &k = keys();
    const ExportSettings &s = m_settings;
    auto put = [&out](const std::string &text) { appendLine(out, text); };
    put(k.idFile + m_sender + std::to_string(now.tm_year + 1900) + TwoDigits(uint16_t(now.tm_mon + 1)) +
        TwoDigits(uint16_t(now.tm_mday)) + TwoDigits(uint16_t(now.tm_hour)) +
        TwoDigits(uint16_t(now.tm_min)) + TwoDigits(uint16_t(now.tm_sec)));
    put(k.gni + s.gni);
    put(k.type);
    if (s.ul)
        put(k.senderUl + s.company);
    else
        put(k.senderFl + s.lname + "," + s.fname + "," + s.sname);
    put(k.fio + s.fio);
    if (!IsBlank(s.phone))
        put(k.phone + s.phone);
    put(k.count + std::to_string(documents));
    put(k.service);
    put(k.end);
}

void SubmissionFormat::trailer(std::string &out) const
{
    appendLine(out, keys().trailer);
}

void SubmissionFormat::incomeList(std::string &list, long long id)
{
    const CertificateLines &t = m_income;
    for (const uint32_t line : m_income.of(id)) {
        const double sd = t.number(line, m_sdLine);
        if (sd == 0)
            continue;
        const std::string ks = t.text(line, m_ks);
        list += t.text(line, m_kd);
        list += ',';
        appendSumStr(list, sd);
        list += ',';
        list += ks.empty() ? std::string("0") : ks;
        list += ',';
        appendSumStr(list, t.number(line, m_ss));
        list += ';';
    }
    if (!IsBlank(list) && list.back() == ';')
        list.pop_back();
}

void SubmissionFormat::deductionList(std::string &list, long long id)
{
    const CertificateLines &t = m_deductions;
    for (const uint32_t line : m_deductions.of(id)) {
        const double sum = t.number(line, m_sum);
        if (sum == 0)
            continue;
        list += t.text(line, m_kod);
        list += ',';
        appendSumStr(list, sum);
        list += ';';
    }
    if (!IsBlank(list) && list.back() == ';')
        list.pop_back();
}

void SubmissionFormat::document(std::string &out, long long id)
{
    const Keys &k = keys();
    const BaseFields &b = m_base;
    std::string &l = m_line;
    auto date = [](const Field *f) {
        const Date d = f->asDate();
        return dateText(d.day, d.month, d.year);
    };

    std::string number;
    appendWholeText(number, b.nsprav->asFloat());
    if (number.size() < 8)
        number.insert(0, 8 - number.size(), '0');
    l = k.idDoc + m_sender + m_settings.year + number;
    appendLine(out, l);
    if (!b.ds->isNull()) {
        l = k.dateDoc + date(b.ds);
        appendLine(out, l);
    }
    const std::string inn = b.inn->asString();
    if (!IsBlank(inn)) {
        l = k.innFl + inn;
        appendLine(out, l);
    }
    const std::string gni = b.gni->asString();
    if (!IsBlank(gni)) {
        l = k.gniFl + gni;
        appendLine(out, l);
    }
    l = k.name + b.lname->asString() + "," + b.fname->asString() + "," + b.sname->asString();
    appendLine(out, l);
    if (IsBlank(inn) || m_settings.ank) {
        l = k.document + b.docum->asString() + "," + b.seria->asString();
        appendLine(out, l);
        l = k.birth + (b.dr->isNull() ? std::string() : date(b.dr));
        appendLine(out, l);
        l = k.address;
        for (size_t i = 0; i < b.address.size(); ++i) {
            if (i > 0)
                l += ',';
            l += b.address[i]->asString();
        }
        appendLine(out, l);
    }
    l = k.status;
    appendWholeText(l, b.status->asFloat());
    appendLine(out, l);
    l = k.place;
    appendWholeText(l, b.mesto->asFloat());
    appendLine(out, l);
    // A month flag without a value (which the program never writes) counts as false: "0".
    l = k.period;
    for (const Field *p : b.p)
        l += p->asBoolean() ? '1' : '0';
    appendLine(out, l);

    std::string list;
    incomeList(list, id);
    l = k.income + list;
    appendLine(out, l);
    l = k.monthly;
    for (size_t m = 0; m < b.sd.size(); ++m) {
        if (m > 0)
            l += ',';
        appendSumStr(l, b.sd[m]->asFloat());
    }
    appendLine(out, l);
    list.clear();
    deductionList(list, id);
    if (!IsBlank(list)) {
        l = k.deduction + list;
        appendLine(out, l);
    }
    const std::string naim = b.naim->asString();
    if (!IsBlank(naim)) {
        l = k.housing + naim;
        appendLine(out, l);
    }
    for (int g = 0; g < 3; ++g) {
        const auto &f = b.groups[g];
        const auto &key = k.groups[g];
        const double total = f[0]->asFloat();
        const bool taxable = f[1]->asFloat() > 0;
        if (total != 0) {
            l = key[0];
            appendSumStr(l, total);
            appendLine(out, l);
            l = key[1];
            appendSumStr(l, f[1]->asFloat());
            appendLine(out, l);
        }
        if (taxable) {
            l = key[2];
            appendWholeText(l, f[2]->asFloat());
            appendLine(out, l);
        }
        if (total != 0) {
            l = key[3];
            appendWholeText(l, f[3]->asFloat());
            appendLine(out, l);
        }
    }
    if (const double sn = b.sn->asFloat(); sn != 0) {
        l = k.collected;
        appendWholeText(l, sn);
        appendLine(out, l);
    }
    if (const double sv = b.sv->asFloat(); sv != 0) {
        l = k.refunded;
        appendWholeText(l, sv);
        appendLine(out, l);
    }
    l = k.end;
    appendLine(out, l);
}

} // namespace dv

#include "export/SubmissionFormat.h"

#include "export/AmountText.h"
#include "data/Codepage.h"
#include "export/ExportError.h"
#include "data/Database.h"
#include "certificate/ValueText.h"
#include "export/SubmissionName.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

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

/// The text that names a line in the message about a line break: up to its first ':'.
std::string keyOf(const std::string &text)
{
    return text.substr(0, text.find(':') + 1);
}

[[noreturn]] void refuseLineBreak(const std::string &key)
{
    throw ExportError("Файл не сформирован: значение ключа \"" + cp::utf8From1251(key)
                      + "\" содержит перевод строки. Исправьте его в справке или в основных настройках.");
}

/// One line of the file: the text converted to the OEM code page, then CR LF. A value holding a
/// line break (a field of a table another program wrote or damaged) would split its line in
/// two and break the file: it is refused, naming the key, and no file is written.
void appendLine(std::string &out, const std::string &text)
{
    if (text.find_first_of("\r\n") != std::string::npos)
        refuseLineBreak(keyOf(text));
    out += OemStr(text);
    out += "\r\n";
}

/// Code page 1251 to 866 byte by byte, as OemStr converts the bytes from 0x80 up (the others
/// stay as they are), and which bytes break a line.
struct OemTable
{
    std::array<char, 256> to866;
    std::array<unsigned char, 256> breaks{};
    OemTable()
    {
        for (int b = 0; b < 256; ++b)
            to866[size_t(b)] = b < 0x80 ? char(b) : OemStr(std::string(1, char(b)))[0];
        breaks['\r'] = breaks['\n'] = 1;
    }
};

const OemTable &oemTable()
{
    static const OemTable t;
    return t;
}

/// The keys of a document's lines, already in code page 866, beside their text in 1251 for the
/// message about a line break.
struct DocumentKeys
{
    struct Key
    {
        std::string oem, text;
    };
    static Key key(const std::string &text) { return {OemStr(text), keyOf(text)}; }

    const Keys &k = keys();
    const Key dateDoc = key(k.dateDoc), innFl = key(k.innFl), gniFl = key(k.gniFl), name = key(k.name),
              document = key(k.document), birth = key(k.birth), address = key(k.address),
              status = key(k.status), place = key(k.place), period = key(k.period), income = key(k.income),
              monthly = key(k.monthly), deduction = key(k.deduction), housing = key(k.housing),
              collected = key(k.collected), refunded = key(k.refunded), end = key(k.end);
    const Key groups[3][4] = {
        {key(k.groups[0][0]), key(k.groups[0][1]), key(k.groups[0][2]), key(k.groups[0][3])},
        {key(k.groups[1][0]), key(k.groups[1][1]), key(k.groups[1][2]), key(k.groups[1][3])},
        {key(k.groups[2][0]), key(k.groups[2][1]), key(k.groups[2][2]), key(k.groups[2][3])},
    };
};

const DocumentKeys &documentKeys()
{
    static const DocumentKeys k;
    return k;
}

/// Copies n bytes with loads and stores of a fixed size where n is small (keys, amounts, codes).
inline void copyBytes(char *to, const char *from, size_t n)
{
    if (n >= 8 && n <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n < 4) {
        for (size_t i = 0; i < n; ++i)
            to[i] = from[i];
    } else {
        std::memcpy(to, from, n);
    }
}

} // namespace

/// The bytes of one document as they are made, in a block of the thread's own that is kept from
/// one document to the next: each write tests its room with one comparison. The finished
/// document goes to the output at once; one refused goes nowhere.
class DocumentBytes
{
public:
    DocumentBytes() : m_block(block())
    {
        if (m_block.empty())
            m_block.resize(16 * 1024);
        m_at = m_block.data();
        m_end = m_at + m_block.size();
    }

    /// Room for n more bytes; write them at the pointer returned, then advance().
    char *room(size_t n)
    {
        if (size_t(m_end - m_at) < n) [[unlikely]]
            grow(n);
        return m_at;
    }
    void advance(size_t n) { m_at += n; }
    void put(const char *s, size_t n)
    {
        copyBytes(room(n), s, n);
        m_at += n;
    }
    void put(std::string_view s) { put(s.data(), s.size()); }
    void put(char c)
    {
        *room(1) = c;
        ++m_at;
    }
    size_t size() const { return size_t(m_at - m_block.data()); }
    void truncate(size_t size) { m_at = m_block.data() + size; }
    void popBack() { --m_at; }
    void appendTo(std::string &out) const { out.append(m_block.data(), size()); }

private:
    std::vector<char> &m_block;
    char *m_at;
    char *m_end;

    static std::vector<char> &block()
    {
        thread_local std::vector<char> b;
        return b;
    }
    void grow(size_t n)
    {
        const size_t used = size();
        m_block.resize(std::max(m_block.size() * 2, used + n));
        m_at = m_block.data() + used;
        m_end = m_block.data() + m_block.size();
    }
};

namespace {

/// Builds one line of a document: the key, then values; field texts are converted to code page
/// 866 as they are written (numbers and punctuation need nothing).
class Line
{
public:
    Line(DocumentBytes &out, const DocumentKeys::Key &key) : m_out(out), m_key(key.text) { out.put(key.oem); }

    /// A field's text, in code page 1251.
    Line &text(std::string_view t)
    {
        char *to = m_out.room(t.size());
        const OemTable &table = oemTable();
        unsigned broken = 0;
        for (size_t i = 0; i < t.size(); ++i) {
            const auto b = static_cast<unsigned char>(t[i]);
            to[i] = table.to866[b];
            broken |= table.breaks[b];
        }
        m_out.advance(t.size());
        m_broken |= broken != 0;
        return *this;
    }
    Line &ch(char c)
    {
        m_out.put(c);
        return *this;
    }
    /// A stored amount: its text when it is the form the program writes, else as SumStr of its value.
    Line &amount(const StoredAmount &a, const RecordReader &f, const char *record, int field)
    {
        if (a.canonical) {
            m_out.put(a.text);
        } else {
            std::string s;
            appendSumStr(s, f.number(record, field));
            m_out.put(s);
        }
        return *this;
    }
    /// A stored number taken to whole units: from its digits when it is the form the program
    /// writes, else as appendWholeText of its value.
    Line &whole(const RecordReader &f, const char *record, int field)
    {
        const std::string_view t = f.text(record, field);
        std::string s;
        if (const StoredAmount a = storedAmount(t); a.canonical) {
            appendWholeOfStored(s, a);
        } else if (const std::string_view digits = storedWholeText(t); !digits.empty()) {
            m_out.put(digits);
            return *this;
        } else {
            appendWholeText(s, f.number(record, field));
        }
        m_out.put(s);
        return *this;
    }
    Line &date(const Date &d)
    {
        twoDigits(uint16_t(d.day));
        m_out.put('.');
        twoDigits(uint16_t(d.month));
        m_out.put('.');
        char buf[16];
        m_out.put(buf, size_t(std::to_chars(buf, buf + sizeof buf, d.year).ptr - buf));
        return *this;
    }
    void end()
    {
        if (m_broken)
            refuseLineBreak(m_key);
        m_out.put("\r\n", 2);
    }

private:
    DocumentBytes &m_out;
    const std::string &m_key;
    bool m_broken = false;

    /// TwoDigits.
    void twoDigits(uint16_t n)
    {
        if (n < 10)
            m_out.put('0');
        char buf[8];
        m_out.put(buf, size_t(std::to_chars(buf, buf + sizeof buf, n).ptr - buf));
    }
};

/// Whether a stored amount is 0 (a blank field included), as its value compares.
bool amountIsZero(const StoredAmount &a, const RecordReader &f, const char *record, int field)
{
    return a.canonical ? a.zero : f.number(record, field) == 0;
}

} // namespace

SubmissionFormat::SubmissionFormat(Database &db, const ExportSettings &settings, bool gatherLines)
    : m_settings(settings), m_sender(senderId(settings)), m_fields(db.TableBase), m_income(db.TableDohod),
      m_deductions(db.TableVychet), m_values(db.TableBase, m_income, m_deductions)
{
    Table &b = db.TableBase;
    auto f = [&b](const std::string &name) { return b.fieldByName(name).index(); };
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
    for (size_t m = 0; m < 12; ++m)
        m_base.p[m] = f("P" + std::to_string(m + 1));
    const char *taxes[3][2] = {{"SISCH", "SUD"}, {"KISCH", "KUD"}, {"MISCH", "MUD"}};
    for (size_t g = 0; g < 3; ++g)
        for (size_t i = 0; i < 2; ++i)
            m_base.taxes[g][i] = f(taxes[g][i]);
    m_gathered = gatherLines && m_income.gatherAll() && m_deductions.gatherAll();

    const std::string idDoc = keys().idDoc + m_sender + m_settings.year;
    m_idDocBroken = idDoc.find_first_of("\r\n") != std::string::npos;
    m_idDoc = OemStr(idDoc);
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

void SubmissionFormat::incomeList(DocumentBytes &out, const CertificateValues &v) const
{
    const RecordReader &f = m_values.incomeFields();
    const CertificateValueReader::Fields &k = m_values.fields();
    Line line(out, documentKeys().income);
    const size_t listStart = out.size();
    for (const IncomeLineValues &l : v.income) {
        if (amountIsZero(l.sd, f, l.record, k.sd))
            continue;
        line.text(l.kd).ch(',').amount(l.sd, f, l.record, k.sd).ch(',');
        if (l.ks.empty())
            line.ch('0');
        else
            line.text(l.ks);
        line.ch(',').amount(l.ss, f, l.record, k.ss).ch(';');
    }
    if (out.size() > listStart)
        out.popBack();   // the last ';'
    line.end();
}

void SubmissionFormat::deductionList(DocumentBytes &out, const CertificateValues &v) const
{
    const RecordReader &f = m_values.deductionFields();
    const CertificateValueReader::Fields &k = m_values.fields();
    const size_t start = out.size();
    Line line(out, documentKeys().deduction);
    const size_t listStart = out.size();
    for (const DeductionLineValues &l : v.deductions) {
        if (amountIsZero(l.sum, f, l.record, k.sum))
            continue;
        line.text(l.kod).ch(',').amount(l.sum, f, l.record, k.sum).ch(';');
    }
    if (out.size() == listStart) {
        out.truncate(start);   // no deduction: no line
        return;
    }
    out.popBack();   // the last ';'
    line.end();
}

void SubmissionFormat::document(std::string &out, const char *record, long long id, Hints &hints) const
{
    m_values.read(record, id, m_gathered, hints.lines, hints.values);
    document(out, hints.values);
}

void SubmissionFormat::document(std::string &text, const CertificateValues &v) const
{
    DocumentBytes out;
    document(out, v);
    out.appendTo(text);
}

void SubmissionFormat::document(DocumentBytes &out, const CertificateValues &v) const
{
    const char *record = v.record;
    const DocumentKeys &k = documentKeys();
    const BaseFields &b = m_base;
    const RecordReader &f = m_fields;
    const auto text = [&](int field) { return f.text(record, field); };

    if (m_idDocBroken)
        refuseLineBreak(keyOf(keys().idDoc));
    out.put(m_idDoc);
    // The certificate's number, with zeros in front to eight digits.
    std::string computed;
    std::string_view number = storedWholeText(text(b.nsprav));
    if (number.empty()) {
        appendWholeText(computed, f.number(record, b.nsprav));
        number = computed;
    }
    for (size_t n = number.size(); n < 8; ++n)
        out.put('0');
    out.put(number);
    out.put("\r\n", 2);
    // A date field reads as the null date where it is null (blank or not a date): read once.
    if (const Date ds = f.date(record, b.ds); !ds.isNull())
        Line(out, k.dateDoc).date(ds).end();
    const std::string_view inn = text(b.inn);
    if (!IsBlank(inn))
        Line(out, k.innFl).text(inn).end();
    const std::string_view gni = text(b.gni);
    if (!IsBlank(gni))
        Line(out, k.gniFl).text(gni).end();
    Line(out, k.name).text(text(b.lname)).ch(',').text(text(b.fname)).ch(',').text(text(b.sname)).end();
    if (IsBlank(inn) || m_settings.ank) {
        Line(out, k.document).text(text(b.docum)).ch(',').text(text(b.seria)).end();
        Line birth(out, k.birth);
        if (const Date dr = f.date(record, b.dr); !dr.isNull())
            birth.date(dr);
        birth.end();
        Line address(out, k.address);
        for (size_t i = 0; i < b.address.size(); ++i) {
            if (i > 0)
                address.ch(',');
            address.text(text(b.address[i]));
        }
        address.end();
    }
    Line(out, k.status).whole(f, record, b.status).end();
    Line(out, k.place).whole(f, record, b.mesto).end();
    // A month flag without a value (which the program never writes) counts as false: "0".
    Line period(out, k.period);
    for (const int p : b.p)
        period.ch(f.boolean(record, p) ? '1' : '0');
    period.end();

    incomeList(out, v);
    const CertificateValueReader::Fields &amounts = m_values.fields();
    Line monthly(out, k.monthly);
    for (size_t m = 0; m < v.months.size(); ++m) {
        if (m > 0)
            monthly.ch(',');
        monthly.amount(v.months[m], f, record, amounts.months[m]);
    }
    monthly.end();
    deductionList(out, v);
    const std::string_view naim = text(b.naim);
    if (!IsBlank(naim))
        Line(out, k.housing).text(naim).end();
    for (size_t g = 0; g < 3; ++g) {
        const auto &fields = amounts.groups[g];
        const auto &key = k.groups[g];
        const StoredAmount &totalText = v.groups[g][0];
        const StoredAmount &taxableText = v.groups[g][1];
        const bool total = !amountIsZero(totalText, f, record, fields[0]);
        const bool taxable = taxableText.canonical ? !taxableText.zero : f.number(record, fields[1]) > 0;
        if (total) {
            Line(out, key[0]).amount(totalText, f, record, fields[0]).end();
            Line(out, key[1]).amount(taxableText, f, record, fields[1]).end();
        }
        if (taxable)
            Line(out, key[2]).whole(f, record, b.taxes[g][0]).end();
        if (total)
            Line(out, key[3]).whole(f, record, b.taxes[g][1]).end();
    }
    if (!amountIsZero(storedAmount(text(b.sn)), f, record, b.sn))
        Line(out, k.collected).whole(f, record, b.sn).end();
    if (!amountIsZero(storedAmount(text(b.sv)), f, record, b.sv))
        Line(out, k.refunded).whole(f, record, b.sv).end();
    Line(out, k.end).end();
}

} // namespace dv

#include "import/CsvReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace dv::imp {

bool isValidUtf8(std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *e = p + bytes.size();
    while (p < e) {
        // eight bytes at a time while they are all below 0x80
        uint64_t word;
        while (e - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ull) == 0))
            p += 8;
        if (p == e)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        uint32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (e - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

namespace {

/// The separator of the header line: ';' when it holds a ';' and no ',' outside quotes.
char separatorOf(std::string_view text)
{
    bool quoted = false, comma = false, semicolon = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == ',')
            comma = true;
        else if (!quoted && c == ';')
            semicolon = true;
    }
    return semicolon && !comma ? ';' : ',';
}

} // namespace

CsvReader::CsvReader(std::string_view bytes) : m_text(bytes)
{
    start(nullptr);
}

CsvReader::CsvReader(std::string_view bytes, CsvEncoding known) : m_text(bytes)
{
    start(&known);
}

void CsvReader::start(const CsvEncoding *known)
{
    const std::string_view bytes = m_text;
    if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
        m_utf16 = true;
        m_pos = m_text.size();
        return;
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        m_bom = true;
        m_pos = 3;
        m_encoding = CsvEncoding::Utf8;
    } else {
        m_encoding = known ? *known : isValidUtf8(bytes) ? CsvEncoding::Utf8 : CsvEncoding::Cp1251;
    }
    m_separator = separatorOf(m_text.substr(m_pos));
}

bool CsvReader::next(std::vector<std::string_view> &values, int &line, std::string &error)
{
    // a record of empty values only (";;;;", what a spreadsheet writes for a row it emptied)
    // holds nothing, as an empty line does: it is passed over too
    while (readRecord(values, line, error))
        if (!error.empty() || std::any_of(values.begin(), values.end(), [](std::string_view v) { return !v.empty(); }))
            return true;
    return false;
}

bool CsvReader::readRecord(std::vector<std::string_view> &values, int &line, std::string &error)
{
    error.clear();
    m_unquoted.clear();
    values.clear();
    const std::string_view t = m_text;
    const size_t n = t.size();
    // empty lines between records are passed over
    while (m_pos < n && (t[m_pos] == '\n' || t[m_pos] == '\r')) {
        m_pos += t[m_pos] == '\r' && m_pos + 1 < n && t[m_pos + 1] == '\n' ? 2 : 1;
        ++m_line;
    }
    if (m_pos >= n)
        return false;
    line = m_line;
    m_start = m_pos;
    for (;;) {
        if (m_pos < n && t[m_pos] == '"') {
            ++m_pos;
            const int openedOn = m_line;
            bool closed = false;
            const size_t start = m_pos;
            std::string *joined = nullptr;   // made at the first doubled quote
            while (m_pos < n) {
                const size_t q = t.find('"', m_pos);
                const size_t end = q == std::string_view::npos ? n : q;
                for (const char *c = t.data() + m_pos; (c = static_cast<const char *>(
                                                            std::memchr(c, '\n', size_t(t.data() + end - c))));
                     ++c)
                    ++m_line;
                if (joined)
                    joined->append(t.data() + m_pos, end - m_pos);
                m_pos = end;
                if (q == std::string_view::npos)
                    break;
                if (q + 1 < n && t[q + 1] == '"') {
                    if (!joined)
                        joined = &m_unquoted.emplace_back(t.substr(start, q - start));
                    *joined += '"';
                    m_pos = q + 2;
                    continue;
                }
                m_pos = q + 1;
                closed = true;
                break;
            }
            values.push_back(joined ? std::string_view(*joined)
                                    : t.substr(start, (closed ? m_pos - 1 : m_pos) - start));
            if (!closed) {
                error = "кавычка, открытая в строке " + std::to_string(openedOn) + ", не закрыта до конца файла";
                return true;
            }
            if (m_pos < n && t[m_pos] != m_separator && t[m_pos] != '\n' && t[m_pos] != '\r') {
                error = "после закрывающей кавычки стоит текст, а не разделитель";
                // the rest of the line is passed over
                while (m_pos < n && t[m_pos] != '\n')
                    ++m_pos;
            }
        } else {
            const size_t start = m_pos;
            bool quote = false;
            for (char c; m_pos < n && (c = t[m_pos]) != m_separator && c != '\n' && c != '\r'; ++m_pos)
                quote |= c == '"';
            values.push_back(t.substr(start, m_pos - start));
            if (quote && error.empty())
                error = "кавычка внутри значения без кавычек вокруг него";
        }
        if (m_pos < n && t[m_pos] == m_separator) {
            ++m_pos;
            continue;
        }
        // the end of the record: LF, CR LF, a lone CR or the end of the text
        if (m_pos < n && t[m_pos] == '\r')
            ++m_pos;
        if (m_pos < n && t[m_pos] == '\n')
            ++m_pos;
        ++m_line;
        break;
    }
    return true;
}

} // namespace dv::imp

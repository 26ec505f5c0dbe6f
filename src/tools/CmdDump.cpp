// dorvesta-tool dump TABLE [--dir DIR]: one table as CSV in UTF-8, through the engine.
// Header of the field names, then every row that is not deleted, in stored order: null fields
// empty, numbers as stored (their text in the file, blanks dropped), dates YYYY-MM-DD, logicals
// T or F; a value holding ',', '"' or a line break in double quotes.
#include "ToolCommands.h"

#include "Codepage.h"
#include "DbError.h"
#include "FieldCodec.h"
#include "Schema.h"
#include "Table.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

namespace dv::tool {

namespace {

/// The schema of a table named as its file (with or without ".dbf", any case), or nullptr.
const TableSchema *schemaNamed(const std::string &name)
{
    for (const TableSchema *s : allSchemas()) {
        const std::string stem = std::filesystem::path(s->fileName).stem().string();
        if (::strcasecmp(name.c_str(), s->fileName.c_str()) == 0 || ::strcasecmp(name.c_str(), stem.c_str()) == 0)
            return s;
    }
    return nullptr;
}

/// The UTF-8 bytes of a code page 1251 byte (at most three).
struct Utf8Bytes
{
    unsigned char length = 0;
    char bytes[3] = {};
};

const std::array<Utf8Bytes, 256> &utf8Of1251()
{
    static const std::array<Utf8Bytes, 256> table = [] {
        std::array<Utf8Bytes, 256> t;
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            const std::string u = cp::utf8From1251(std::string_view(&c, 1));
            t[size_t(b)].length = static_cast<unsigned char>(std::min<size_t>(u.size(), 3));
            std::memcpy(t[size_t(b)].bytes, u.data(), t[size_t(b)].length);
        }
        return t;
    }();
    return table;
}

/// Rows of CSV written straight from the record bytes into one buffer, and the buffer to
/// standard output in large pieces: no string per cell.
class CsvOut
{
public:
    CsvOut() : m_buf(new char[kFlushAt + kRoom]) {}

    /// A text in code page 1251, in double quotes when it holds ',', '"' or a line break.
    void text(const char *p, size_t len)
    {
        room(len * 6 + 2);
        bool quote = false;
        for (size_t i = 0; i < len && !quote; ++i)
            quote = p[i] == ',' || p[i] == '"' || p[i] == '\r' || p[i] == '\n';
        const auto &utf8 = utf8Of1251();
        char *o = m_buf.get() + m_len;
        if (quote)
            *o++ = '"';
        for (size_t i = 0; i < len; ++i) {
            const unsigned char c = static_cast<unsigned char>(p[i]);
            if (c == '"')
                *o++ = '"';
            if (c < 0x80 && c != 0) {
                *o++ = char(c);
            } else {
                const Utf8Bytes &u = utf8[c];
                for (unsigned k = 0; k < u.length; ++k)
                    *o++ = u.bytes[k];
            }
        }
        if (quote)
            *o++ = '"';
        m_len = size_t(o - m_buf.get());
    }
    void ascii(const char *p, size_t len)
    {
        room(len);
        std::memcpy(m_buf.get() + m_len, p, len);
        m_len += len;
    }
    void put(char c)
    {
        room(1);
        m_buf[m_len++] = c;
    }
    /// Ends a row; false (errno set) when the output refuses.
    bool endRow()
    {
        put('\n');
        return m_len < kFlushAt || flush();
    }
    bool flush()
    {
        const bool ok = std::fwrite(m_buf.get(), 1, m_len, stdout) == m_len && m_ok;
        m_len = 0;
        m_ok = true;
        return ok;
    }

private:
    static constexpr size_t kFlushAt = size_t(1) << 20;
    static constexpr size_t kRoom = size_t(1) << 16;   ///< more than any row can add at once
    std::unique_ptr<char[]> m_buf;
    size_t m_len = 0;
    bool m_ok = true;

    /// Makes room for n more bytes, writing the buffer out when it is full (a failed write is
    /// remembered for the next flush).
    void room(size_t n)
    {
        if (m_len + n > kFlushAt + kRoom) {
            m_ok = flush() && m_ok;
            if (n > kFlushAt + kRoom)
                m_buf.reset(new char[n]);   // a record longer than the buffer (foreign headers)
        }
    }
};

/// One field of a stored record: null fields empty, numbers as stored (blanks around dropped),
/// dates YYYY-MM-DD, logicals T or F, texts without their trailing blanks.
void cell(CsvOut &out, const FieldDef &def, const char *p)
{
    switch (def.type) {
    case FieldType::Numeric: {
        size_t b = 0, e = size_t(def.length);
        while (b < e && p[b] == ' ')
            ++b;
        while (e > b && p[e - 1] == ' ')
            --e;
        if (b < e && (p[b] != '\0' || !codec::isBlank(p, def.length)))
            out.ascii(p + b, e - b);
        return;
    }
    case FieldType::Date: {
        Date d;
        if (!Date::fromDbf(p, d) || d.isNull())
            return;
        char buf[10];
        const auto digits = [&buf](int at, int value, int count) {
            for (int i = count - 1; i >= 0; --i, value /= 10)
                buf[at + i] = char('0' + value % 10);
        };
        if (d.year < 0 || d.year > 9999) {
            char wide[24];
            out.ascii(wide, size_t(std::snprintf(wide, sizeof wide, "%04d-%02d-%02d", d.year, d.month, d.day)));
            return;
        }
        digits(0, d.year, 4);
        buf[4] = '-';
        digits(5, d.month, 2);
        buf[7] = '-';
        digits(8, d.day, 2);
        out.ascii(buf, sizeof buf);
        return;
    }
    case FieldType::Logical: {
        const int v = codec::logicalValue(p[0]);
        if (v >= 0)
            out.put(v == 1 ? 'T' : 'F');
        return;
    }
    case FieldType::Character: {
        int len = def.length;
        while (len > 0 && (p[len - 1] == ' ' || p[len - 1] == '\0'))
            --len;
        out.text(p, size_t(len));
        return;
    }
    }
}

} // namespace

int runDump(const Args &args)
{
    std::string name;
    std::string dir;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--dir" && i + 1 < args.size()) {
            dir = args[++i];
        } else if (args[i].rfind("--", 0) == 0 || !name.empty()) {
            badArgument(args, i, {"--dir"});
            printUsage(dumpCommand);
            return 2;
        } else {
            name = args[i];
        }
    }
    if (name.empty()) {
        usageFault("не указана таблица");
        printUsage(dumpCommand);
        return 2;
    }
    const TableSchema *schema = schemaNamed(name);
    if (!schema) {
        std::string known;
        for (const TableSchema *s : allSchemas())
            known += (known.empty() ? "" : ", ") + s->fileName;
        std::fprintf(stderr, "dorvesta-tool dump: неизвестная таблица %s (таблицы: %s)\n", name.c_str(), known.c_str());
        return 2;
    }

    Table table(*schema);
    try {
        table.setDirectory(dir);
        table.openReadOnly();
        CsvOut csv;
        for (int i = 0; i < table.fieldCount(); ++i) {
            if (i)
                csv.put(',');
            const std::string &name = table.field(i).name();
            csv.ascii(name.data(), name.size());
        }
        bool ok = csv.endRow();
        std::vector<const FieldDef *> defs;
        std::vector<int> offsets;
        for (int i = 0; i < table.fieldCount(); ++i) {
            defs.push_back(&table.fieldDef(i));
            offsets.push_back(table.fieldOffset(i));
        }
        // The rows in stored order, read where they lie (no cursor moves, no field objects).
        const int rows = table.recordCount();
        for (int pos = 0; ok && pos < rows; ++pos) {
            const char *record = table.recordAt(pos);
            for (size_t i = 0; i < defs.size(); ++i) {
                if (i)
                    csv.put(',');
                cell(csv, *defs[i], record + offsets[i]);
            }
            ok = csv.endRow();
        }
        ok = ok && csv.flush();
        if (!ok || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "dorvesta-tool dump: ошибка вывода: %s\n", std::strerror(errno));
            return 2;
        }
        return 0;
    } catch (const std::exception &e) {
        // the engine's messages name the file; say which one where a message does not
        const std::string path = table.filePath();
        const std::string what = e.what();
        if (what.find(path) == std::string::npos && what.find(schema->fileName) == std::string::npos)
            std::fprintf(stderr, "dorvesta-tool dump: %s: %s\n", path.c_str(), what.c_str());
        else
            std::fprintf(stderr, "dorvesta-tool dump: %s\n", what.c_str());
        return 2;
    }
}

const ToolCommand dumpCommand = {
    "dump",
    "TABLE [--dir DIR]",
    "вывести таблицу в формате CSV (UTF-8), строку заголовка и все неудалённые записи",
    {
        {"TABLE", "имя файла таблицы, с расширением .dbf или без него (base, dohod, ...)"},
        {"--dir DIR", "папка данных (по умолчанию текущая)"},
    },
    runDump,
};

} // namespace dv::tool

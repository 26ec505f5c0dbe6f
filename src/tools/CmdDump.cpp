// dorvesta-tool dump TABLE [--dir DIR]: one table as CSV in UTF-8, through the engine.
// Header of the field names, then every row that is not deleted, in stored order: null fields
// empty, numbers as stored (their text in the file, blanks dropped), dates YYYY-MM-DD, logicals
// T or F; a value holding ',', '"' or a line break in double quotes; a text that a spreadsheet
// would take for a formula (starting with = + - @, a tab or a CR, after any quotes) with one
// quote more in front, which the import takes off again.
#include "tools/ToolCommands.h"

#include "data/Interruption.h"

#include "data/Codepage.h"
#include "data/DbError.h"
#include "data/FieldCodec.h"
#include "data/Schema.h"
#include "data/Table.h"

#include <array>
#include <cerrno>
#include <cstdint>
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

/// What a code page 1251 byte becomes in a CSV text: its UTF-8 bytes (at most three, packed in
/// the low bytes of a word so that one store writes them) and whether the text must be quoted.
struct Utf8Of
{
    uint32_t bytes = 0;
    unsigned char length = 0;
    bool quotes = false;   ///< ',', '"' or a line break
};

const std::array<Utf8Of, 256> &utf8Of1251()
{
    static const std::array<Utf8Of, 256> table = [] {
        std::array<Utf8Of, 256> t;
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            std::string u = b < 0x80 && b != 0 ? std::string(1, c) : cp::utf8From1251(std::string_view(&c, 1));
            u.resize(std::min<size_t>(u.size(), 3));
            Utf8Of &o = t[size_t(b)];
            o.length = static_cast<unsigned char>(u.size());
            for (size_t k = 0; k < u.size(); ++k)
                o.bytes |= uint32_t(static_cast<unsigned char>(u[k])) << (8 * k);
            o.quotes = c == ',' || c == '"' || c == '\r' || c == '\n';
        }
        return t;
    }();
    return table;
}

/// The most bytes a row of these fields can take as CSV: a text byte becomes at most three
/// (a doubled quote two), a text may gain two quotes, a date ten, a logical one; a comma or the
/// line break after each field.
size_t rowBound(const std::vector<const FieldDef *> &defs)
{
    size_t n = 1;
    for (const FieldDef *def : defs)
        n += def->type == FieldType::Character ? 3 * size_t(def->length) + 4 : size_t(def->length) + 32;
    return n;
}

/// Rows of CSV written straight from the record bytes into one buffer, and the buffer to
/// standard output in large pieces: no string per cell. A row is given room for its largest
/// form first, then written without further checks.
class CsvOut
{
public:
    CsvOut() : m_capacity(kFlushAt + kRoom), m_buf(new char[m_capacity]) {}

    /// Room for a row of at most n bytes: where it is written.
    char *beginRow(size_t n)
    {
        if (m_len + n > m_capacity) {
            m_ok = flush() && m_ok;
            if (n > m_capacity) {
                m_capacity = n;   // a record longer than the buffer (foreign headers)
                m_buf.reset(new char[n]);
            }
        }
        return m_buf.get() + m_len;
    }
    /// Ends a row written up to end (its line break included); false (errno set) when the output
    /// refuses.
    bool endRow(char *end)
    {
        m_len = size_t(end - m_buf.get());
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
    static constexpr size_t kRoom = size_t(1) << 16;   ///< more than a row of the schemas takes
    size_t m_capacity;
    std::unique_ptr<char[]> m_buf;
    size_t m_len = 0;
    bool m_ok = true;
};

/// Whether a spreadsheet would read the text as a formula, or as the text after a leading quote
/// that marks a text: = + - @, a tab or a CR first, after any quotes.
bool formulaLike(const char *p, size_t len)
{
    size_t i = 0;
    while (i < len && p[i] == '\'')
        ++i;
    if (i == len)
        return false;
    const char c = p[i];
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

/// A text in code page 1251 as UTF-8, in double quotes (a quote doubled) when it holds ',', '"'
/// or a line break; a formula-like text with a quote in front.
char *text(char *o, const char *p, size_t len)
{
    const auto &utf8 = utf8Of1251();
    char *const start = o;
    const bool guard = formulaLike(p, len);
    if (guard)
        *o++ = '\'';
    bool quotes = false;
    for (size_t i = 0; i < len; ++i) {
        const Utf8Of &u = utf8[static_cast<unsigned char>(p[i])];
        std::memcpy(o, &u.bytes, 4);   // the row's room has three bytes a byte and more
        o += u.length;
        quotes |= u.quotes;
    }
    if (!quotes)
        return o;
    o = start;
    *o++ = '"';
    if (guard)
        *o++ = '\'';
    for (size_t i = 0; i < len; ++i) {
        const Utf8Of &u = utf8[static_cast<unsigned char>(p[i])];
        if (p[i] == '"')
            *o++ = '"';
        std::memcpy(o, &u.bytes, 4);
        o += u.length;
    }
    *o++ = '"';
    return o;
}

bool allBlanks(const char *p)
{
    constexpr uint64_t kBlanks = 0x2020202020202020ull;
    uint64_t word;
    std::memcpy(&word, p, 8);
    return word == kBlanks;
}

/// One field of a stored record: null fields empty, numbers as stored (blanks around dropped),
/// dates YYYY-MM-DD, logicals T or F, texts without their trailing blanks.
char *cell(char *o, const FieldDef &def, const char *p)
{
    switch (def.type) {
    case FieldType::Numeric: {
        size_t b = 0, e = size_t(def.length);
        while (b + 8 <= e && allBlanks(p + b))
            b += 8;
        while (b < e && p[b] == ' ')
            ++b;
        while (e > b && p[e - 1] == ' ')
            --e;
        if (b < e && (p[b] != '\0' || !codec::isBlank(p, def.length)))
            for (size_t i = b; i < e; ++i)
                *o++ = p[i];
        return o;
    }
    case FieldType::Date: {
        Date d;
        if (!Date::fromDbf(p, d) || d.isNull())
            return o;
        if (d.year < 0 || d.year > 9999) {
            char wide[24];
            const int n = std::snprintf(wide, sizeof wide, "%04d-%02d-%02d", d.year, d.month, d.day);
            std::memcpy(o, wide, size_t(n));
            return o + n;
        }
        const auto digits = [&o](int value, int count) {
            for (int i = count - 1; i >= 0; --i, value /= 10)
                o[i] = char('0' + value % 10);
            o += count;
        };
        digits(d.year, 4);
        *o++ = '-';
        digits(d.month, 2);
        *o++ = '-';
        digits(d.day, 2);
        return o;
    }
    case FieldType::Logical: {
        const int v = codec::logicalValue(p[0]);
        if (v >= 0)
            *o++ = v == 1 ? 'T' : 'F';
        return o;
    }
    case FieldType::Character: {
        // Most texts are short or blank in wide fields: the trailing blanks go eight at a time.
        int len = def.length;
        while (len >= 8 && allBlanks(p + len - 8))
            len -= 8;
        while (len > 0 && (p[len - 1] == ' ' || p[len - 1] == '\0'))
            --len;
        return len > 0 ? text(o, p, size_t(len)) : o;
    }
    }
    return o;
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

    if (!folderRecovered("dump", dir))
        return 2;
    Table table(*schema);
    try {
        table.setDirectory(dir);
        table.openReadOnly();
        tellOpenNotices("dump", {&table});
        CsvOut csv;
        std::vector<const FieldDef *> defs;
        std::vector<int> offsets;
        size_t header = 1;
        for (int i = 0; i < table.fieldCount(); ++i) {
            defs.push_back(&table.fieldDef(i));
            offsets.push_back(table.fieldOffset(i));
            header += table.field(i).name().size() + 1;
        }
        char *o = csv.beginRow(header);
        for (int i = 0; i < table.fieldCount(); ++i) {
            if (i)
                *o++ = ',';
            const std::string &name = table.field(i).name();
            o = std::copy(name.begin(), name.end(), o);
        }
        *o++ = '\n';
        bool ok = csv.endRow(o);
        // The rows in stored order, read where they lie (no cursor moves, no field objects).
        const size_t bound = rowBound(defs);
        const int rows = table.recordCount();
        for (int pos = 0; ok && pos < rows; ++pos) {
            if (pos % 4096 == 0)
                stopIfInterrupted();
            const char *record = table.recordAt(pos);
            o = csv.beginRow(bound);
            for (size_t i = 0; i < defs.size(); ++i) {
                if (i)
                    *o++ = ',';
                o = cell(o, *defs[i], record + offsets[i]);
            }
            *o++ = '\n';
            ok = csv.endRow(o);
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

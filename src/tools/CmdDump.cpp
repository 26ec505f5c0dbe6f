// dorvesta-tool dump TABLE [--dir DIR]: one table as CSV in UTF-8, through the engine.
// Header of the field names, then every row that is not deleted, in stored order: null fields
// empty, numbers as stored (their text in the file, blanks dropped), dates YYYY-MM-DD, logicals
// T or F; a value holding ',', '"' or a line break in double quotes.
#include "ToolCommands.h"

#include "Codepage.h"
#include "DbError.h"
#include "Schema.h"
#include "Table.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <strings.h>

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

std::string csvValue(const std::string &utf8)
{
    if (utf8.find_first_of(",\"\r\n") == std::string::npos)
        return utf8;
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

/// The stored text of a number field, blanks around it dropped.
std::string storedNumber(const Table &table, int index)
{
    const char *record = table.currentRecord();
    const FieldDef &def = table.fieldDef(index);
    const char *p = record + table.fieldOffset(index);
    std::string s(p, size_t(def.length));
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string cell(Table &table, int index)
{
    Field &f = table.field(index);
    if (f.isNull())
        return std::string();
    switch (f.type()) {
    case FieldType::Numeric:
        return storedNumber(table, index);
    case FieldType::Date: {
        const Date d = f.asDate();
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
        return buf;
    }
    case FieldType::Logical:
        return f.asBoolean() ? "T" : "F";
    case FieldType::Character:
        break;
    }
    return csvValue(cp::utf8From1251(f.asString()));
}

/// Writes the text to standard output; false (errno set) when it cannot.
bool out(const std::string &text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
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
            printUsage(dumpCommand);
            return 2;
        } else {
            name = args[i];
        }
    }
    if (name.empty()) {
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
        std::string line;
        for (int i = 0; i < table.fieldCount(); ++i)
            line += (i ? "," : "") + table.field(i).name();
        bool ok = out(line + "\n");
        for (table.first(); ok && !table.eof() && !table.isEmpty(); table.next()) {
            line.clear();
            for (int i = 0; i < table.fieldCount(); ++i)
                line += (i ? "," : "") + cell(table, i);
            ok = out(line + "\n");
        }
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

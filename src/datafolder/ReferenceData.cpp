#include "datafolder/ReferenceData.h"

#include "platform/PathText.h"

#include "data/Codepage.h"
#include "data/Schema.h"
#include "data/Table.h"
#include "datafolder/DataFolder.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

namespace dv {

namespace {

[[noreturn]] void fail(const std::string &path, int line, const std::string &what)
{
    throw std::runtime_error("файл " + path + ", строка " + std::to_string(line) + ": " + what);
}

/// The values of one line, split at ';' outside double quotes; "" inside quotes is one quote.
std::vector<std::string> splitLine(const std::string &line, const std::string &path, int number)
{
    std::vector<std::string> values(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"')
                values.back() += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                values.back() += '"', ++i;
            else
                quoted = false;
        } else if (c == '"' && values.back().empty()) {
            quoted = true;
        } else if (c == ';') {
            values.emplace_back();
        } else {
            values.back() += c;
        }
    }
    if (quoted)
        fail(path, number, "кавычка не закрыта");
    return values;
}

} // namespace

std::string referenceFolder()
{
    const std::string exe = executableFolder();
    const std::string candidates[] = {
        exe + "../share/dorvesta/reference",
        exe + "resources/reference",
        std::string(DORVESTA_RESOURCES_DIR) + "/reference",
    };
    for (const std::string &dir : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(platform::pathOf(dir + "/sdoc.csv"), ec))
            return dir;
    }
    return std::string();
}

std::vector<ReferenceRow> readReferenceCsv(const std::string &path)
{
    std::ifstream in(platform::pathOf(path), std::ios::binary);
    if (!in)
        throw std::runtime_error("не удается прочитать файл " + path);
    std::vector<ReferenceRow> rows;
    std::string line;
    int number = 0;
    bool header = true;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        if (line.empty())
            continue;
        const auto values = splitLine(line, path, number);
        if (values.size() != 2)
            fail(path, number, "ожидаются два значения через \";\" (код и наименование)");
        if (header) {
            if (values[0] != "KOD" || values[1] != "TEXT")
                fail(path, number, "первая строка должна быть KOD;TEXT");
            header = false;
            continue;
        }
        auto kod = cp::cp1251FromUtf8(values[0]);
        auto text = cp::cp1251FromUtf8(values[1]);
        if (!kod || !text)
            fail(path, number, "текст не в UTF-8 или с символом, которого нет в кодировке 1251");
        if (kod->empty())
            fail(path, number, "пустой код");
        rows.push_back({std::move(*kod), std::move(*text), number});
    }
    if (in.bad())
        throw std::runtime_error("не удается прочитать файл " + path);
    if (header)
        fail(path, number, "нет строки заголовка KOD;TEXT");
    return rows;
}

void checkReferenceRows(const std::vector<ReferenceRow> &rows, const TableSchema &schema,
                        const std::string &path)
{
    const int kodIndex = schema.fieldIndex("KOD");
    const int textIndex = schema.fieldIndex("TEXT");
    if (kodIndex < 0 || textIndex < 0)
        throw std::runtime_error("таблица " + schema.fileName + " не справочник");
    const size_t kodWidth = size_t(schema.fields[size_t(kodIndex)].length);
    const size_t textWidth = size_t(schema.fields[size_t(textIndex)].length);
    std::set<std::string> seen;
    for (const ReferenceRow &row : rows) {
        if (row.kod.size() > kodWidth)
            fail(path, row.line, "код длиннее " + std::to_string(kodWidth) + " символов");
        if (row.text.size() > textWidth)
            fail(path, row.line, "наименование длиннее " + std::to_string(textWidth) + " символов");
        if (!seen.insert(row.kod).second)
            fail(path, row.line, "код " + cp::utf8From1251(row.kod) + " уже встречался");
    }
}

void appendReferenceRows(Table &table, const std::vector<ReferenceRow> &rows)
{
    Field &kod = table.fieldByName("KOD");
    Field &text = table.fieldByName("TEXT");
    for (const ReferenceRow &row : rows) {
        table.append();
        kod.setAsString(row.kod);
        text.setAsString(row.text);
        table.post();
    }
}

} // namespace dv

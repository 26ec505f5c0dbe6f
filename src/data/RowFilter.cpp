#include "data/RowFilter.h"

#include "data/Codepage.h"
#include "data/DbError.h"
#include "data/FieldCodec.h"

#include <cctype>

namespace dv::detail {

namespace {

std::string rtrim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

} // namespace

RowFilter RowFilter::parse(const std::string &text, const TableSchema &schema, const std::string &tableName)
{
    RowFilter f;
    size_t i = 0;
    const size_t n = text.size();
    auto skipBlanks = [&] {
        while (i < n && (text[i] == ' ' || text[i] == '\t'))
            ++i;
    };
    skipBlanks();
    if (i == n)
        return f;
    auto invalid = [&](const std::string &why) -> DbError {
        return DbError("Неверный фильтр \"" + cp::utf8From1251(text) + "\" таблицы " + tableName + ": " + why);
    };
    const size_t nameStart = i;
    while (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
        ++i;
    const std::string name = text.substr(nameStart, i - nameStart);
    if (name.empty())
        throw invalid("ожидалось имя поля");
    f.field = schema.fieldIndex(name);
    if (f.field < 0)
        throw invalid("нет поля " + name);
    skipBlanks();
    if (i == n || text[i] != '=')
        throw invalid("ожидался знак =");
    ++i;
    skipBlanks();
    const FieldDef &def = schema.fields[size_t(f.field)];
    std::string value;
    bool quoted = false;
    if (i < n && (text[i] == '\'' || text[i] == '"')) {
        const char q = text[i++];
        bool closed = false;
        while (i < n) {
            if (text[i] == q) {
                if (i + 1 < n && text[i + 1] == q) {
                    value += q;
                    i += 2;
                    continue;
                }
                ++i;
                closed = true;
                break;
            }
            value += text[i++];
        }
        if (!closed)
            throw invalid("нет закрывающей кавычки");
        skipBlanks();
        if (i != n)
            throw invalid("лишний текст после значения");
        quoted = true;
    } else {
        value = rtrim(text.substr(i));
        if (value.empty())
            throw invalid("нет значения");
    }
    f.empty = false;
    if (def.type == FieldType::Numeric && !(quoted && rtrim(value).empty())) {
        if (!codec::parseText(value, f.number))
            throw invalid("значение поля " + def.name + " должно быть числом");
        f.byNumber = true;
    } else {
        f.text = rtrim(value);
    }
    return f;
}

bool RowFilter::matches(const char *p, int length) const
{
    if (empty)
        return true;
    if (byNumber) {
        double v;
        bool null;
        return codec::parseStored(p, length, v, null) && !null && v == number;
    }
    int len = length;
    while (len > 0 && (p[len - 1] == ' ' || p[len - 1] == '\0'))
        --len;
    return size_t(len) == text.size() && text.compare(0, text.size(), p, size_t(len)) == 0;
}

} // namespace dv::detail

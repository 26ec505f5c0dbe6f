#include "data/DbfLayout.h"

#include "platform/Files.h"

#include "data/FieldCodec.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <strings.h>

namespace dv::dbf {

namespace {

constexpr unsigned char kHeaderEnd = 0x0D;

const char *typeName(char t)
{
    switch (t) {
    case 'C': return "символьный (C)";
    case 'N': return "числовой (N)";
    case 'D': return "дата (D)";
    case 'L': return "логический (L)";
    default: return nullptr;
    }
}


} // namespace

/// Moves all size bytes at offset through io (pread or pwrite), again after a signal and on from
/// where a short transfer stopped; false with errno set when the system refuses, EIO where the
/// transfer ends early (a read past the end of the file).
template <typename Byte, typename Io>
bool transferAll(Io io, int fd, uint64_t offset, Byte *p, size_t size)
{
    while (size > 0) {
        const std::int64_t n = io(fd, p, size, std::int64_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        size -= size_t(n);
        offset += uint64_t(n);
    }
    return true;
}

std::string lostHoldText(int fd)
{
    return fd >= 0 ? std::string() : ", но открыть её снова не удалось: откройте папку данных заново";
}

bool writeAll(int fd, uint64_t offset, const void *data, size_t size)
{
    return transferAll(platform::writeAt, fd, offset, static_cast<const char *>(data), size);
}

bool readAll(int fd, uint64_t offset, void *data, size_t size)
{
    return transferAll(platform::readAt, fd, offset, static_cast<char *>(data), size);
}

std::vector<DbfFile::Column> readColumns(const unsigned char *head, size_t size, size_t &descriptorsEnd,
                                         std::string &why)
{
    std::vector<DbfFile::Column> columns;
    int offset = 1;
    size_t pos = 32;
    while (pos + 32 <= size && head[pos] != kHeaderEnd) {
        const unsigned char *d = head + pos;
        DbfFile::Column c;
        for (int k = 0; k < 11 && d[k] != 0; ++k)
            c.name += char(std::toupper(d[k]));
        c.type = char(d[11]);
        c.length = d[16];
        c.decimals = d[17];
        c.offset = offset;
        if (c.name.empty() || c.length == 0) {
            why = "неверное описание поля " + std::to_string(columns.size() + 1);
            return {};
        }
        offset += c.length;
        columns.push_back(c);
        pos += 32;
    }
    descriptorsEnd = pos < size && head[pos] == kHeaderEnd ? pos : size;
    if (columns.empty())
        why = "в заголовке нет описаний полей";
    return columns;
}

std::string matchSchema(const std::vector<DbfFile::Column> &columns, const TableSchema &schema,
                        const std::string &path, std::vector<int> &fieldColumns, std::vector<int> &textColumns)
{
    // Every field of the schema must be there with its type; widths are the file's own.
    fieldColumns.assign(schema.fields.size(), -1);
    textColumns.clear();
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const FieldDef &f = schema.fields[i];
        int found = -1;
        for (size_t k = 0; k < columns.size() && found < 0; ++k)
            if (::strcasecmp(columns[k].name.c_str(), f.name.c_str()) == 0)
                found = int(k);
        if (found < 0)
            return "В таблице " + path + " нет поля " + f.name;
        const DbfFile::Column &c = columns[size_t(found)];
        if (c.type != char(f.type)) {
            const char *t = typeName(c.type);
            return "Поле " + f.name + " таблицы " + path + " имеет тип "
                + (t ? std::string(t) : std::string("'") + c.type + "'") + ", а должно быть " + typeName(char(f.type));
        }
        bool sane = true;
        switch (f.type) {
        case FieldType::Date: sane = c.length == 8; break;
        case FieldType::Logical: sane = c.length == 1; break;
        case FieldType::Numeric:
            sane = c.length <= 32 && (c.decimals == 0 || c.decimals <= c.length - 2);
            break;
        case FieldType::Character: break;
        }
        if (!sane)
            return "Таблица " + path + " повреждена: недопустимая длина поля " + f.name;
        fieldColumns[i] = found;
        if (f.type == FieldType::Character)
            textColumns.push_back(found);
    }
    return std::string();
}

std::vector<ValueCheck> valueChecks(const std::vector<DbfFile::Column> &columns, const std::vector<int> &fieldColumns,
                                    const TableSchema &schema)
{
    std::vector<ValueCheck> checks;
    for (size_t i = 0; i < fieldColumns.size(); ++i) {
        const DbfFile::Column &c = columns[size_t(fieldColumns[i])];
        const FieldType t = schema.fields[i].type;
        if (t != FieldType::Character)
            checks.push_back({c.offset, c.length, c.decimals, t, &schema.fields[i].name});
    }
    return checks;
}

RecordState recordState(const char *r, const std::vector<ValueCheck> &checks, const ValueCheck **failed)
{
    if (failed)
        *failed = nullptr;
    if (r[0] != ' ' && r[0] != '*')
        return RecordState::Invalid;
    RecordState state = RecordState::Valid;
    for (const ValueCheck &c : checks) {
        // Numbers are most of the checks: theirs inline, the rest through the general one.
        if (c.type == FieldType::Numeric ? codec::validStoredNumber(r + c.offset, c.length)
                                         : codec::validStored(c.type, r + c.offset, c.length))
            continue;
        if (c.type == FieldType::Numeric && codec::isCommaNumber(r + c.offset, c.length, c.decimals)) {
            state = RecordState::CommaNumbers;
            continue;
        }
        if (failed)
            *failed = &c;
        return RecordState::Invalid;
    }
    return state;
}

void mendCommaNumbers(char *r, const std::vector<ValueCheck> &checks)
{
    for (const ValueCheck &c : checks)
        if (c.type == FieldType::Numeric && !codec::validStored(c.type, r + c.offset, c.length))
            codec::mendCommaNumber(r + c.offset, c.length, c.decimals);
}

} // namespace dv::dbf

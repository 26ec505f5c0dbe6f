// The repair of a table file ("rebuild the indexes"): it trusts what it can check.
//
// The field descriptors are read up to their end mark; they give the header length (32 bytes per
// descriptor, the header's own 32 and the end mark) and the record length (the flag and the
// widths). Where the header's own lengths disagree with them, each way of reading the file that
// the header and the descriptors allow (the header's lengths, the descriptors' lengths, and, for
// a record length that disagrees with the widths, each descriptor's width corrected by the
// difference) is tried on the records themselves: the reading that finds the most whole records
// from the start wins, then the one that ends cleanly (at the end mark or the end of the file),
// then the one whose widths are the schema's, then the file's own. The record count comes from
// the records found, not from the header.
//
// What the repair changes is written to a temporary copy beside the file, which is synced and
// renamed over the file only when complete: the file is never cut before its repaired copy
// exists. Every change is reported: rows taken in beyond the header's count, rows the header
// counted that are not there, an incomplete record or bytes after the end, a corrected length,
// width or version byte, numbers rewritten with the point.
//
// A record that is damaged inside the header's count, with more of the file after it, is no
// interrupted write: the repair refuses it and leaves the file as it is.
#include "data/DbfFile.h"
#include "platform/PathText.h"

#include "platform/Files.h"
#include "platform/MappedFile.h"

#include "data/DbError.h"
#include "data/DbfHeader.h"
#include "data/DbfLayout.h"
#include "data/SystemError.h"
#include "data/TempFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv {

namespace {

constexpr unsigned char kEof = 0x1A;

/// The file mapped for reading, released at the end.
using Mapping = platform::MappedFile;

enum class End { Clean, Torn, Broken };

/// One way of reading the file, and what it finds.
struct Reading
{
    int headerLen = 0;
    int recLen = 0;
    std::vector<DbfFile::Column> columns;
    int fixedColumn = -1;   ///< the descriptor whose width this reading corrects
    int order = 0;          ///< the file's own reading comes first

    std::vector<int> fieldColumns;
    std::vector<int> textColumns;
    std::vector<dbf::ValueCheck> checks;
    uint64_t whole = 0;      ///< records from the start that are whole
    std::vector<uint32_t> commas;   ///< of them, those with numbers written with a comma
    End end = End::Clean;
    int schemaWidths = 0;   ///< columns whose width is the schema's
};

void put16(unsigned char *p, int v)
{
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

/// Walks the records of a reading from the start while they are whole.
void scan(Reading &r, const unsigned char *bytes, uint64_t size)
{
    const uint64_t h = uint64_t(r.headerLen);
    const uint64_t len = uint64_t(r.recLen);
    uint64_t at = h;
    while (at + len <= size && bytes[at] != kEof) {
        const auto state = dbf::recordState(reinterpret_cast<const char *>(bytes + at), r.checks);
        if (state == dbf::RecordState::Invalid)
            break;
        if (state == dbf::RecordState::CommaNumbers)
            r.commas.push_back(uint32_t(r.whole));
        ++r.whole;
        at += len;
        if (r.whole >= 0xFFFFFFF0u)
            break;
    }
    if (at >= size || bytes[at] == kEof)
        r.end = End::Clean;
    else if (size - at < len)
        r.end = End::Torn;
    else
        r.end = End::Broken;
}

/// True when a finds more than b, by the order of the reasons told at the top of this file.
bool better(const Reading &a, const Reading &b)
{
    if (a.whole != b.whole)
        return a.whole > b.whole;
    if (a.end != b.end)
        return int(a.end) < int(b.end);
    if (a.schemaWidths != b.schemaWidths)
        return a.schemaWidths > b.schemaWidths;
    return a.order < b.order;
}

std::vector<DbfFile::Column> withWidth(std::vector<DbfFile::Column> columns, size_t k, int width)
{
    columns[k].length = width;
    int offset = 1;
    for (DbfFile::Column &c : columns) {
        c.offset = offset;
        offset += c.length;
    }
    return columns;
}

std::string listOf(const std::vector<uint32_t> &records)
{
    std::string s;
    for (size_t k = 0; k < records.size() && k < 10; ++k)
        s += (k ? ", " : "") + std::to_string(records[k] + 1);
    if (records.size() > 10)
        s += ", …, всего " + std::to_string(records.size());
    return s;
}

} // namespace

bool DbfFile::repair(bool write)
{
    const std::string bad = "Таблица " + m_path + " повреждена: ";
    const std::string notDbf = "Файл " + m_path + " не является таблицей dBASE";
    platform::FileStatus st;
    if (!platform::statusOf(m_fd, st))
        fail("Не удалось прочитать таблицу " + m_path + ": " + systemErrorText(errno));
    const uint64_t size = uint64_t(st.size);
    const dbf::HeaderStart start = dbf::readHeaderStart(m_fd, size, m_path, dbf::UnknownVersion::MaybeDamaged);
    const Mapping map(m_fd, size_t(size));
    const unsigned char *b = map.data();
    if (!b)
        fail("Не удалось прочитать таблицу " + m_path + ": " + systemErrorText(errno));
    const uint8_t version = start.version;
    const bool ours = start.ourVersion;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", version);
    const int storedH = start.headerLen;
    const int storedR = start.recLen;
    const uint32_t headerCount = start.count;

    // The descriptors, up to their end mark, decide the lengths.
    std::string why;
    size_t descriptorsEnd = 0;
    const size_t headLimit = size_t(std::min<uint64_t>(size, 65535));
    const std::vector<Column> columns = dbf::readColumns(b, headLimit, descriptorsEnd, why);
    if (columns.empty())
        fail(ours ? bad + why : notDbf);
    if (descriptorsEnd >= headLimit)
        fail(ours ? bad + "нет конца описаний полей" : notDbf);
    const int computedH = int(descriptorsEnd) + 1;
    const int computedR = columns.back().offset + columns.back().length;

    std::vector<Reading> readings;
    const auto consider = [&](int h, int r, std::vector<Column> cols, int fixed) {
        if (h < dbf::kShortestHeader || uint64_t(h) > size || r < 2 || r > 65535)
            return;
        if (cols.back().offset + cols.back().length > r)
            return;
        for (const Reading &x : readings)
            if (x.headerLen == h && x.recLen == r && x.fixedColumn == fixed)
                return;
        Reading x;
        x.headerLen = h;
        x.recLen = r;
        x.columns = std::move(cols);
        x.fixedColumn = fixed;
        x.order = int(readings.size());
        const std::string mismatch = dbf::matchSchema(x.columns, *m_schema, m_path, x.fieldColumns, x.textColumns);
        if (!mismatch.empty()) {
            if (why.empty())
                why = mismatch;
            return;
        }
        readings.push_back(std::move(x));
    };
    why.clear();
    if (storedH >= computedH)
        consider(storedH, storedR, columns, -1);
    consider(computedH, computedR, columns, -1);
    if (storedH > computedH)
        consider(storedH, computedR, columns, -1);
    if (storedR > computedR)
        consider(computedH, storedR, columns, -1);
    if (storedR != computedR)
        for (size_t k = 0; k < columns.size(); ++k) {
            const int width = columns[k].length + storedR - computedR;
            if (width < 1 || width > 255)
                continue;
            consider(computedH, storedR, withWidth(columns, k, width), int(k));
            if (storedH > computedH)
                consider(storedH, storedR, withWidth(columns, k, width), int(k));
        }
    if (readings.empty())
        fail(ours ? (why.empty() ? bad + "неверный заголовок" : why) : notDbf);

    for (Reading &x : readings) {
        x.checks = dbf::valueChecks(x.columns, x.fieldColumns, *m_schema);
        for (size_t i = 0; i < x.fieldColumns.size(); ++i)
            x.schemaWidths += x.columns[size_t(x.fieldColumns[i])].length == m_schema->fields[i].length ? 1 : 0;
        scan(x, b, size);
    }
    const Reading &best = *std::min_element(readings.begin(), readings.end(),
                                            [](const Reading &a, const Reading &c) { return better(a, c); });
    const uint64_t n = best.whole;
    const uint64_t end = uint64_t(best.headerLen) + n * uint64_t(best.recLen);

    // A damaged record inside the count with more after it: no interrupted write did that.
    if (best.end == End::Broken && n < headerCount) {
        const char *r = reinterpret_cast<const char *>(b + end);
        const dbf::ValueCheck *failed = nullptr;
        dbf::recordState(r, best.checks, &failed);
        if (!failed)
            fail(bad + "запись " + std::to_string(n + 1) + " имеет недопустимый признак удаления");
        fail(bad + "в записи " + std::to_string(n + 1) + " поле " + *failed->name + " содержит недопустимое значение");
    }
    if (!ours && n == 0 && best.end != End::Clean)
        fail(notDbf);   // nothing in it reads as our table: not a damaged one of ours
    if (!write)
        return true;

    // What is put right, each thing told.
    std::vector<std::string> told;
    if (!ours)
        told.push_back(std::string("байт версии ") + hex + " заменён на 0x03");
    if (best.headerLen != storedH)
        told.push_back("длина заголовка " + std::to_string(storedH) + " исправлена на " + std::to_string(best.headerLen));
    if (best.recLen != storedR && best.fixedColumn < 0)
        told.push_back("длина записи " + std::to_string(storedR) + " исправлена на " + std::to_string(best.recLen));
    if (best.fixedColumn >= 0)
        told.push_back("ширина поля " + columns[size_t(best.fixedColumn)].name + " "
                       + std::to_string(columns[size_t(best.fixedColumn)].length) + " исправлена на "
                       + std::to_string(best.columns[size_t(best.fixedColumn)].length));
    if (n > headerCount)
        told.push_back("в заголовке указано записей: " + std::to_string(headerCount) + ", в файле целых записей: "
                       + std::to_string(n) + "; записи с " + std::to_string(uint64_t(headerCount) + 1) + " по "
                       + std::to_string(n) + " приняты в таблицу");
    else if (n < headerCount)
        told.push_back("в заголовке указано записей: " + std::to_string(headerCount) + ", в файле целых записей: "
                       + std::to_string(n) + "; остальные " + std::to_string(uint64_t(headerCount) - n) + " утеряны");
    if (best.end == End::Torn)
        told.push_back("в конце удалена неполная запись (" + std::to_string(size - end) + " байт)");
    else if (best.end == End::Broken)
        told.push_back("в конце удалено " + std::to_string(size - end) + " байт, начиная с записи " + std::to_string(n + 1)
                       + ", которая повреждена");
    else if (size > end + 1)
        told.push_back("после метки конца таблицы удалено " + std::to_string(size - end - 1) + " байт");
    if (!best.commas.empty())
        told.push_back("числа, записанные с запятой вместо точки, переписаны с точкой ("
                       + std::string(best.commas.size() > 1 ? "записи " : "запись ") + listOf(best.commas) + ")");
    const bool markMissing = size == end || b[end] != kEof;
    if (told.empty() && !markMissing && size == end + 1)
        return true;   // whole as it is: nothing is written

    // The repaired copy beside the file, renamed over it when complete.
    removeStaleTemps(platform::folderOfPath(m_path));
    std::string tmp;
    int fd = createTempFile(m_path, mode_t(st.mode), tmp);
    if (fd < 0)
        fail("Не удалось исправить таблицу " + m_path + ": " + systemErrorText(errno) + ". Таблица осталась прежней");
    const auto abandon = [&] {
        const int err = errno;
        ::close(fd);
        platform::removeFile(tmp);
        fail("Не удалось исправить таблицу " + m_path + ": " + systemErrorText(err) + ". Таблица осталась прежней"
             + dbf::lostHoldText(m_fd));
    };
    platform::setMode(fd, st.mode);
    std::vector<unsigned char> header(b, b + best.headerLen);
    if (!ours)
        header[0] = 0x03;
    stampHeader(uint32_t(n), header.data() + 1);
    put16(header.data() + 8, best.headerLen);
    put16(header.data() + 10, best.recLen);
    if (best.fixedColumn >= 0)
        header[32 + 32 * size_t(best.fixedColumn) + 16] =
            static_cast<unsigned char>(best.columns[size_t(best.fixedColumn)].length);
    if (!dbf::writeAll(fd, 0, header.data(), header.size()))
        abandon();
    const size_t perChunk = std::max<size_t>(1, (size_t(1) << 20) / size_t(best.recLen));
    std::vector<char> chunk;
    size_t nextComma = 0;
    for (uint64_t first = 0; first < n; first += perChunk) {
        const uint64_t count = std::min<uint64_t>(perChunk, n - first);
        const auto *from = reinterpret_cast<const char *>(b + best.headerLen + first * uint64_t(best.recLen));
        chunk.assign(from, from + count * uint64_t(best.recLen));
        while (nextComma < best.commas.size() && best.commas[nextComma] < first + count) {
            dbf::mendCommaNumbers(chunk.data() + (best.commas[nextComma] - first) * uint64_t(best.recLen), best.checks);
            ++nextComma;
        }
        if (!dbf::writeAll(fd, uint64_t(best.headerLen) + first * uint64_t(best.recLen), chunk.data(), chunk.size()))
            abandon();
    }
    if (!dbf::writeAll(fd, end, &kEof, 1) || platform::syncFile(fd) != 0
        || platform::replaceHeldFile(tmp, fd, m_path, m_fd, O_RDWR | O_CLOEXEC, platform::LockKind::Exclusive) != 0)
        abandon();

    // The repaired file is in place and locked through m_fd.
    if (m_fd < 0)
        fail("Таблица " + m_path + " исправлена, но открыть её снова не удалось: " + systemErrorText(errno)
             + ". Откройте папку данных заново");
    const int dfd = platform::openFile(platform::folderOfPath(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        platform::syncFile(dfd);
        ::close(dfd);
    }
    if (!told.empty()) {
        m_repairLoss = "в таблице " + m_path + ": ";
        for (size_t i = 0; i < told.size(); ++i)
            m_repairLoss += (i ? "; " : "") + told[i];
    }
    return true;
}

} // namespace dv

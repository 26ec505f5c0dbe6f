#include "data/DbfFile.h"

#include "platform/Files.h"
#include "platform/PathText.h"

#include "data/Codepage.h"
#include "data/Date.h"
#include "data/DbError.h"
#include "data/DbfCodepage.h"
#include "data/DbfHeader.h"
#include "data/DbfLayout.h"
#include "data/FieldCodec.h"
#include "data/Interruption.h"
#include "data/OrderedBatches.h"
#include "data/OutsideChange.h"
#include "data/RecordReader.h"
#include "data/RegularFile.h"
#include "data/StoredNumbers.h"
#include "data/SystemError.h"
#include "data/TempFiles.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv {

namespace {

constexpr unsigned char kEof = 0x1A;
constexpr unsigned char kHeaderEnd = 0x0D;

/// Byte tables for the 866 <-> 1251 conversion of character fields.
struct OemTables
{
    unsigned char to1251[256];
    unsigned char to866[256];
};

const OemTables &oemTables()
{
    static const OemTables t = [] {
        OemTables r{};
        for (int b = 0; b < 256; ++b) {
            const std::string one(1, char(b));
            r.to1251[b] = static_cast<unsigned char>(cp::cp1251From866(one)[0]);
            r.to866[b] = static_cast<unsigned char>(cp::cp866From1251(one)[0]);
        }
        return r;
    }();
    return t;
}

void convert(char *p, int len, const unsigned char *table)
{
    for (int i = 0; i < len; ++i)
        p[i] = char(table[static_cast<unsigned char>(p[i])]);
}

using dbf::readAll;
using dbf::writeAll;

bool isOemDriver(uint8_t ldid)
{
    return ldid == kLdidNone || ldid == kLdid866 || ldid == 0x65;
}

std::string printable(const char *p, int len)
{
    std::string s = codec::trimmed(p, len);
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return {};
    return s;
}

} // namespace

DbfFile::DbfFile() = default;

DbfFile::~DbfFile() { close(); }

void DbfFile::fail(const std::string &what) const
{
    throw DbError(what);
}

void DbfFile::create(const std::string &path, const TableSchema &schema, uint8_t ldid)
{
    const size_t n = schema.fields.size();
    int recLen = 1;
    for (const FieldDef &f : schema.fields) {
        if (f.name.empty() || f.name.size() > 10 || f.length < 1 || f.length > 254)
            throw DbError("Неверное описание поля " + f.name + " таблицы " + path);
        recLen += f.length;
    }
    const size_t headerLen = 32 + 32 * n + 1;
    if (n == 0 || headerLen > 65535 || recLen > 65535)
        throw DbError("Неверное описание таблицы " + path);

    std::vector<unsigned char> bytes(headerLen + 1, 0);
    const Date today = Date::today();
    bytes[0] = 0x03;
    bytes[1] = static_cast<unsigned char>(std::clamp(today.year - 1900, 0, 255));
    bytes[2] = static_cast<unsigned char>(today.month);
    bytes[3] = static_cast<unsigned char>(today.day);
    bytes[8] = static_cast<unsigned char>(headerLen & 0xFF);
    bytes[9] = static_cast<unsigned char>(headerLen >> 8);
    bytes[10] = static_cast<unsigned char>(recLen & 0xFF);
    bytes[11] = static_cast<unsigned char>(recLen >> 8);
    bytes[29] = ldid;
    for (size_t i = 0; i < n; ++i) {
        const FieldDef &f = schema.fields[i];
        unsigned char *d = bytes.data() + 32 + 32 * i;
        for (size_t k = 0; k < f.name.size(); ++k)
            d[k] = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(f.name[k])));
        d[11] = static_cast<unsigned char>(f.type);
        d[16] = static_cast<unsigned char>(f.length);
        d[17] = static_cast<unsigned char>(f.type == FieldType::Numeric ? f.decimals : 0);
    }
    bytes[headerLen - 1] = kHeaderEnd;
    bytes[headerLen] = kEof;

    const int fd = platform::openFile(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            throw DbError("Таблица " + path + " уже существует");
        throw DbError("Не удалось создать таблицу " + path + ": " + systemErrorText(errno));
    }
    const bool ok = writeAll(fd, 0, bytes.data(), bytes.size()) && platform::syncFile(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok) {
        platform::removeFile(path);
        throw DbError("Не удалось записать таблицу " + path + ": " + systemErrorText(err));
    }
}

void DbfFile::open(const std::string &path, const TableSchema &schema, bool repair)
{
    openFile(path, schema, false);
    reload(repair);
}

void DbfFile::openReadOnly(const std::string &path, const TableSchema &schema)
{
    openFile(path, schema, true);
    reload(false);
}

void DbfFile::openWithoutRecords(const std::string &path, const TableSchema &schema, bool readOnly,
                                 const std::vector<int> &highestOf)
{
    openFile(path, schema, readOnly);
    m_keepRecords = false;
    m_highestFields = highestOf;
    reload(false);
}

void DbfFile::openFile(const std::string &path, const TableSchema &schema, bool readOnly)
{
    close();
    m_path = path;
    m_schema = &schema;
    m_fd = openRegularFile(path, readOnly ? O_RDONLY : O_RDWR);
    if (m_fd < 0) {
        const int err = errno;
        if (err == kNotRegularFile)
            fail("Таблица " + path + " не является файлом таблицы: это " + nonRegularKind(path));
        if (err == ENOENT)
            fail("Таблица " + path + " не найдена");
        if (err == EACCES || err == EPERM || err == EROFS)
            fail("Нет доступа к таблице " + path + (readOnly ? "" : " (нужны чтение и запись)"));
        fail("Не удалось открыть таблицу " + path + ": " + systemErrorText(err));
    }
    m_readOnly = readOnly;
    if (!platform::tryLockFile(m_fd, readOnly ? platform::LockKind::Shared : platform::LockKind::Exclusive)) {
        const int err = errno;
        close();
        if (err == EWOULDBLOCK)
            throw TableBusyError("Таблица " + path + " занята другой программой");
        fail("Не удалось заблокировать таблицу " + path + ": " + systemErrorText(err));
    }
}

void DbfFile::reload(bool repair)
{
    flushBatch();
    if (repair && m_readOnly)
        fail("Таблица " + m_path + " открыта только для чтения: перестроить её нельзя");
    m_repairLoss.clear();
    try {
        if (repair)
            this->repair(true);
        load();
    } catch (const Interrupted &) {
        close();
        throw;
    } catch (const DbError &e) {
        // A header that contradicts what can be checked is put right by a rebuild: say so.
        const std::string what = e.what();
        bool advise = false;
        if (!repair && !m_codePageRefused && what.find("Перестройте индексы") == std::string::npos) {
            try {
                advise = this->repair(false);
            } catch (const DbError &) {
            }
        }
        close();
        if (advise)
            throw DbError(what + ". Перестройте индексы");
        throw;
    } catch (...) {
        close();
        throw;
    }
}

void DbfFile::close()
{
    if (m_fd >= 0 && !m_pending.empty()) {
        try {
            writePending();
        } catch (...) {
            // Reported as a write failure to whoever writes next; closing goes on.
        }
    }
    m_batchDepth = 0;
    m_pending.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_failed = false;
    m_changed = false;
    m_changeText.clear();
    m_readOnly = false;
    m_keepRecords = true;
    m_highestFields.clear();
    m_highest.clear();
    m_count = 0;
    m_blocks.clear();
    m_columns.clear();
    m_fieldColumns.clear();
    m_textColumns.clear();
    m_header.clear();
}

void DbfFile::parseHeader(const std::vector<unsigned char> &head, uint64_t fileSize)
{
    const std::string bad = "Таблица " + m_path + " повреждена: ";
    std::string why;
    size_t descriptorsEnd = 0;
    m_columns = dbf::readColumns(head.data(), head.size(), descriptorsEnd, why);
    if (m_columns.empty())
        fail(bad + why);
    const Column &last = m_columns.back();
    if (last.offset + last.length > m_recLen)
        fail(bad + "длина записи в заголовке меньше суммы длин полей");
    (void)fileSize;
    const std::string mismatch = dbf::matchSchema(m_columns, *m_schema, m_path, m_fieldColumns, m_textColumns);
    if (!mismatch.empty())
        fail(mismatch);
}

void DbfFile::load()
{
    ++m_loads;
    m_blocks.clear();
    m_count = 0;
    const std::string bad = "Таблица " + m_path + " повреждена: ";

    struct stat st{};
    if (::fstat(m_fd, &st) != 0)
        fail("Не удалось прочитать таблицу " + m_path + ": " + systemErrorText(errno));
    const uint64_t size = uint64_t(st.st_size);
    m_identity.take(m_fd);
    const dbf::HeaderStart start = dbf::readHeaderStart(m_fd, size, m_path, dbf::UnknownVersion::NotATable);
    m_headerLen = start.headerLen;
    m_recLen = start.recLen;
    const uint32_t headerCount = start.count;
    m_ldid = start.ldid;
    if (m_headerLen < dbf::kShortestHeader || m_recLen < 2)
        fail(bad + "неверный заголовок");
    if (size < uint64_t(m_headerLen))
        fail(bad + "заголовок обрезан");
    std::vector<unsigned char> head(static_cast<size_t>(m_headerLen));
    if (!readAll(m_fd, 0, head.data(), head.size()))
        fail("Не удалось прочитать таблицу " + m_path + ": " + systemErrorText(errno));
    parseHeader(head, size);
    m_header = head;
    m_blockShift = 0;
    while (m_blockShift < 16 && (size_t(2) << m_blockShift) * size_t(m_recLen) <= (size_t(1) << 20))
        ++m_blockShift;
    m_blockMask = (1u << m_blockShift) - 1;

    // The header is checked against the file's size before a record is read.
    const uint64_t physical = (size - uint64_t(m_headerLen)) / uint64_t(m_recLen);
    if (physical < headerCount)
        fail(bad + "в файле " + std::to_string(physical) + " записей вместо " + std::to_string(headerCount)
             + ", указанных в заголовке. Перестройте индексы");
    const uint64_t n = headerCount;
    if (n > 0xFFFFFFF0u)
        fail(bad + "слишком много записей");
    m_oem = textIsOem(n);

    // Read block by block, each record checked as it comes (its flag and the values of the
    // schema's non-text fields): a file that is no table stops at its first block, however big.
    const std::vector<dbf::ValueCheck> checks = dbf::valueChecks(m_columns, m_fieldColumns, *m_schema);
    // Every record is read into memory of our own, never seen through the file: another
    // program can cut the file while we hold it (the lock binds only us), and a page of a cut
    // file seen in memory would end the program with a signal when touched. A large table is
    // read and checked on a few threads, block by block; the first fault in the file's order is
    // the one reported, and reading stops a few blocks after it.
    const size_t blockCount = size_t((n + m_blockMask) >> m_blockShift);
    const unsigned threads = blockCount >= 8 ? walkThreads() : 1;
    // Without the records kept, each thread reads its blocks into one buffer of its own and
    // keeps the highest values it met.
    std::vector<std::vector<char>> scratch(m_keepRecords ? 0 : threads);
    std::vector<std::vector<double>> highest(m_keepRecords ? 0 : threads,
                                             std::vector<double>(m_highestFields.size(), detail::kNoNumber));
    if (m_keepRecords)
        ensureCapacity(uint32_t(n));
    const std::function<int(size_t, unsigned)> readBlock = [&](size_t b, unsigned worker) {
        const uint64_t first = uint64_t(b) << m_blockShift;
        const uint64_t count = std::min<uint64_t>(n - first, m_blockMask + 1);
        char *into;
        if (m_keepRecords) {
            m_blocks[b].prepare(size_t(count) * size_t(m_recLen));
            into = m_blocks[b].get();
        } else {
            scratch[worker].resize(size_t(m_blockMask + 1) * size_t(m_recLen));
            into = scratch[worker].data();
        }
        if (!readAll(m_fd, uint64_t(m_headerLen) + first * uint64_t(m_recLen), into, size_t(count) * size_t(m_recLen)))
            fail("Не удалось прочитать таблицу " + m_path + ": " + systemErrorText(errno));
        if (!m_keepRecords)
            keepHighest(into, size_t(count), highest[worker]);
        for (uint64_t i = first; i < first + count; ++i) {
            const char *r = into + size_t(i - first) * size_t(m_recLen);
            const dbf::ValueCheck *failed = nullptr;
            if (dbf::recordState(r, checks, &failed) == dbf::RecordState::Valid)
                continue;
            if (r[0] != ' ' && r[0] != '*')
                fail(bad + "запись " + std::to_string(i + 1) + " имеет недопустимый признак удаления");
            // The first value that is not as stored numbers are: a comma number is mended by a rebuild.
            for (const dbf::ValueCheck &c : checks) {
                if (codec::validStored(c.type, r + c.offset, c.length))
                    continue;
                const bool comma = c.type == FieldType::Numeric && codec::isCommaNumber(r + c.offset, c.length, c.decimals);
                const std::string v = printable(r + c.offset, c.length);
                fail(bad + "в записи " + std::to_string(i + 1) + " поле " + *c.name + " содержит недопустимое значение"
                     + (v.empty() ? std::string() : " \"" + v + "\"") + (comma ? ". Перестройте индексы" : ""));
            }
        }
        return 0;
    };
    runInOrder<int>(blockCount, threads, readBlock, [](int &&) {});
    m_count = uint32_t(n);
    m_highest.assign(m_highestFields.size(), detail::kNoNumber);
    for (const std::vector<double> &h : highest)
        for (size_t k = 0; k < h.size(); ++k)
            if (!std::isnan(h[k]) && !(h[k] <= m_highest[k]))
                m_highest[k] = h[k];
    // The end of the last record as the file holds it stands for our last write until we write.
    m_identity.lastBytes.clear();
    if (n > 0) {
        char tail[64];
        const size_t t = std::min<size_t>(sizeof tail, size_t(m_recLen));
        const uint64_t at = uint64_t(m_headerLen) + n * uint64_t(m_recLen) - t;
        if (readAll(m_fd, at, tail, t))
            m_identity.wrote(at, tail, t);
    }
    if (!m_keepRecords)
        return;
    m_blocks.resize(size_t((uint64_t(m_count) + m_blockMask) >> m_blockShift));
    if (m_oem)
        for (uint32_t i = 0; i < m_count; ++i)
            toMemory(recordPtr(i));
}

void DbfFile::keepHighest(const char *records, size_t count, std::vector<double> &highest) const
{
    for (size_t k = 0; k < m_highestFields.size(); ++k) {
        const Column &c = m_columns[size_t(m_fieldColumns[size_t(m_highestFields[k])])];
        double &best = highest[k];
        for (size_t i = 0; i < count; ++i) {
            const char *r = records + i * size_t(m_recLen);
            double v;
            bool null;
            // a value that is no number is reported by the check after this
            if (r[0] != '*' && parseStoredNumber(r + c.offset, c.length, v, null) && !null && !(v <= best))
                best = v;
        }
    }
}

double DbfFile::highestValue(int field) const
{
    for (size_t k = 0; k < m_highestFields.size(); ++k)
        if (m_highestFields[k] == field)
            return m_highest[k];
    fail("Таблица " + m_path + " открыта без записей: наибольшее значение поля не известно");
}

bool DbfFile::textIsOem(uint64_t count)
{
    m_codePageNotice.clear();
    m_codePageRefused = false;
    const std::string name = platform::nameOfPath(m_path);
    // A ".cpg" file beside the table names its code page, as other writers leave one.
    if (const std::string cpg = dbf::cpgFileBeside(m_path); !cpg.empty()) {
        char text[256];
        const int fd = platform::openFile(cpg.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        ssize_t got = -1;
        if (fd >= 0) {
            got = ::read(fd, text, sizeof text);
            ::close(fd);
        }
        if (got < 0)
            fail("Не удалось прочитать файл " + cpg + " с кодовой страницей таблицы " + m_path + ": "
                 + systemErrorText(errno));
        const std::string_view stated(text, size_t(got));
        switch (dbf::codePageOfCpg(stated)) {
        case 1251:
            return false;
        case 866:
            return true;
        default:
            // a rebuild would not help: the advice to make one is not given
            m_codePageRefused = true;
            fail("Файл " + cpg + " называет кодовую страницу таблицы " + m_path + " «"
                 + printable(text, int(std::min(stated.find_first_of("\r\n"), std::min<size_t>(stated.size(), 40))))
                 + "», а читаются только 1251 и 866");
        }
    }
    if (m_ldid != kLdidNone)
        return isOemDriver(m_ldid);

    // No code page stated: the letters in the texts tell 1251 from 866.
    dbf::CyrillicVotes votes;
    if (!m_textColumns.empty() && count > 0) {
        const uint64_t perRead = std::max<uint64_t>(1, (uint64_t(1) << 20) / uint64_t(m_recLen));
        std::vector<char> buf;
        for (uint64_t first = 0; first < count; first += perRead) {
            const uint64_t k = std::min(perRead, count - first);
            buf.resize(size_t(k) * size_t(m_recLen));
            if (!readAll(m_fd, uint64_t(m_headerLen) + first * uint64_t(m_recLen), buf.data(), buf.size()))
                fail("Не удалось прочитать таблицу " + m_path + ": " + systemErrorText(errno));
            for (uint64_t i = 0; i < k; ++i)
                for (int c : m_textColumns)
                    votes.add(buf.data() + i * uint64_t(m_recLen) + m_columns[size_t(c)].offset,
                              size_t(m_columns[size_t(c)].length));
        }
    }
    switch (votes.verdict()) {
    case dbf::CyrillicVotes::Verdict::Cp1251:
        return false;
    case dbf::CyrillicVotes::Verdict::Cp866:
    case dbf::CyrillicVotes::Verdict::NoText:
        return true;
    case dbf::CyrillicVotes::Verdict::Undecided:
        break;
    }
    m_codePageNotice = "Кодовая страница таблицы " + m_path + " в заголовке не указана, а по её тексту не "
                       "определяется: текст прочитан в кодировке DOS (866). Если русские буквы видны неверно, "
                       "положите рядом с таблицей файл " + name.substr(0, name.rfind('.')) + ".cpg со строкой 1251.";
    return true;
}

void DbfFile::ensureCapacity(uint32_t count)
{
    const size_t blocks = size_t((uint64_t(count) + m_blockMask) >> m_blockShift);
    while (m_blocks.size() < blocks)
        m_blocks.emplace_back(size_t(m_blockMask + 1) * size_t(m_recLen));
}

char *DbfFile::recordPtr(uint32_t n)
{
    return m_blocks[n >> m_blockShift].get() + size_t(n & m_blockMask) * size_t(m_recLen);
}

void DbfFile::toDisk(const char *record, char *out) const
{
    std::memcpy(out, record, size_t(m_recLen));
    if (m_oem)
        for (int c : m_textColumns)
            convert(out + m_columns[size_t(c)].offset, m_columns[size_t(c)].length, oemTables().to866);
}

void DbfFile::toMemory(char *record) const
{
    for (int c : m_textColumns)
        convert(record + m_columns[size_t(c)].offset, m_columns[size_t(c)].length, oemTables().to1251);
}

void DbfFile::requireRecords() const
{
    if (!m_keepRecords)
        fail("Таблица " + m_path + " открыта без записей: в неё можно только дописать записи в конец файла");
}

void DbfFile::checkWritable() const
{
    if (m_fd < 0)
        fail("Таблица " + m_path + " не открыта");
    if (m_readOnly)
        fail("Таблица " + m_path + " открыта только для чтения");
    if (m_changed)
        throw TableChangedError(m_path, m_changeText);
    if (m_failed)
        fail("Запись в таблицу " + m_path
             + " остановлена после ошибки записи на диск; изменения после последнего сохранения могут быть не сохранены");
}

void DbfFile::writeAt(uint64_t offset, const void *data, size_t size)
{
    if (!writeAll(m_fd, offset, data, size)) {
        const int err = errno;
        m_failed = true;
        fail("Не удалось записать в таблицу " + m_path + ": " + systemErrorText(err));
    }
    // The file as our own write left it: what the next check compares with.
    m_identity.take(m_fd);
    if (offset >= uint64_t(m_headerLen))
        m_identity.wrote(offset, data, size);
}

void DbfFile::checkSameFile()
{
    checkWritable();
    const std::string why = outsideChange(m_identity, m_fd, m_path);
    if (why.empty())
        return;
    m_changed = true;
    m_changeText = "Таблица " + m_path + " изменена другой программой: " + why
        + ". Запись в неё остановлена, изменение не сохранено.";
    const std::string afterword = noticeOutsideChange(m_path);
    if (!afterword.empty())
        m_changeText += " " + afterword + ".";
    throw TableChangedError(m_path, m_changeText);
}

void DbfFile::stampHeader(uint32_t count, unsigned char *h) const
{
    const Date today = Date::today();
    h[0] = static_cast<unsigned char>(std::clamp(today.year - 1900, 0, 255));
    h[1] = static_cast<unsigned char>(today.month);
    h[2] = static_cast<unsigned char>(today.day);
    h[3] = static_cast<unsigned char>(count & 0xFF);
    h[4] = static_cast<unsigned char>((count >> 8) & 0xFF);
    h[5] = static_cast<unsigned char>((count >> 16) & 0xFF);
    h[6] = static_cast<unsigned char>((count >> 24) & 0xFF);
}

void DbfFile::writeRecord(uint32_t n, const char *bytes)
{
    requireRecords();
    checkWritable();
    if (m_batchDepth > 0) {
        std::memcpy(recordPtr(n), bytes, size_t(m_recLen));
        m_pending.push_back(n);
        return;
    }
    checkSameFile();
    m_scratch.resize(size_t(m_recLen));
    toDisk(bytes, m_scratch.data());
    writeAt(uint64_t(m_headerLen) + uint64_t(n) * uint64_t(m_recLen), m_scratch.data(), m_scratch.size());
    std::memcpy(recordPtr(n), bytes, size_t(m_recLen));
}

uint32_t DbfFile::appendRecord(const char *bytes)
{
    requireRecords();
    checkWritable();
    if (m_count >= 0xFFFFFFF0u)
        fail("Таблица " + m_path + " переполнена");
    if (m_batchDepth > 0) {
        ensureCapacity(m_count + 1);
        std::memcpy(recordPtr(m_count), bytes, size_t(m_recLen));
        m_pending.push_back(m_count);
        return m_count++;
    }
    checkSameFile();
    m_scratch.resize(size_t(m_recLen) + 1);
    toDisk(bytes, m_scratch.data());
    m_scratch[size_t(m_recLen)] = char(kEof);
    // The record and the end mark first: a process killed before the count is written leaves
    // a file whose count still describes complete records.
    writeAt(uint64_t(m_headerLen) + uint64_t(m_count) * uint64_t(m_recLen), m_scratch.data(), m_scratch.size());
    unsigned char h[7];
    stampHeader(m_count + 1, h);
    writeAt(1, h, 7);
    std::memcpy(m_header.data() + 1, h, 7);
    ensureCapacity(m_count + 1);
    std::memcpy(recordPtr(m_count), bytes, size_t(m_recLen));
    return m_count++;
}

uint32_t DbfFile::appendRecords(const char *bytes, size_t count)
{
    checkWritable();
    if (uint64_t(m_count) + count >= 0xFFFFFFF0u)
        fail("Таблица " + m_path + " переполнена");
    // One batch: the records reach the file in long runs, the end mark after them, the count last.
    const uint32_t first = m_count;
    beginBatch();
    try {
        for (size_t i = 0; i < count; ++i)
            appendRecord(bytes + i * size_t(m_recLen));
    } catch (...) {
        endBatch();
        throw;
    }
    endBatch();
    return first;
}

uint32_t DbfFile::appendRecords(const std::vector<RecordRun> &runs)
{
    const uint32_t first = m_count;
    beginBatch();
    try {
        for (const RecordRun &r : runs)
            appendRecords(r.bytes, r.count);
    } catch (...) {
        endBatch();
        throw;
    }
    endBatch();
    return first;
}

void DbfFile::appendToFileAndClose(const std::vector<RecordRun> &runs)
{
    try {
        // as before a batch: a command asked to stop stops here, and a changed file is not written
        stopIfInterrupted();
        flushBatch();
        checkSameFile();
        uint64_t total = 0;
        for (const RecordRun &r : runs)
            total += r.count;
        if (uint64_t(m_count) + total >= 0xFFFFFFF0u)
            fail("Таблица " + m_path + " переполнена");
        if (total == 0) {
            close();
            return;
        }
        const size_t len = size_t(m_recLen);
        uint64_t at = uint64_t(m_headerLen) + uint64_t(m_count) * len;
        std::vector<char> chunk;   // an 866 table's records on their way to disk
        const size_t perChunk = std::max<size_t>(1, (size_t(1) << 20) / len);
        for (const RecordRun &r : runs) {
            if (!m_oem) {
                writeAt(at, r.bytes, r.count * len);
                at += r.count * len;
                continue;
            }
            for (size_t i = 0; i < r.count; i += perChunk) {
                const size_t k = std::min(perChunk, r.count - i);
                chunk.resize(k * len);
                for (size_t j = 0; j < k; ++j)
                    toDisk(r.bytes + (i + j) * len, chunk.data() + j * len);
                writeAt(at, chunk.data(), chunk.size());
                at += chunk.size();
            }
        }
        // The records and the end mark first: a process killed before the count is written
        // leaves a file whose count still describes complete records.
        const char eof = char(kEof);
        writeAt(at, &eof, 1);
        unsigned char h[7];
        stampHeader(uint32_t(m_count + total), h);
        writeAt(1, h, 7);
        sync();
    } catch (...) {
        close();
        throw;
    }
    close();
}

void DbfFile::markDeleted(uint32_t n)
{
    requireRecords();
    checkWritable();
    flushBatch();
    checkSameFile();
    const char flag = '*';
    writeAt(uint64_t(m_headerLen) + uint64_t(n) * uint64_t(m_recLen), &flag, 1);
    recordPtr(n)[0] = flag;
}

void DbfFile::beginBatch()
{
    // A command asked to stop stops before its next batch of writes, never inside one.
    if (m_batchDepth == 0)
        stopIfInterrupted();
    if (m_batchDepth++ == 0 && m_pending.empty())
        m_diskCount = m_count;
}

void DbfFile::endBatch()
{
    if (m_batchDepth > 0 && --m_batchDepth == 0) {
        flushBatch();
    }
}

void DbfFile::flushBatch()
{
    try {
        writePending();
    } catch (const DbError &) {
        // The records in memory went ahead of the file: when the write failed they are read back
        // from it (a file that cannot be read back is closed), and the write's error goes on.
        if (m_failed && m_fd >= 0) {
            try {
                reload(false);
            } catch (...) {
            }
            m_diskCount = m_count;
        }
        throw;
    }
}

void DbfFile::writePending()
{
    if (m_pending.empty())
        return;
    std::vector<uint32_t> pending;
    pending.swap(m_pending);
    checkSameFile();
    std::sort(pending.begin(), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    const size_t len = size_t(m_recLen);
    const size_t maxRun = std::max<size_t>(1, (size_t(1) << 20) / len);
    std::vector<char> chunk;
    for (size_t i = 0; i < pending.size();) {
        size_t j = i + 1;
        while (j < pending.size() && pending[j] == pending[j - 1] + 1 && j - i < maxRun)
            ++j;
        const uint32_t first = pending[i];
        const size_t count = j - i;
        // The run that ends the file carries the end-of-file mark after it.
        const bool last = first + count == m_count && m_count != m_diskCount;
        chunk.resize(count * len + (last ? 1 : 0));
        for (size_t k = 0; k < count; ++k)
            toDisk(record(first + uint32_t(k)), chunk.data() + k * len);
        if (last)
            chunk.back() = char(kEof);
        writeAt(uint64_t(m_headerLen) + uint64_t(first) * len, chunk.data(), chunk.size());
        i = j;
    }
    if (m_count != m_diskCount) {
        unsigned char h[7];
        stampHeader(m_count, h);
        writeAt(1, h, 7);
        std::memcpy(m_header.data() + 1, h, 7);
        m_diskCount = m_count;
    }
}

void DbfFile::sync()
{
    checkWritable();
    flushBatch();
    checkSameFile();
    if (platform::syncFile(m_fd) != 0) {
        const int err = errno;
        m_failed = true;
        fail("Не удалось сохранить таблицу " + m_path + " на диск: " + systemErrorText(err)
             + ". Запись в таблицу остановлена");
    }
}

void DbfFile::pack()
{
    requireRecords();
    checkWritable();
    flushBatch();
    checkSameFile();
    const std::string dir = platform::folderOfPath(m_path);
    removeStaleTemps(dir);
    struct stat st{};
    const mode_t mode = ::fstat(m_fd, &st) == 0 ? (st.st_mode & 07777) : 0644;
    std::string tmp;
    int fd = createTempFile(m_path, mode, tmp);
    if (fd < 0)
        fail("Не удалось сжать таблицу " + m_path + ": " + systemErrorText(errno));
    auto abandon = [&](const std::string &why) {
        const int err = errno;
        ::close(fd);
        platform::removeFile(tmp);
        fail("Не удалось сжать таблицу " + m_path + " (" + why + "): " + systemErrorText(err)
             + ". Таблица осталась прежней" + dbf::lostHoldText(m_fd));
    };
    platform::setMode(fd, int(mode));

    uint32_t live = 0;
    for (uint32_t i = 0; i < m_count; ++i)
        live += isDeleted(i) ? 0 : 1;
    std::vector<unsigned char> header = m_header;
    stampHeader(live, header.data() + 1);
    if (!writeAll(fd, 0, header.data(), header.size()))
        abandon("запись");
    std::vector<char> chunk;
    const size_t perChunk = std::max<size_t>(1, (1u << 20) / size_t(m_recLen));
    chunk.reserve(perChunk * size_t(m_recLen) + 1);
    uint64_t offset = uint64_t(m_headerLen);
    for (uint32_t i = 0; i < m_count; ++i) {
        if (isDeleted(i))
            continue;
        const size_t at = chunk.size();
        chunk.resize(at + size_t(m_recLen));
        toDisk(record(i), chunk.data() + at);
        if (chunk.size() >= perChunk * size_t(m_recLen)) {
            if (!writeAll(fd, offset, chunk.data(), chunk.size()))
                abandon("запись");
            offset += chunk.size();
            chunk.clear();
        }
    }
    chunk.push_back(char(kEof));
    if (!writeAll(fd, offset, chunk.data(), chunk.size()))
        abandon("запись");
    if (platform::syncFile(fd) != 0)
        abandon("сохранение на диск");
    if (platform::replaceHeldFile(tmp, fd, m_path, m_fd, O_RDWR | O_CLOEXEC, platform::LockKind::Exclusive) != 0)
        abandon("замена файла");

    // The new file is in place and locked through m_fd.
    if (m_fd < 0)
        fail("Таблица " + m_path + " сжата, но открыть её снова не удалось: " + systemErrorText(errno)
             + ". Откройте папку данных заново");
    const int dfd = platform::openFile(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool dirSynced = dfd >= 0 && platform::syncFile(dfd) == 0;
    const int err = errno;
    if (dfd >= 0)
        ::close(dfd);
    reload(false);
    if (!dirSynced) {
        m_failed = true;
        fail("Не удалось сохранить папку таблицы " + m_path + " на диск: " + systemErrorText(err));
    }
}

} // namespace dv

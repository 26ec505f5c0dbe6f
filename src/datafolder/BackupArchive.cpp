/*
 * Opens a zip through libzip and admits it as a backup after a series of checks, each of which
 * ends in a BackupError when it fails. open() has to come first: it stores the handle, entry
 * indexes and declared sizes in the Archive, and readThrough() and extract() work from those
 * without looking up names again. open() goes from cheap to costly, first names, kinds and sizes
 * from the directory, then completeness, then the header of each table. Entry data is read to its
 * end, and so compared with its checksum, in readThrough() and extract().
 */
#include "datafolder/BackupArchive.h"

#include "platform/Files.h"

#include "datafolder/Backup.h"
#include "datafolder/DataFolder.h"
#include "data/DbfLayout.h"
#include "data/Schema.h"
#include "data/SystemError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv::backuparchive {

namespace {

// 1,048,576 bytes. The declared size is compared, and an entry of exactly this size still passes.
constexpr uint64_t kMaxSettingsSize = 1 << 20;
// Ends the messages of the reading checks; extract() leaves it off, since by then files are being
// written.
const char kUnchanged[] = ". Таблицы не изменены";

// For an archive that libzip can read but whose content does not fit. Being noreturn, it lets
// callers go on as if the condition just tested were false.
[[noreturn]] void refuse(const Archive &a, const std::string &why)
{
    throw BackupError("Архив " + a.path + " не является резервной копией папки данных (" + why + ")" + kUnchanged);
}

/// What the entry's file kind is when it is not a plain file ("" for a plain one).
std::string oddKind(zip_t *za, zip_uint64_t i)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // Attributes that cannot be read or were recorded by another system hold no Unix mode, so such
    // an entry passes as a plain file.
    if (zip_file_get_external_attributes(za, i, 0, &opsys, &attributes) != 0 || opsys != ZIP_OPSYS_UNIX)
        return {};
    // The file type bits of a Unix mode, as zip archives carry them on every system.
    constexpr zip_uint32_t kTypeMask = 0170000, kRegular = 0100000, kLink = 0120000, kFolder = 0040000;
    // The mode sits in the upper 16 bits: 0100644 masked with 0170000 gives 0100000, a regular
    // file. Zero means that the writer recorded no type, which is accepted as well.
    const zip_uint32_t mode = (attributes >> 16) & kTypeMask;
    if (mode == 0 || mode == kRegular)
        return {};
    if (mode == kLink)
        return "символическая ссылка";
    if (mode == kFolder)
        return "папка";
    return "особый файл";
}

/// The first bytes of an entry, at most n.
std::string head(Archive &a, zip_int64_t entry, size_t n)
{
    // Each call opens the entry afresh, so reading starts at its first byte whatever was read
    // before.
    zip_file_t *zf = zip_fopen_index(a.za, zip_uint64_t(entry), 0);
    if (!zf)
        throw BackupError("Архив " + a.path + ": " + zipErrorText(zip_get_error(a.za)) + kUnchanged);
    std::string out(n, '\0');
    size_t got = 0;
    while (got < n) {
        // A read may deliver less than was asked for, hence the loop. An error ends it just as the
        // end of data does, so the caller has to compare the length of the result with n.
        const zip_int64_t r = zip_fread(zf, out.data() + got, n - got);
        if (r <= 0)
            break;
        got += size_t(r);
    }
    zip_fclose(zf);
    out.resize(got);
    return out;
}

/// Checks that an entry holds the table of its name, from its header and declared size.
void checkTableHead(Archive &a, size_t t, const TableSchema &schema)
{
    const std::string name = schema.fileName;
    const auto wrong = [&](const std::string &why) {
        refuse(a, "в нём под именем " + name + " не таблица " + name + ": " + why);
    };
    const uint64_t size = a.size[t];
    // The fixed part of a dBASE header is 32 bytes and gives the header's full length. The whole
    // header is read further down, once that length has been checked against the entry's size.
    const std::string first = head(a, a.table[t], 32);
    if (first.size() < 32)
        wrong("файл короче заголовка таблицы");
    const auto *h = reinterpret_cast<const unsigned char *>(first.data());
    if (h[0] != 0x03 && h[0] != 0x83 && h[0] != 0x8B && h[0] != 0x7B)
        wrong("это не таблица dBASE");
    // The numbers are stored low byte first: 10 27 00 00 (hex) is 0x2710, 10000 records. The
    // unsigned pointer matters, as a signed byte above 0x7F would spread its sign into the higher
    // bits.
    const uint32_t count = uint32_t(h[4]) | uint32_t(h[5]) << 8 | uint32_t(h[6]) << 16 | uint32_t(h[7]) << 24;
    const size_t headerLen = size_t(h[8] | h[9] << 8);
    const size_t recLen = size_t(h[10] | h[11] << 8);
    // The smallest header is the 32 fixed bytes and the byte that ends the field list; the
    // smallest record is the deletion mark and one byte of data. With two bytes for the length,
    // the header read below stays under 64 KiB.
    if (headerLen < 33 || recLen < 2 || headerLen > size)
        wrong("неверный заголовок");
    // Computed in 64 bits, as count times recLen can exceed 32. A header of 193 bytes and 10
    // records of 50 give 693; 694 passes too, for the end-of-file byte that may follow the
    // records.
    const uint64_t expected = uint64_t(headerLen) + uint64_t(count) * uint64_t(recLen);
    if (size != expected && size != expected + 1)
        wrong("размер " + std::to_string(size) + " байт не совпадает с числом записей " + std::to_string(count));
    const std::string whole = head(a, a.table[t], headerLen);
    if (whole.size() < headerLen)
        wrong("заголовок обрезан");
    std::string why;
    size_t end = 0;
    const auto columns = dbf::readColumns(reinterpret_cast<const unsigned char *>(whole.data()), whole.size(), end, why);
    if (columns.empty())
        wrong(why);
    // The end of the last field must lie inside the record, or reading that field would run into
    // the next one.
    if (size_t(columns.back().offset + columns.back().length) > recLen)
        wrong("длина записи меньше суммы длин полей");
    std::vector<int> fieldColumns, textColumns;
    const std::string mismatch = dbf::matchSchema(columns, schema, name, fieldColumns, textColumns);
    if (!mismatch.empty())
        wrong(mismatch);
}

} // namespace

Archive::~Archive()
{
    // za is null when zip_open failed. zip_discard closes without writing anything back, and since
    // the caller owns the Archive this also covers an open() that throws halfway.
    if (za)
        zip_discard(za);
}

std::string zipErrorText(zip_error_t *e)
{
    // When a system error lies behind the libzip code, its text says more (no permission, say)
    // than the general code, so it goes first.
    if (zip_error_system_type(e) == ZIP_ET_SYS && zip_error_code_system(e) != 0)
        return systemErrorText(zip_error_code_system(e));
    switch (zip_error_code_zip(e)) {
    case ZIP_ER_NOZIP: return "это не архив zip, или архив обрезан";
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_CRC: return "архив повреждён или не полон";
    case ZIP_ER_NOENT: return "файл не найден";
    case ZIP_ER_MEMORY: return "недостаточно памяти";
    default: return std::string("ошибка архива: ") + zip_error_strerror(e);
    }
}

std::string zipOpenErrorText(int code)
{
    // zip_open leaves no handle to ask when it fails, just a code, so an error object is built
    // around it. For system errors libzip takes errno at this point, so call this straight after
    // the failure. The text is copied out before the object is released.
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zipErrorText(&e);
    zip_error_fini(&e);
    return text;
}

void open(const std::string &zipPath, Archive &a)
{
    a.path = zipPath;
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the central directory with the entries' own headers and
    // refuse an archive where they disagree.
    a.za = zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!a.za)
        throw BackupError("Архив " + zipPath + " не открывается: " + zipOpenErrorText(code) + kUnchanged);
    const auto &schemas = allSchemas();
    // -1 stands for "not seen yet"; the test for duplicates and the one for missing tables both
    // rest on it.
    a.table.assign(schemas.size(), -1);
    a.size.assign(schemas.size(), 0);
    const zip_int64_t count = zip_get_num_entries(a.za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(a.za, zip_uint64_t(i), 0);
        // An entry whose name cannot be read matches neither a table nor the settings file, and is
        // refused below as a foreign file called "?".
        const std::string name = raw ? raw : "?";
        const int which = raw ? tableIndexByName(name) : -1;
        const bool settings = raw && ::strcasecmp(raw, kSettingsEntry) == 0;
        if (which < 0 && !settings)
            refuse(a, "в нём есть посторонний файл " + name);
        // Zip allows several entries of one name. Names are matched without regard to case, so
        // BASE.DBF beside base.dbf is a duplicate too; without this the later entry would silently
        // win.
        if ((which >= 0 && a.table[size_t(which)] >= 0) || (settings && a.settings >= 0))
            refuse(a, "файл " + name + " в нём дважды");
        if (const std::string odd = oddKind(a.za, zip_uint64_t(i)); !odd.empty())
            refuse(a, name + " в нём — " + odd + ", а не файл");
        zip_stat_t st;
        zip_stat_init(&st);
        // A declared size is required, because the header check and the byte limit in extract()
        // both depend on it.
        if (zip_stat_index(a.za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            throw BackupError("Архив " + zipPath + ": " + zipErrorText(zip_get_error(a.za)) + kUnchanged);
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            refuse(a, name + " в нём зашифрован");
        a.totalSize += st.size;
        if (settings) {
            if (st.size > kMaxSettingsSize)
                refuse(a, "файл настроек " + name + " в нём слишком велик");
            a.settings = i;
            a.settingsSize = st.size;
            zip_uint32_t len = 0;
            // The comment comes with a length and need not end in a zero byte, so the string is
            // built from both.
            const char *comment = zip_file_get_comment(a.za, zip_uint64_t(i), &len, 0);
            a.ownSettings = comment && std::string(comment, len) == kOwnSettings;
        } else {
            a.table[size_t(which)] = i;
            a.size[size_t(which)] = st.size;
        }
    }
    // Entries may come in any order, so a missing table can be told only after the loop. The
    // header checks come last because they use every index in a.table.
    for (size_t t = 0; t < schemas.size(); ++t)
        if (a.table[t] < 0)
            refuse(a, "в нём нет таблицы " + schemas[t]->fileName);
    for (size_t t = 0; t < schemas.size(); ++t)
        checkTableHead(a, t, *schemas[t]);
}

void readThrough(Archive &a)
{
    std::vector<char> buf(1 << 16);
    std::vector<zip_int64_t> entries = a.table;
    if (a.settings >= 0)
        entries.push_back(a.settings);
    for (zip_int64_t entry : entries) {
        zip_file_t *zf = zip_fopen_index(a.za, zip_uint64_t(entry), 0);
        if (!zf)
            throw BackupError("Архив " + a.path + ": " + zipErrorText(zip_get_error(a.za)) + kUnchanged);
        zip_int64_t n = 0;
        // The data is thrown away: libzip compares the checksum when an entry is read to its end,
        // and a mismatch shows up as a negative result.
        while ((n = zip_fread(zf, buf.data(), buf.size())) > 0) {
        }
        // The text is taken before zip_fclose, which frees the error together with zf.
        const std::string problem = n < 0 ? zipErrorText(zip_file_get_error(zf)) : std::string();
        zip_fclose(zf);
        if (!problem.empty())
            throw BackupError("Архив " + a.path + ": " + problem + kUnchanged);
    }
}

void extract(Archive &a, zip_int64_t entry, const std::string &target)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(a.za, zip_uint64_t(entry), 0, &st) != 0)
        throw BackupError("Архив " + a.path + ": " + zipErrorText(zip_get_error(a.za)));
    zip_file_t *zf = zip_fopen_index(a.za, zip_uint64_t(entry), 0);
    if (!zf)
        throw BackupError("Архив " + a.path + ": " + zipErrorText(zip_get_error(a.za)));
    // O_EXCL makes an existing target an error, so the file removed on failure below is one
    // created here and never an older one.
    const int fd = platform::openFile(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Kept at once, as zip_fclose may change errno.
        const int err = errno;
        zip_fclose(zf);
        throw BackupError("Не удается записать файл " + target + ": " + systemErrorText(err));
    }
    // From here on failures are noted instead of thrown, so that the entry and the descriptor are
    // closed and the unfinished file removed in one place.
    std::string problem;
    std::vector<char> buf(1 << 16);
    uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(zf, buf.data(), buf.size());
        if (n < 0) {
            problem = "Архив " + a.path + ": " + zipErrorText(zip_file_get_error(zf));
            break;
        }
        if (n == 0)
            break;
        // Counted before writing, so a surplus is noticed before it reaches the disk. The chunk's
        // offset is then total - n: after a second chunk of 65536 bytes total is 131072 and the
        // chunk goes to 65536.
        total += uint64_t(n);
        if (total > st.size) {   // more than it declares: no more is taken
            problem = "Архив " + a.path + ": архив повреждён или не полон";
            break;
        }
        if (!dbf::writeAll(fd, total - uint64_t(n), buf.data(), size_t(n))) {
            problem = "Не удается записать файл " + target + ": " + systemErrorText(errno);
            break;
        }
    }
    zip_fclose(zf);
    if (problem.empty() && total != st.size)
        problem = "Архив " + a.path + ": архив повреждён или не полон";
    // Synced before success is reported, so the caller may rely on the content being on disk when
    // it goes on to put the file in place.
    if (problem.empty() && platform::syncFile(fd) != 0)
        problem = "Не удается записать файл " + target + ": " + systemErrorText(errno);
    ::close(fd);
    if (!problem.empty()) {
        platform::removeFile(target);
        throw BackupError(problem);
    }
}

} // namespace dv::backuparchive

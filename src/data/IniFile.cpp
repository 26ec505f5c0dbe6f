#include "data/IniFile.h"
#include "data/NameInFolder.h"

#include "platform/Files.h"
#include "platform/PathText.h"

#include "data/Codepage.h"
#include "data/ConfigFolder.h"
#include "data/IniText.h"
#include "data/RegularFile.h"
#include "data/TempFiles.h"
#include "data/DbError.h"
#include "data/SystemError.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <chrono>
#include <thread>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Reading follows what a Windows INI reader does with such a file:
// - a line whose first non-blank character is '[' and which holds a ']' opens a section; the name
//   is what lies between the '[' and the last ']', blanks around it dropped;
// - a line whose first non-blank character is ';' is a comment;
// - any other line with an '=' is a key: the name before the first '=' and the value after it,
//   blanks (space, tab, vertical tab, form feed, CR and the DOS end-of-file byte 0x1A) around both
//   dropped; a line without '=' is no key and is kept as it stands;
// - lines before the first section belong to no section and are never read, only kept;
// - names match without regard to case, in ASCII and in the letters of code page 1251;
// - of two sections with one name the first is the one read and written, and so is the first of
//   two keys with one name in it;
// - a value enclosed in one pair of the same quotes (' or ") loses them, and is then cut to 2047
//   characters.
// A line break is LF, CR LF or a lone CR; a rewrite ends every line in CR LF.

namespace dv {
namespace {

constexpr size_t kMaxValue = 2047;

bool isBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '\x1A';
}

std::string_view trimmed(std::string_view s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && isBlankChar(s[b]))
        ++b;
    while (e > b && isBlankChar(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

/// Capital letters of code page 1251 for every byte: ASCII, А..Я, Ё and the other Cyrillic pairs.
const std::array<unsigned char, 256> &upperTable()
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = static_cast<unsigned char>(i);
        for (int c = 'a'; c <= 'z'; ++c)
            t[c] = static_cast<unsigned char>(c - 32);
        for (int c = 0xE0; c <= 0xFF; ++c)
            t[c] = static_cast<unsigned char>(c - 32);
        static constexpr std::pair<int, int> pairs[] = {
            {0x90, 0x80}, {0x83, 0x81}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D}, {0x9E, 0x8E},
            {0x9F, 0x8F}, {0xA2, 0xA1}, {0xBC, 0xA3}, {0xB4, 0xA5}, {0xB8, 0xA8}, {0xBA, 0xAA},
            {0xBF, 0xAF}, {0xB3, 0xB2}, {0xBE, 0xBD},
        };
        for (auto [lower, upper] : pairs)
            t[lower] = static_cast<unsigned char>(upper);
        return t;
    }();
    return table;
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    const auto &up = upperTable();
    for (size_t i = 0; i < a.size(); ++i)
        if (up[static_cast<unsigned char>(a[i])] != up[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

enum class LineKind { Other, Comment, Section, Key };

struct Line
{
    std::string text;   ///< the line as it stands, without its line break
    LineKind kind = LineKind::Other;
    std::string name;   ///< section or key name
    std::string value;  ///< raw value of a key, blanks around it dropped
};

/// The file split into lines and classified.
std::vector<Line> parse(const std::string &content)
{
    std::vector<std::string> texts;
    size_t start = 0;
    for (size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\r' || content[i] == '\n') {
            texts.emplace_back(content, start, i - start);
            if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < content.size())
        texts.emplace_back(content, start, content.size() - start);

    std::vector<Line> lines(texts.size());
    for (size_t n = 0; n < texts.size(); ++n) {
        Line &line = lines[n];
        line.text = std::move(texts[n]);
        const std::string_view t = trimmed(line.text);
        if (t.empty())
            continue;
        if (t.front() == ';') {
            line.kind = LineKind::Comment;
        } else if (t.front() == '[' && t.find(']') != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = std::string(trimmed(t.substr(1, t.rfind(']') - 1)));
        } else if (const size_t eq = t.find('='); eq != std::string_view::npos) {
            line.kind = LineKind::Key;
            line.name = std::string(trimmed(t.substr(0, eq)));
            line.value = std::string(trimmed(t.substr(eq + 1)));
        }
    }
    return lines;
}

/// Where a section lies: its header line and one past its last line.
struct SectionSpan
{
    size_t header = 0;
    size_t end = 0;
};

std::optional<SectionSpan> findSection(const std::vector<Line> &lines, std::string_view section)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::Section || !sameName(lines[i].name, section))
            continue;
        size_t end = i + 1;
        while (end < lines.size() && lines[end].kind != LineKind::Section)
            ++end;
        return SectionSpan{i, end};
    }
    return std::nullopt;
}

std::optional<size_t> findKey(const std::vector<Line> &lines, const SectionSpan &span, std::string_view key)
{
    for (size_t i = span.header + 1; i < span.end; ++i)
        if (lines[i].kind == LineKind::Key && sameName(lines[i].name, key))
            return i;
    return std::nullopt;
}

[[noreturn]] void throwWriteError(const std::string &path, int err)
{
    throw DbError("Не удается записать файл настроек " + path + ": " + systemErrorText(err));
}

/// The whole file, or nothing when it does not exist. Other failures set err.
std::optional<std::string> readWhole(const std::string &path, int &err)
{
    err = 0;
    const int fd = openRegularFile(path, O_RDONLY);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            err = errno;
        return std::nullopt;
    }
    std::string content;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        content.append(buf, size_t(n));
    }
    ::close(fd);
    return iniTextFromBytes(content);
}

/// The raw (blank-trimmed) value of the key, or nothing.
std::optional<std::string> lookup(const std::string &path, const std::string &section, const std::string &key)
{
    int err = 0;
    const auto content = readWhole(path, err);
    if (!content)
        return std::nullopt;
    const auto lines = parse(*content);
    const auto span = findSection(lines, section);
    if (!span)
        return std::nullopt;
    const auto at = findKey(lines, *span, key);
    if (!at)
        return std::nullopt;
    return lines[*at].value;
}

/// A value with one pair of enclosing quotes removed.
std::string unquoted(std::string raw)
{
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
        raw = raw.substr(1, raw.size() - 2);
    return raw;
}

/// A value as the reader hands it out: one pair of enclosing quotes removed, cut to 2047.
std::string readerValue(std::string raw)
{
    raw = unquoted(std::move(raw));
    if (raw.size() > kMaxValue)
        raw.resize(kMaxValue);
    return raw;
}

/// Decimal with an optional sign, or "0x"/"0X" and up to 32 bits of hexadecimal taken as a
/// 32-bit two's complement value ("0xFFFFFFFF" is -1). Anything else, trailing characters
/// included ("12abc", "1 2", "-0x10"), and a decimal outside the int range, is no integer.
std::optional<int> parseInteger(std::string_view s)
{
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        uint64_t v = 0;
        for (size_t i = 2; i < s.size(); ++i) {
            const char c = s[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return std::nullopt;
            v = v * 16 + uint64_t(digit);
            if (v > 0xFFFFFFFFull)
                return std::nullopt;
        }
        return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(v)));
    }
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i == s.size())
        return std::nullopt;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
        v = v * 10 + (s[i] - '0');
        if (v > int64_t(INT_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

bool holdsLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

/// Refuses names and values that would not read back as written.
void checkWritable(const std::string &path, const std::string &section, const std::string &key,
                   const std::string &value)
{
    const std::string where = " (раздел [" + cp::utf8From1251(section) + "], ключ \"" + cp::utf8From1251(key)
        + "\") в файл настроек " + path;
    if (holdsLineBreak(value))
        throw DbError("Нельзя записать значение с переводом строки" + where);
    if (value.size() > kMaxValue)
        throw DbError("Нельзя записать значение длиннее " + std::to_string(kMaxValue) + " символов" + where);
    if (holdsLineBreak(section) || section.find(']') != std::string::npos || trimmed(section) != section)
        throw DbError("Нельзя записать раздел с таким именем" + where);
    if (key.empty() || holdsLineBreak(key) || key.find('=') != std::string::npos || trimmed(key) != key
        || key.front() == '[' || key.front() == ';')
        throw DbError("Нельзя записать ключ с таким именем" + where);
}

/// The value as it goes into the file so that the reader gives it back as it is: one that
/// begins or ends with a blank, or is itself enclosed in quotes, gets a pair of quotes of its own,
/// which the reader (ours and any Windows one) removes again.
std::string storedValue(const std::string &value)
{
    if (value.empty())
        return value;
    const char f = value.front();
    const char b = value.back();
    const bool quoted = value.size() >= 2 && (f == '"' || f == '\'') && b == f;
    if (isBlankChar(f) || isBlankChar(b) || quoted)
        return "\"" + value + "\"";
    return value;
}

/// The content with the key set: replaced in place in the first section of that name, or
/// appended after the section's last key (after its header when it has none), or a new section
/// at the end of the file.
std::string withKey(const std::string &content, const std::string &section, const std::string &key,
                    const std::string &value)
{
    auto lines = parse(content);
    std::vector<std::string> out;
    out.reserve(lines.size() + 3);
    for (const Line &l : lines)
        out.push_back(l.text);

    if (const auto span = findSection(lines, section)) {
        if (const auto at = findKey(lines, *span, key)) {
            out[*at] = lines[*at].name + "=" + value;
        } else {
            size_t last = span->header;
            for (size_t i = span->header + 1; i < span->end; ++i)
                if (lines[i].kind == LineKind::Key || lines[i].kind == LineKind::Other)
                    if (!trimmed(lines[i].text).empty())
                        last = i;
            out.insert(out.begin() + std::ptrdiff_t(last + 1), key + "=" + value);
        }
    } else {
        if (!out.empty() && !trimmed(out.back()).empty())
            out.emplace_back();
        out.push_back("[" + section + "]");
        out.push_back(key + "=" + value);
    }

    std::string result;
    for (const std::string &l : out) {
        result += l;
        result += "\r\n";
    }
    return result;
}

bool writeAll(int fd, const std::string &data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

/// The file a write goes to: the target of a symbolic link, so that the link survives.
std::string writeTarget(const std::string &path)
{
    if (platform::kindOfName(path) == platform::FileKind::Link) {
        if (std::string real = platform::realPath(path); !real.empty())
            return real;
    }
    return path;
}

void syncFolder(const std::string &path, const std::string &dir)
{
    const int dfd = platform::openFile(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        const int rc = platform::syncFile(dfd);
        const int err = errno;
        ::close(dfd);
        // Some file systems cannot sync a folder; the file itself is synced already.
        if (rc != 0 && err != EINVAL && err != ENOTSUP)
            throwWriteError(path, err);
    }
}

/// Rewrites an existing file where it stands, for a folder that refuses new files: every byte
/// written, the rest cut off, synced. Not atomic, so only the fallback.
void rewriteInPlace(const std::string &path, const std::string &target, const std::string &bytes)
{
    const int fd = platform::openFile(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throwWriteError(path, errno);
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = platform::writeAt(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            ok = false;
        } else {
            done += size_t(n);
        }
    }
    ok = ok && ::ftruncate(fd, off_t(bytes.size())) == 0 && platform::syncFile(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok)
        throwWriteError(path, err);
}

/// Replaces the file by content: a temporary file in the same folder, every write checked,
/// synced, renamed over the file, the folder synced; on failure the old file stays as it was.
/// Where the folder refuses a new file but the file itself may be written, it is rewritten in
/// place instead.
void replaceFile(const std::string &path, const std::string &content)
{
    const std::string target = writeTarget(path);
    // A file made read-only stays as it is, even where its folder would let a new one replace it.
    if (platform::mayAccess(target, F_OK) && !platform::mayAccess(target, W_OK))
        throwWriteError(path, errno);
    const std::string dir = platform::folderOfPath(target);
    const std::string bytes = iniBytesFromText(content);

    platform::FileStatus st;
    const bool exists = platform::statusAt(target, st);
    std::string tmp;
    const int fd = createTempFile(target, exists ? mode_t(st.mode) : 0666, tmp);
    if (fd < 0) {
        const int err = errno;
        if (exists && (err == EACCES || err == EPERM || err == EROFS)) {
            rewriteInPlace(path, target, bytes);
            return;
        }
        throwWriteError(path, err);
    }
    auto fail = [&](int err) {
        ::close(fd);
        platform::removeFile(tmp);
        throwWriteError(path, err);
    };
    if (exists && platform::setMode(fd, st.mode) != 0)
        fail(errno);
    if (!writeAll(fd, bytes))
        fail(errno);
    if (platform::syncFile(fd) != 0)
        fail(errno);
    if (platform::replaceFile(tmp.c_str(), target.c_str()) != 0)
        fail(errno);
    if (::close(fd) != 0)
        throwWriteError(path, errno);
    syncFolder(path, dir);
    removeStaleTemps(dir);
}

} // namespace

IniFile::IniFile(std::string path) : m_path(std::move(path)) {}

std::string IniFile::readString(const std::string &section, const std::string &key, const std::string &def) const
{
    auto raw = lookup(m_path, section, key);
    return raw ? readerValue(std::move(*raw)) : def;
}

bool IniFile::valueCut(const std::string &section, const std::string &key) const
{
    auto raw = lookup(m_path, section, key);
    return raw && unquoted(std::move(*raw)).size() > kMaxValue;
}

int IniFile::readInteger(const std::string &section, const std::string &key, int def) const
{
    auto raw = lookup(m_path, section, key);
    if (!raw)
        return def;
    return parseInteger(readerValue(std::move(*raw))).value_or(def);
}

bool IniFile::readBool(const std::string &section, const std::string &key, bool def) const
{
    auto raw = lookup(m_path, section, key);
    if (!raw)
        return def;
    const auto v = parseInteger(readerValue(std::move(*raw)));
    return v ? *v != 0 : def;
}

bool IniFile::keyExists(const std::string &section, const std::string &key) const
{
    return lookup(m_path, section, key).has_value();
}

void IniFile::writeString(const std::string &section, const std::string &key, const std::string &value)
{
    checkWritable(m_path, section, key, value);
    int err = 0;
    const auto content = readWhole(m_path, err);
    if (err != 0) // an existing file we cannot read must not be replaced by one key
        throwWriteError(m_path, err);
    replaceFile(m_path, withKey(content.value_or(std::string()), section, key, storedValue(value)));
}

IniFile::CounterLock::CounterLock(const IniFile &file)
{
    // The lock lives on the folder: the file itself is replaced by a rename on every write, and
    // a lock on it would stay with the old one.
    const std::string dir = platform::folderOfPath(writeTarget(file.path()));
    m_fd = platform::openFile(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;   // no folder: the write will say so
    for (int waited = 0;; waited += 20) {
        if (platform::tryLockFile(m_fd, platform::LockKind::Exclusive))
            return;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(m_fd);   // a file system without locks: go on as before
            m_fd = -1;
            return;
        }
        if (waited >= 10000) {
            ::close(m_fd);
            m_fd = -1;
            throw DbError("Файл настроек " + file.path() + " занят другой программой");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

IniFile::CounterLock::~CounterLock()
{
    if (m_fd >= 0) {
        platform::unlockFile(m_fd);
        ::close(m_fd);
    }
}

void IniFile::writeInteger(const std::string &section, const std::string &key, int value)
{
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(const std::string &section, const std::string &key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}

namespace {

/// The name of an existing file in dir whose name matches name without regard to case.
std::optional<std::string> findFileNoCase(const std::string &dir, const char *name)
{
    return nameInFolder(dir, name,
                        [&](const std::string &n) { return platform::kindAt(dir + n) == platform::FileKind::Regular; });
}

void makeDirs(const std::string &dir)
{
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos == dir.size() || platform::isSeparator(dir[pos])) {
            const std::string part = dir.substr(0, pos);
            if (platform::makeFolder(part.c_str(), 0755) != 0 && errno != EEXIST)
                return; // the first write will report the folder it cannot use
        }
    }
}

} // namespace

namespace {
const char kSettingsName[] = "Dorvesta.ini";
}

std::string folderSettingsPath(const std::string &dataDir)
{
    std::string dir = dataDir.empty() ? std::string("./") : dataDir;
    if (!platform::isSeparator(dir.back()))
        dir += '/';
    if (const auto existing = findFileNoCase(dir, kSettingsName))
        return dir + *existing;
    return dir + kSettingsName;
}

std::string settingsFilePath(const std::string &programDir, const std::string &dataDir)
{
    const std::string own = folderSettingsPath(dataDir);
    if (platform::kindAt(own) == platform::FileKind::Regular)
        return own;
    return settingsFilePath(programDir);
}

std::string settingsFilePath(const std::string &programDir)
{
    static const char *kName = kSettingsName;
    std::string dir = programDir.empty() ? std::string("./") : programDir;
    if (!platform::isSeparator(dir.back()))
        dir += '/';
    if (const auto existing = findFileNoCase(dir, kName))
        return dir + *existing;
    if (platform::folderWritable(dir))
        return dir + kName;

    const std::string folder = userConfigFolder();
    makeDirs(folder);
    return folder + "/" + kName;
}

} // namespace dv

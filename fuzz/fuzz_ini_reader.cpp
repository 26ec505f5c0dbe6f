// libFuzzer target of the settings file: any bytes as the file, read in all three forms, one key
// rewritten, and then every other key must read exactly as before; a value written reads back
// as it was written.
#include "data/DbError.h"
#include "FuzzScratch.h"
#include "data/IniFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

/// The settings file of this run; removed after every input.
const std::string &scratchFile()
{
    static const std::string path = fuzz::scratchFolder("ini") + "/Dorvesta.ini";
    return path;
}

void put(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

std::string contents(const std::string &path)
{
    std::string s;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

/// A name found after the first '[' (up to ']') and before the first '=' of the input, so that
/// probes also hit what the input itself declares.
void namesFrom(const std::string &s, std::vector<std::string> &sections, std::vector<std::string> &keys)
{
    if (auto b = s.find('['); b != std::string::npos)
        if (auto e = s.find(']', b); e != std::string::npos)
            sections.push_back(s.substr(b + 1, e - b - 1));
    if (auto eq = s.find('='); eq != std::string::npos) {
        auto start = s.find_last_of("\r\n", eq);
        start = start == std::string::npos ? 0 : start + 1;
        keys.push_back(s.substr(start, eq - start));
    }
}

/// Names compared the way the settings file compares them (an independent oracle): ASCII and
/// the Cyrillic letters of code page 1251 without regard to case.
bool sameName(const std::string &x, const std::string &y)
{
    auto up = [](unsigned char c) -> unsigned char {
        if ((c >= 'a' && c <= 'z') || c >= 0xE0)
            return static_cast<unsigned char>(c - 32);
        switch (c) {
        case 0x90: return 0x80; case 0x83: return 0x81; case 0x9A: return 0x8A; case 0x9C: return 0x8C;
        case 0x9D: return 0x8D; case 0x9E: return 0x8E; case 0x9F: return 0x8F; case 0xA2: return 0xA1;
        case 0xBC: return 0xA3; case 0xB4: return 0xA5; case 0xB8: return 0xA8; case 0xBA: return 0xAA;
        case 0xBF: return 0xAF; case 0xB3: return 0xB2; case 0xBE: return 0xBD;
        default: return c;
        }
    };
    if (x.size() != y.size())
        return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (up(static_cast<unsigned char>(x[i])) != up(static_cast<unsigned char>(y[i])))
            return false;
    return true;
}

struct Reading
{
    std::string text;
    int integer;
    bool logical;
    bool exists;
    bool operator==(const Reading &) const = default;
};

Reading readAll(const dv::IniFile &ini, const std::string &section, const std::string &key)
{
    return {ini.readString(section, key, "\x01"), ini.readInteger(section, key, -12345),
            ini.readBool(section, key, true), ini.keyExists(section, key)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = scratchFile();
    put(path, data, size);
    const std::string input(reinterpret_cast<const char *>(data), size);

    std::vector<std::string> sections = {"Settings", "System", "Default", "S", "s", "\xD0\xE0\xE7"};
    std::vector<std::string> keys = {"INN", "LastID", "K", "k", "Check", "\xCA\xEB"};
    namesFrom(input, sections, keys);

    dv::IniFile ini(path);
    std::vector<Reading> before;
    for (const auto &s : sections)
        for (const auto &k : keys)
            before.push_back(readAll(ini, s, k));

    // Rewrite one key, chosen by the input, with a number; the file must read it back and keep
    // every other value as it was.
    const size_t si = size ? data[0] % sections.size() : 0;
    const size_t ki = size > 1 ? data[1] % keys.size() : 0;
    const int number = int(size * 7919 % 100000) - 50000;
    bool written = false;
    try {
        ini.writeInteger(sections[si], keys[ki], number);
        written = true;
    } catch (const dv::DbError &) {
        // a name that cannot be written (a line break, '=', ']'...) is refused; nothing changes
    }
    size_t n = 0;
    for (size_t a = 0; a < sections.size(); ++a)
        for (size_t b = 0; b < keys.size(); ++b, ++n) {
            if (written && sameName(sections[a], sections[si]) && sameName(keys[b], keys[ki]))
                continue; // the written key, perhaps under another spelling of its names
            if (!(readAll(ini, sections[a], keys[b]) == before[n]))
                std::abort();
        }
    if (written) {
        const Reading r = readAll(ini, sections[si], keys[ki]);
        if (r.integer != number || r.text != std::to_string(number) || !r.exists)
            std::abort();
    }

    // Any value without a line break reads back exactly as written.
    std::string value;
    for (size_t i = size > 40 ? size - 40 : 0; i < size; ++i)
        if (data[i] != '\r' && data[i] != '\n')
            value += char(data[i]);
    try {
        ini.writeString(sections[si], keys[ki], value);
        if (ini.readString(sections[si], keys[ki], "\x01") != value)
            std::abort();
    } catch (const dv::DbError &) {
        if (written) // the names were accepted before: they must be now
            std::abort();
    }

    // A value with a line break is always refused and leaves the file alone.
    const std::string kept = contents(path);
    try {
        ini.writeString("Settings", "INN", "1\r\n[System]");
        std::abort();
    } catch (const dv::DbError &) {
    }
    if (contents(path) != kept)
        std::abort();
    ::unlink(path.c_str());
    return 0;
}

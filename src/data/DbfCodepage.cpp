#include "data/DbfCodepage.h"
#include "data/NameInFolder.h"

#include "platform/Files.h"
#include "platform/PathText.h"

#include <array>
#include <cctype>

namespace dv::dbf {

namespace {

enum : unsigned char { kIn1251 = 1, kIn866 = 2 };

/// For each byte above 127: whether it is a Russian letter or a sign of everyday text (№, quotes,
/// dashes, the ellipsis, the no-break blank, °) in 1251, and in 866.
const std::array<unsigned char, 256> &plausible()
{
    static const std::array<unsigned char, 256> t = [] {
        std::array<unsigned char, 256> v{};
        for (int b = 0xC0; b <= 0xFF; ++b)
            v[size_t(b)] |= kIn1251;
        for (int b : {0xA8, 0xB8, 0xB9, 0xAB, 0xBB, 0x96, 0x97, 0x85, 0x84, 0x93, 0x94, 0x91, 0x92, 0xA0, 0xB0})
            v[size_t(b)] |= kIn1251;
        for (int b = 0x80; b <= 0xAF; ++b)
            v[size_t(b)] |= kIn866;
        for (int b = 0xE0; b <= 0xF1; ++b)
            v[size_t(b)] |= kIn866;
        for (int b : {0xFC, 0xFF, 0xF8})
            v[size_t(b)] |= kIn866;
        return v;
    }();
    return t;
}

} // namespace

int codePageOfCpg(std::string_view text)
{
    std::string s;
    for (char c : text) {
        if (c == '\r' || c == '\n')
            break;
        if (c != ' ' && c != '\t' && c != '-' && c != '_')
            s += char(std::toupper(static_cast<unsigned char>(c)));
    }
    if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0)
        s.erase(0, 3);
    for (const char *prefix : {"WINDOWS", "ANSI", "OEM", "IBM", "CP"})
        if (s.rfind(prefix, 0) == 0) {
            s.erase(0, std::string_view(prefix).size());
            break;
        }
    if (s == "1251")
        return 1251;
    if (s == "866")
        return 866;
    return 0;
}

std::string cpgFileBeside(const std::string &tablePath)
{
    const std::string dir = platform::folderOfPath(tablePath);
    std::string name = platform::nameOfPath(tablePath);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    name += ".cpg";
    const auto found = nameInFolder(dir, name);
    return found ? dir + "/" + *found : std::string();
}

void CyrillicVotes::add(const char *p, size_t n)
{
    const auto &t = plausible();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(p[i]);
        if (b < 0x80)
            continue;
        ++m_high;
        m_odd1251 += !(t[b] & kIn1251);
        m_odd866 += !(t[b] & kIn866);
    }
}

CyrillicVotes::Verdict CyrillicVotes::verdict() const
{
    if (m_high == 0)
        return Verdict::NoText;
    if (m_odd1251 * 4 <= m_odd866 && m_odd1251 < m_odd866)
        return Verdict::Cp1251;
    if (m_odd866 * 4 <= m_odd1251 && m_odd866 < m_odd1251)
        return Verdict::Cp866;
    return Verdict::Undecided;
}

} // namespace dv::dbf

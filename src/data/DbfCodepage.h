// Which code page the text of a dBASE table is in, where its header does not say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dv::dbf {

/// The code page a ".cpg" file names (the first line: "1251", "CP1251", "windows-1251",
/// "ANSI 1251", "866", "cp866", "OEM 866", "IBM866", any case): 1251, 866, or 0 for anything
/// else (UTF-8, another code page, an empty file).
int codePageOfCpg(std::string_view text);

/// The path of the ".cpg" file beside a table (the table's name with ".cpg" for its extension,
/// without regard to case), or "" when there is none.
std::string cpgFileBeside(const std::string &tablePath);

/// Counts, over the bytes of texts above 127, those that would be odd in code page 1251 and
/// those that would be odd in 866: neither a Russian letter nor a sign of everyday text (№,
/// quotes, dashes, the ellipsis, the no-break blank, °). Capitals of 1251 (0xC0–0xDF) are frames
/// in 866, the capitals and the first small letters of 866 (0x80–0xAF) are rare signs in 1251;
/// small letters а–п of 1251 and р–я of 866 (0xE0–0xEF) are letters in both and tell nothing.
class CyrillicVotes
{
public:
    enum class Verdict {
        NoText,     ///< no byte above 127: either reading gives the same text
        Cp1251,
        Cp866,
        Undecided,  ///< high bytes that point neither way, or both ways alike
    };

    void add(const char *p, size_t n);
    /// One reading wins when the other has at least four times as many odd bytes.
    Verdict verdict() const;

private:
    uint64_t m_high = 0;
    uint64_t m_odd1251 = 0;
    uint64_t m_odd866 = 0;
};

} // namespace dv::dbf

// libFuzzer target of the code pages: any bytes taken as 1251, as 866, as UTF-8 and as the bytes
// of a settings file. What the system writes must read back as what it meant:
// - 1251 -> UTF-8 -> 1251 gives every byte back (0x98, which has no character, excepted);
// - UTF-8 that 1251 can hold -> 1251 -> UTF-8 gives the same bytes back;
// - 1251 -> 866 -> 1251 keeps every character 866 also holds;
// - a settings file text written (iniBytesFromText) reads back (iniTextFromBytes) unchanged,
//   whatever the text, and a file read and written again reads as it read the first time.
#include "data/Codepage.h"
#include "data/IniText.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    using namespace dv;

    if (bytes.find('\x98') == std::string::npos) {
        const auto back = cp::cp1251FromUtf8(cp::utf8From1251(bytes));
        if (!back || *back != bytes)
            std::abort();
    }

    if (const auto as1251 = cp::cp1251FromUtf8(bytes)) {
        if (as1251->size() > bytes.size() || cp::utf8From1251(*as1251) != bytes)
            std::abort();
    }

    const std::string oem = cp::cp866From1251(bytes);
    const std::string again = cp::cp1251From866(oem);
    if (oem.size() != bytes.size() || again.size() != bytes.size())
        std::abort();
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const auto o = static_cast<unsigned char>(oem[i]);
        if (b < 0x80 && o != b)
            std::abort();
        if (cp::unicodeOf866(o) == cp::unicodeOf1251(b) && again[i] != bytes[i])
            std::abort();
    }

    if (iniTextFromBytes(iniBytesFromText(bytes)) != bytes)
        std::abort();
    const std::string read = iniTextFromBytes(bytes);
    if (iniTextFromBytes(iniBytesFromText(read)) != read)
        std::abort();
    return 0;
}

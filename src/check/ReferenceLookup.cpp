#include "check/ReferenceLookup.h"

#include "data/Table.h"

#include <cstring>

namespace dv {

ReferenceBook::ReferenceBook(const Table &table) : m_table(table) {}

bool ReferenceBook::find(std::string_view code) const
{
    return m_table.containsKey({std::string(code)});
}

bool ReferenceLookup::find(std::string_view code)
{
    if (code.size() < 8) {
        uint64_t key = code.size();
        std::memcpy(reinterpret_cast<char *>(&key) + 1, code.data(), code.size());
        const size_t mask = m_short.size() - 1;
        for (size_t slot = size_t((key * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits));; slot = (slot + 1) & mask) {
            ShortCode &c = m_short[slot];
            if (c.key == key)
                return c.found;
            if (c.key == kEmpty) {
                if (m_shortUsed == kShortCodes)
                    break;
                const bool found = m_book.find(code);
                c = {key, found};
                ++m_shortUsed;
                return found;
            }
        }
    }
    if (auto it = m_known.find(code); it != m_known.end())
        return it->second;
    const bool found = m_book.find(code);
    m_known.emplace(std::string(code), found);
    return found;
}

} // namespace dv

#include "check/ReferenceLookup.h"

#include "data/Table.h"

#include <bit>
#include <cstring>

namespace dv {

namespace {

/// A code of up to seven bytes as one number, its length in the lowest byte and its bytes above,
/// read with loads of a fixed size (a copy of a varying length into a number costs a call and a
/// stall on every look-up).
uint64_t shortKey(std::string_view code)
{
    const size_t n = code.size();
    const auto *p = reinterpret_cast<const unsigned char *>(code.data());
    uint64_t bytes = 0;
    if (n >= 4) {
        // The first four and the last four bytes, overlapping where n < 8: together every byte.
        uint32_t head, tail;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, p + n - 4, 4);
        if constexpr (std::endian::native == std::endian::little)
            bytes = uint64_t(head) | (uint64_t(tail) << (8 * (n - 4)));
        else
            for (size_t i = 0; i < n; ++i)
                bytes |= uint64_t(p[i]) << (8 * i);
    } else if (n > 0) {
        bytes = uint64_t(p[0]) | (uint64_t(p[n / 2]) << 8) | (uint64_t(p[n - 1]) << 16);
    }
    return (bytes << 8) | n;
}

} // namespace

ReferenceBook::ReferenceBook(const Table &table) : m_table(table) {}

bool ReferenceBook::find(std::string_view code) const
{
    return m_table.containsKey({std::string(code)});
}

bool ReferenceLookup::find(std::string_view code)
{
    if (code.size() < 8) {
        const uint64_t key = shortKey(code);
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

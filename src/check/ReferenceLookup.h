// Exact code lookups in the reference books during one check.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dv {

class Table;

/// Answers whether a reference table holds a row whose KOD equals a code exactly, by a key search
/// on its "KOD" tag (active for the check: see BooksByCode in CheckData.cpp). The search reads the
/// table and moves nothing, so the threads of one check share a book without a lock; each keeps the
/// answers it had in a ReferenceLookup of its own.
class ReferenceBook
{
public:
    explicit ReferenceBook(const Table &table);
    bool find(std::string_view code) const;

private:
    const Table &m_table;
};

/// One thread's look-ups in a shared book: the answers it had are kept here, without a lock.
/// Codes are short and few: those of up to seven bytes are kept as numbers in a small open
/// hash table (one multiplication finds the slot; the same code takes the same path every time),
/// the others in a map by text.
class ReferenceLookup
{
public:
    explicit ReferenceLookup(const ReferenceBook &book) : m_book(book) { m_short.fill({kEmpty, false}); }
    bool find(std::string_view code);

private:
    struct ShortCode
    {
        uint64_t key;   ///< the length, then the bytes
        bool found;
    };
    static constexpr uint64_t kEmpty = ~0ULL;   ///< no key: a length is below 8
    static constexpr int kSlotBits = 7;
    static constexpr size_t kShortCodes = 64;   ///< at most half the slots are used
    std::array<ShortCode, size_t(1) << kSlotBits> m_short;
    size_t m_shortUsed = 0;
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    const ReferenceBook &m_book;
    std::unordered_map<std::string, bool, Hash, std::equal_to<>> m_known;
};

} // namespace dv

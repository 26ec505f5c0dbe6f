// Exact code lookups in the reference books during one check.
#pragma once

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
/// Codes are short and few: those of up to seven bytes are kept as numbers in a small list, which
/// answers faster than hashing the text.
class ReferenceLookup
{
public:
    explicit ReferenceLookup(const ReferenceBook &book) : m_book(book) {}
    bool find(std::string_view code);

private:
    struct ShortCode
    {
        uint64_t key;   ///< the bytes and the length
        bool found;
    };
    static constexpr size_t kShortCodes = 64;
    std::vector<ShortCode> m_short;
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    const ReferenceBook &m_book;
    std::unordered_map<std::string, bool, Hash, std::equal_to<>> m_known;
};

} // namespace dv

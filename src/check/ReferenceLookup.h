// Exact code lookups in the reference books during one check.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dv {

class Table;

/// Answers whether a reference table holds a row whose KOD equals a code exactly, by a key search
/// on its "KOD" tag. The check changes no data, so each code's answer is kept for the rest of the
/// check and the table is searched once per distinct code. Threads of one check may share a book:
/// the searches and the answers kept are behind a lock.
class ReferenceBook
{
public:
    explicit ReferenceBook(Table &table);
    bool find(std::string_view code);

private:
    Table &m_table;
    std::mutex m_mutex;
    std::unordered_map<std::string, bool> m_known;
};

/// One thread's look-ups in a shared book: the answers it had are kept here too, without a lock.
/// Codes are short and few: those of up to seven bytes are kept as numbers in a small list, which
/// answers faster than hashing the text.
class ReferenceLookup
{
public:
    explicit ReferenceLookup(ReferenceBook &book) : m_book(book) {}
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
    ReferenceBook &m_book;
    std::unordered_map<std::string, bool, Hash, std::equal_to<>> m_known;
};

} // namespace dv

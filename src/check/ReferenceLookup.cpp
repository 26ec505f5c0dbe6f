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
        for (const ShortCode &c : m_short)
            if (c.key == key)
                return c.found;
        if (m_short.size() < kShortCodes) {
            const bool found = m_book.find(code);
            m_short.push_back({key, found});
            return found;
        }
    }
    if (auto it = m_known.find(code); it != m_known.end())
        return it->second;
    const bool found = m_book.find(code);
    m_known.emplace(std::string(code), found);
    return found;
}

} // namespace dv

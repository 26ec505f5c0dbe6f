#include "check/ReferenceLookup.h"

#include "data/Table.h"

#include <cstring>

namespace dv {

namespace {
const std::string kTag = "KOD";
}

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

struct ReferenceScope::Saved
{
    Table *table;
    std::string index;
    Bookmark row;
};

ReferenceScope::ReferenceScope(std::initializer_list<Table *> tables)
{
    m_saved.reserve(tables.size());
    try {
        for (Table *t : tables) {
            t->disableControls();
            m_saved.push_back({t, t->indexName(), t->getBookmark()});
            if (t->indexName() != kTag)
                t->setIndexName(kTag);
        }
    } catch (...) {
        restore();
        throw;
    }
}

ReferenceScope::~ReferenceScope() { restore(); }

void ReferenceScope::restore()
{
    for (Saved &s : m_saved) {
        // Back in its order and on its row, a book shows what it showed: its controls hear nothing.
        bool asBefore = s.table->indexName() == s.index;
        try {
            if (!asBefore)
                s.table->setIndexName(s.index);
            if (s.row.isValid() && !s.table->gotoBookmark(s.row))
                asBefore = false;
        } catch (...) {
            // Putting a reference book back where it was is a courtesy; an engine error here
            // must not hide the check's own result or error.
            asBefore = false;
        }
        if (asBefore)
            s.table->enableControlsUnchanged();
        else
            s.table->enableControls();
    }
    m_saved.clear();
}

} // namespace dv

// Exact code lookups in the reference books during one check.
#pragma once

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

namespace dv {

class Table;
struct Bookmark;

/// Answers whether a reference table holds a row whose KOD equals a code exactly, by a key search
/// on its "KOD" tag. The check changes no data, so each code's answer is kept for the rest of the
/// check and the table is searched once per distinct code.
class ReferenceLookup
{
public:
    explicit ReferenceLookup(Table &table);
    bool find(const std::string &code);

private:
    Table &m_table;
    std::unordered_map<std::string, bool> m_known;
};

/// For the length of a check: the reference tables' notifications switched off, their "KOD" tag
/// active; at the end the previous tag and the current rows come back and notifications resume.
class ReferenceScope
{
public:
    explicit ReferenceScope(std::initializer_list<Table *> tables);
    ~ReferenceScope();
    ReferenceScope(const ReferenceScope &) = delete;
    ReferenceScope &operator=(const ReferenceScope &) = delete;

private:
    struct Saved;
    std::vector<Saved> m_saved;
    void restore();
};

} // namespace dv

// The active tag of a Table and the search on it.
#include "data/Table.h"

#include "data/Codepage.h"
#include "data/FieldCodec.h"
#include "data/TableImpl.h"

#include <strings.h>

namespace dv {

// Makes the tags' key orders first, since order() reads what setup() has built. With no active tag
// the order gets an empty part list, which leaves the rows in stored order.
void Table::setupOrder()
{
    d->tags.setup(m_schema, d->numbers);
    if (d->tag >= 0)
        d->order = d->tags.order(d->tag);
    else
        d->order.set(&d->file, {});
}

// --- index ----------------------------------------------------------------------------------------

void Table::setIndexName(const std::string &tag)
{
    // -1 stands for stored order, which an empty name selects. An unknown name throws before
    // d->tag is touched, so the previous order stays in force.
    int t = -1;
    if (!tag.empty()) {
        for (size_t i = 0; i < m_schema.tags.size() && t < 0; ++i)
            if (::strcasecmp(m_schema.tags[i].name.c_str(), tag.c_str()) == 0)
                t = int(i);
        if (t < 0)
            throw DbError("В таблице " + tableName() + " нет индекса " + cp::utf8From1251(tag));
    }
    // Comes before the tag changes, so that it still works with the order the view was built in.
    if (isOpen())
        checkBrowseMode();
    // A closed table just remembers the choice.
    d->tag = t;
    m_indexName = t < 0 ? std::string() : m_schema.tags[size_t(t)].name;
    if (!isOpen())
        return;
    // The row is remembered by record number, because its position in the view means nothing once
    // rebuildView() has put the rows in another order.
    const int64_t rec = recNo();
    setupOrder();
    rebuildView();
    restoreRow(rec);
    notify(DataEvent::DataSetChange);
}

// --- search ---------------------------------------------------------------------------------------

bool Table::makeSearchKey(const std::vector<std::string> &values, detail::SearchKey &key) const
{
    if (!d->order.active())
        throw DbError("Для поиска в таблице " + tableName() + " не выбран индекс");
    const TagDef &tag = m_schema.tags[size_t(d->tag)];
    if (values.size() > tag.fields.size())
        throw DbError("Слишком много значений для поиска по индексу " + tag.name + " таблицы " + tableName());
    // Turns false when a text has more than blanks beyond the width of its field: no stored key
    // can equal it, though its cut form still serves findNearest().
    bool fits = true;
    const auto &parts = d->order.parts();
    // Parts without a given value keep these defaults or become blank text, so the key has an
    // entry for every part of the index.
    key.texts.assign(parts.size(), std::string());
    key.numbers.assign(parts.size(), detail::kNoNumber);
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string v = i < values.size() ? values[i] : std::string();
        if (parts[i].numeric) {
            double x = 0;
            // A blank number stays kNoNumber instead of failing as text that is not a number.
            if (v.find_first_not_of(' ') == std::string::npos)
                continue;
            if (!codec::parseText(v, x))
                throw DbError("Значение \"" + cp::utf8From1251(v) + "\" для поиска по полю " + tag.fields[i]
                              + " таблицы " + tableName() + " не является числом");
            key.numbers[i] = x;
        } else {
            std::string t = v;
            // With a field of 5, "AB" and six blanks is cut without loss, while "ABCDEF" becomes
            // "ABCDE" and clears fits.
            if (int(t.size()) > parts[i].length) {
                if (t.find_first_not_of(' ', size_t(parts[i].length)) != std::string::npos)
                    fits = false;
                t.resize(size_t(parts[i].length));
            }
            t.resize(size_t(parts[i].length), ' ');
            key.texts[i] = std::move(t);
        }
    }
    return fits;
}

// Goes to the first row whose key is not below the one given. The result of makeSearchKey() is
// ignored, as a cut key still marks a place.
void Table::findNearest(const std::vector<std::string> &keyValues)
{
    requireOpen();
    checkBrowseMode();
    detail::SearchKey key;
    makeSearchKey(keyValues, key);
    if (d->view.empty())
        return;
    // Compares all parts of the index, so values left out count as blank or null.
    const size_t count = d->order.parts().size();
    const size_t at = d->view.partitionPoint([&](uint32_t rec) { return d->order.compareKey(rec, key, count) < 0; });
    // When every row sorts before the key, the last one is taken: with 10 rows, at is 10 and p is
    // 9.
    const int p = at == d->view.size() ? int(d->view.size()) - 1 : int(at);
    moveTo(p);
    d->eof = d->bof = false;
}

// First matching position in the view, or -1. Just the given leading values are compared, so a
// partial key finds the first row of its group; no values at all find nothing.
int Table::keyPosition(const std::vector<std::string> &keyValues) const
{
    detail::SearchKey key;
    if (!makeSearchKey(keyValues, key) || d->view.empty() || keyValues.empty())
        return -1;
    // Two searches instead of a look at the row found: reading a position moves the view's
    // remembered block, and this must read nothing but the view and the records.
    const size_t count = keyValues.size();
    // Among keys A, B, B, C a search for B gives at 1 and past 3, so the answer is 1; for BB both
    // give 3, and equal bounds mean no match.
    const size_t at = d->view.partitionPoint([&](uint32_t rec) { return d->order.compareKey(rec, key, count) < 0; });
    const size_t past = d->view.partitionPoint([&](uint32_t rec) { return d->order.compareKey(rec, key, count) <= 0; });
    return at < past ? int(at) : -1;
}

// A miss returns before moveTo(), so the search itself leaves the cursor where it was.
bool Table::findKey(const std::vector<std::string> &keyValues)
{
    requireOpen();
    checkBrowseMode();
    const int at = keyPosition(keyValues);
    if (at < 0)
        return false;
    moveTo(at);
    d->eof = d->bof = false;
    return true;
}

bool Table::containsKey(const std::vector<std::string> &keyValues) const
{
    requireOpen();
    return keyPosition(keyValues) >= 0;
}

} // namespace dv

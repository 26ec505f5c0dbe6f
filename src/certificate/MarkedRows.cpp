#include "certificate/MarkedRows.h"

#include "data/Database.h"
#include "data/RecordReader.h"
#include "data/Schema.h"

namespace dv {

namespace {

/// Posts a pending edit of the certificate or its lines, so the print shows what the user sees
/// and the row remembered is the one edited; gives the certificates table.
Table &postEdits(Database &db)
{
    db.postPending();
    return db.TableBase;
}

} // namespace

std::vector<const char *> markedRecords(Table &base)
{
    const RecordReader fields(base);
    const int mark = base.fieldByName("MARK").index();
    std::vector<const char *> marked;
    for (int pos = 0, n = base.recordCount(); pos < n; ++pos) {
        const char *record = base.recordAt(pos);
        if (fields.text(record, mark) == kMarkText)
            marked.push_back(record);
    }
    base.last();
    return marked;
}

MarkedRows::MarkedRows(Database &db, const std::string &order)
    : m_kept({{&postEdits(db)}, {&db.TableDohod, KeptView::Quiet}, {&db.TableVychet, KeptView::Quiet}})
{
    m_kept.beforeResuming([&db] { db.filterLines(); });
    Table &base = db.TableBase;
    base.setFilter(kMarkFilterText);
    base.setFiltered(true);
    if (!order.empty())
        base.setIndexName(order);
}

} // namespace dv

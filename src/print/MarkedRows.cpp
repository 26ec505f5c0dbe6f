#include "print/MarkedRows.h"

#include "data/Database.h"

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

const std::string &markFilterText()
{
    static const std::string text = "MARK='\xD6'";   // Ц in code page 1251
    return text;
}

MarkedRows::MarkedRows(Database &db, const std::string &order)
    : m_kept({{&postEdits(db)}, {&db.TableDohod, KeptView::Quiet}, {&db.TableVychet, KeptView::Quiet}})
{
    m_kept.beforeResuming([&db] { db.filterLines(); });
    Table &base = db.TableBase;
    base.setFilter(markFilterText());
    base.setFiltered(true);
    if (!order.empty())
        base.setIndexName(order);
}

} // namespace dv

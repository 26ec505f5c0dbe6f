#include "MarkedRows.h"

#include "Database.h"

namespace dv {

const std::string &markFilterText()
{
    static const std::string text = "MARK='\xD6'";   // Ц in code page 1251
    return text;
}

MarkedRows::MarkedRows(Database &db, const std::string &order) : m_db(db)
{
    Table &base = db.TableBase;
    base.checkBrowseMode();
    db.TableDohod.checkBrowseMode();
    db.TableVychet.checkBrowseMode();
    m_bookmark = base.getBookmark();
    m_indexName = base.indexName();
    m_filterText = base.filter();
    m_filtered = base.filtered();
    base.disableControls();
    db.TableDohod.disableControls();
    db.TableVychet.disableControls();
    try {
        base.setFilter(markFilterText());
        base.setFiltered(true);
        if (!order.empty())
            base.setIndexName(order);
    } catch (...) {
        restore();
        throw;
    }
}

MarkedRows::~MarkedRows()
{
    try {
        restore();
    } catch (...) {
        // Only reached while another error is on its way; that one is reported.
    }
}

void MarkedRows::restore()
{
    if (m_restored)
        return;
    m_restored = true;
    Table &base = m_db.TableBase;
    const auto resume = [this] {
        m_db.TableBase.enableControls();
        m_db.TableDohod.enableControls();
        m_db.TableVychet.enableControls();
    };
    try {
        base.setFiltered(false);
        base.setFilter(m_filterText);
        base.setFiltered(m_filtered);
        base.setIndexName(m_indexName);
        if (m_bookmark.isValid())
            base.gotoBookmark(m_bookmark);
        m_db.filterLines();
    } catch (...) {
        resume();
        throw;
    }
    resume();
}

} // namespace dv

#pragma once

#include "data/Table.h"

#include <functional>
#include <vector>

namespace dv {

/// Follows one table (which can be switched) and passes its notifications on to subscribers:
/// bound controls, grids, and the windows' change handlers.
class DataSource
{
public:
    using Handler = std::function<void(DataEvent event, const Field *field)>;

    explicit DataSource(Table *table = nullptr);
    ~DataSource();
    DataSource(const DataSource &) = delete;
    DataSource &operator=(const DataSource &) = delete;

    /// Switches to another table; subscribers hear DataSetChange.
    void setDataSet(Table *table);
    Table *dataSet() const { return m_table; }

    /// Returns an id for unsubscribe.
    int subscribe(Handler handler);
    void unsubscribe(int id);

    /// Called by the table.
    void dispatch(DataEvent event, const Field *field);

private:
    friend class Table;   // a table going away lets go of its sources
    Table *m_table = nullptr;
    struct Subscriber { int id; Handler handler; };
    std::vector<Subscriber> m_subscribers;
    int m_nextId = 1;
};

} // namespace dv

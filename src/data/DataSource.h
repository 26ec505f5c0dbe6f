#pragma once

#include "data/Table.h"

#include <functional>
#include <vector>

namespace dv {

class DataSource;

/// A handler's place among a source's subscribers: the handler is called until this goes (or is
/// reset), also when the handler itself lets go of it while it runs. Moves, never copies; the
/// source must outlive it.
class Subscription
{
public:
    Subscription() = default;
    ~Subscription() { reset(); }
    Subscription(Subscription &&other) noexcept;
    Subscription &operator=(Subscription &&other) noexcept;
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;

    /// Unsubscribes now; nothing when there is no subscription.
    void reset();

private:
    friend class DataSource;
    Subscription(DataSource *source, int id) : m_source(source), m_id(id) {}
    DataSource *m_source = nullptr;
    int m_id = 0;
};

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

    /// The handler hears the table's notifications for as long as the subscription returned lives.
    [[nodiscard]] Subscription subscribe(Handler handler);

    /// Called by the table.
    void dispatch(DataEvent event, const Field *field);

private:
    friend class Table;   // a table going away lets go of its sources
    friend class Subscription;
    void unsubscribe(int id);
    Table *m_table = nullptr;
    struct Subscriber { int id; Handler handler; };
    std::vector<Subscriber> m_subscribers;
    int m_nextId = 1;
};

} // namespace dv

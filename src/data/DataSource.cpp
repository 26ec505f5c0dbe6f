#include "data/DataSource.h"

#include <algorithm>
#include <utility>

namespace dv {

DataSource::DataSource(Table *table)
{
    setDataSet(table);
}

DataSource::~DataSource()
{
    if (m_table)
        m_table->detach(this);
}

void DataSource::setDataSet(Table *table)
{
    if (table == m_table)
        return;
    if (m_table)
        m_table->detach(this);
    m_table = table;
    if (m_table)
        m_table->attach(this);
    dispatch(DataEvent::DataSetChange, nullptr);
}

Subscription::Subscription(Subscription &&other) noexcept
    : m_source(std::exchange(other.m_source, nullptr)), m_id(std::exchange(other.m_id, 0))
{
}

Subscription &Subscription::operator=(Subscription &&other) noexcept
{
    if (this != &other) {
        reset();
        m_source = std::exchange(other.m_source, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void Subscription::reset()
{
    if (DataSource *source = std::exchange(m_source, nullptr))
        source->unsubscribe(m_id);
}

Subscription DataSource::subscribe(Handler handler)
{
    const int id = m_nextId++;
    m_subscribers.push_back({id, std::move(handler)});
    return Subscription(this, id);
}

void DataSource::unsubscribe(int id)
{
    m_subscribers.erase(std::remove_if(m_subscribers.begin(), m_subscribers.end(),
                                       [id](const Subscriber &s) { return s.id == id; }),
                        m_subscribers.end());
}

void DataSource::dispatch(DataEvent event, const Field *field)
{
    // A handler may subscribe or unsubscribe (itself or others) while it runs: walk the ids
    // as they were, skip those gone, and call a copy so that the handler outlives its removal.
    std::vector<int> ids;
    ids.reserve(m_subscribers.size());
    for (const Subscriber &s : m_subscribers)
        ids.push_back(s.id);
    for (int id : ids) {
        auto it = std::find_if(m_subscribers.begin(), m_subscribers.end(),
                               [id](const Subscriber &s) { return s.id == id; });
        if (it == m_subscribers.end())
            continue;
        const Handler handler = it->handler;
        if (handler)
            handler(event, field);
    }
}

} // namespace dv

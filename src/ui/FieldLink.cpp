#include "ui/FieldLink.h"

namespace dv::ui {

void FieldLink::bind(DataSource *source, const std::string &fieldName, Handler handler)
{
    unbind();
    m_source = source;
    m_fieldName = fieldName;
    if (m_source)
        m_subscription = m_source->subscribe(std::move(handler));
}

void FieldLink::unbind()
{
    m_subscription.reset();
    m_source = nullptr;
    m_cachedTable = nullptr;
    m_cachedField = nullptr;
}

Table *FieldLink::table() const
{
    Table *t = m_source ? m_source->dataSet() : nullptr;
    return t && t->isOpen() ? t : nullptr;
}

Field *FieldLink::field() const
{
    Table *t = table();
    if (!t)
        return nullptr;
    if (t != m_cachedTable) {
        m_cachedTable = t;
        m_cachedField = t->findField(m_fieldName);
    }
    return m_cachedField;
}

bool FieldLink::hasRow() const
{
    Table *t = table();
    return t && (t->state() == TableState::Insert || !t->isEmpty());
}

void FieldLink::edit()
{
    Table *t = table();
    if (!t)
        throw DbError("Таблица не открыта");
    if (!t->isEditing())
        t->edit();
}

void FieldLink::bindShown(DataSource *source, const std::string &fieldName, std::function<void()> reload)
{
    bind(source, fieldName, [this, reload = std::move(reload)](DataEvent e, const Field *f) {
        if (e == DataEvent::UpdateData)
            return;
        if (e != DataEvent::FieldChange || isOurs(f))
            reload();
    });
}

} // namespace dv::ui

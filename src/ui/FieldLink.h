// The link of a data-aware control to one field of a data source's table.
#pragma once

#include "data/DataSource.h"

#include <functional>
#include <string>

namespace dv::ui {

/// Subscribes to a DataSource for a control and finds its field in whatever table the source
/// points at now. Unsubscribes when destroyed, so the source must outlive the control.
class FieldLink
{
public:
    using Handler = DataSource::Handler;

    FieldLink() = default;
    ~FieldLink() { unbind(); }
    FieldLink(const FieldLink &) = delete;
    FieldLink &operator=(const FieldLink &) = delete;

    void bind(DataSource *source, const std::string &fieldName, Handler handler);
    /// Binds a control that only shows its field: reload runs on every move, state change and
    /// change of the set, and when this field (not another) is written; UpdateData is ignored.
    void bindShown(DataSource *source, const std::string &fieldName, std::function<void()> reload);
    void unbind();

    DataSource *source() const { return m_source; }
    const std::string &fieldName() const { return m_fieldName; }
    /// The source's table when it is open, else nullptr.
    Table *table() const;
    /// The bound field of the open table, nullptr when there is none (closed, no such field).
    Field *field() const;
    /// True when the table has a row to show (a visible row or one being inserted).
    bool hasRow() const;
    bool isOurs(const Field *f) const { return f && f == field(); }
    /// Puts the table into editing unless it is editing already; DbError from the engine.
    void edit();

private:
    DataSource *m_source = nullptr;
    std::string m_fieldName;
    Subscription m_subscription;
    mutable Table *m_cachedTable = nullptr;
    mutable Field *m_cachedField = nullptr;
};

} // namespace dv::ui

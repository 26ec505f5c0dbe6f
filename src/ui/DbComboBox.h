// A drop-down list of fixed values bound to a field (e.g. "1", "2" for a number field).
#pragma once

#include "ui/FieldLink.h"

#include <QComboBox>

namespace dv::ui {

/// Shows the entry equal to the field's display text (none when no entry matches or the field
/// is null). Choosing an entry puts the table into editing and writes the entry's text into the
/// field at once. Only the listed values can be chosen.
class DbComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DbComboBox(QWidget *parent = nullptr);
    DbComboBox(const QStringList &values, DataSource *source, const std::string &fieldName,
               QWidget *parent = nullptr);

    void setValues(const QStringList &values);
    void bind(DataSource *source, const std::string &fieldName);
    Field *field() const { return m_link.field(); }

private:
    FieldLink m_link;
    bool m_loading = false;
    void load();
    void chosen(int index);
};

} // namespace dv::ui

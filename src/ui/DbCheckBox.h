// A check box bound to a logical field.
#pragma once

#include "ui/FieldLink.h"

#include <QCheckBox>

namespace dv::ui {

/// Ticked when the field is true (a null field shows clear). A click puts the table into
/// editing and writes the new value into the field at once; when the engine refuses, the
/// message is shown and the box shows the field again.
class DbCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit DbCheckBox(const QString &text, QWidget *parent = nullptr);
    DbCheckBox(const QString &text, DataSource *source, const std::string &fieldName,
               QWidget *parent = nullptr);

    void bind(DataSource *source, const std::string &fieldName);
    Field *field() const { return m_link.field(); }
    void setReadOnly(bool on) { m_readOnly = on; }

protected:
    void nextCheckState() override;

private:
    FieldLink m_link;
    bool m_readOnly = false;
    void load();
};

} // namespace dv::ui

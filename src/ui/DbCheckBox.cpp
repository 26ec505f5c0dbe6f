#include "ui/DbCheckBox.h"

#include "ui/Dialogs.h"

namespace dv::ui {

DbCheckBox::DbCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent) {}

DbCheckBox::DbCheckBox(const QString &text, DataSource *source, const std::string &fieldName,
                       QWidget *parent)
    : QCheckBox(text, parent)
{
    bind(source, fieldName);
}

void DbCheckBox::bind(DataSource *source, const std::string &fieldName)
{
    m_link.bindShown(source, fieldName, [this] { load(); });
    load();
}

void DbCheckBox::load()
{
    Field *f = m_link.field();
    setChecked(f && m_link.hasRow() && f->asBoolean());
}

void DbCheckBox::nextCheckState()
{
    Field *f = m_link.field();
    if (m_readOnly || !f || !m_link.hasRow())
        return;
    const bool value = !isChecked();
    try {
        m_link.edit();
        f->setAsBoolean(value);
    } catch (const DbError &e) {
        appDialogs().error(QString::fromUtf8(e.what()));
    }
    load();
}

} // namespace dv::ui

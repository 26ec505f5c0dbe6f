#include "ui/DbComboBox.h"

#include "ui/Dialogs.h"
#include "ui/Text.h"

namespace dv::ui {

DbComboBox::DbComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, &DbComboBox::chosen);
}

DbComboBox::DbComboBox(const QStringList &values, DataSource *source,
                       const std::string &fieldName, QWidget *parent)
    : DbComboBox(parent)
{
    setValues(values);
    bind(source, fieldName);
}

void DbComboBox::setValues(const QStringList &values)
{
    m_loading = true;
    clear();
    addItems(values);
    m_loading = false;
    load();
}

void DbComboBox::bind(DataSource *source, const std::string &fieldName)
{
    m_link.bindShown(source, fieldName, [this] { load(); });
    load();
}

void DbComboBox::load()
{
    m_loading = true;
    Field *f = m_link.field();
    setCurrentIndex(f && m_link.hasRow() ? findText(toQ(f->displayText())) : -1);
    m_loading = false;
}

void DbComboBox::chosen(int index)
{
    Field *f = m_link.field();
    if (m_loading || index < 0 || !f || !m_link.hasRow())
        return;
    try {
        m_link.edit();
        f->setAsString(fromQLossy(itemText(index)));
    } catch (const DbError &e) {
        appDialogs().error(QString::fromUtf8(e.what()));
    }
    load();
}

} // namespace dv::ui

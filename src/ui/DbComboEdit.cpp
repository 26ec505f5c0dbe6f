#include "ui/DbComboEdit.h"

#include "ui/Icons.h"

#include <QAction>
#include <QKeyEvent>

namespace dv::ui {

DbComboEdit::DbComboEdit(QWidget *parent) : DbEdit(parent)
{
    makeButton();
}

DbComboEdit::DbComboEdit(DataSource *source, const std::string &fieldName, QWidget *parent)
    : DbEdit(source, fieldName, parent)
{
    makeButton();
}

void DbComboEdit::makeButton()
{
    m_button = addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
    m_button->setToolTip(QStringLiteral("Выбрать из справочника"));
    connect(m_button, &QAction::triggered, this, &DbComboEdit::clickButton);
}

void DbComboEdit::clickButton()
{
    if (isReadOnly() || !isEnabled())
        return;
    emit buttonClicked();
}

void DbComboEdit::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Down && e->modifiers() == Qt::AltModifier)
        || (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier)) {
        clickButton();
        e->accept();
        return;
    }
    DbEdit::keyPressEvent(e);
}

} // namespace dv::ui

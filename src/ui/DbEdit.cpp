#include "ui/DbEdit.h"

#include "ui/Beep.h"
#include "ui/Dialogs.h"
#include "ui/KeyFilter.h"
#include "data/NumberText.h"
#include "ui/Text.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

namespace dv::ui {

DbEdit::DbEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &DbEdit::onTextEdited);
}

DbEdit::DbEdit(DataSource *source, const std::string &fieldName, QWidget *parent) : DbEdit(parent)
{
    bind(source, fieldName);
}

DbEdit::~DbEdit() = default;

void DbEdit::bind(DataSource *source, const std::string &fieldName)
{
    m_link.bind(source, fieldName, [this](DataEvent e, const Field *f) { onData(e, f); });
    load();
}

void DbEdit::setUpperCase(bool on)
{
    keyFilter()->setUpperCase(on);
}

KeyFilter *DbEdit::keyFilter()
{
    if (!m_filter)
        m_filter = KeyFilter::install(this);
    return m_filter;
}

QString DbEdit::textOfField(const Field &f) const
{
    // Numbers show the regional decimal separator; typed text may use either (setAsString).
    return toQ(f.type() == FieldType::Numeric ? numtext::shown(f.displayText()) : f.displayText());
}

void DbEdit::writeField(Field &f, const QString &text)
{
    auto bytes = fromQ(text);
    if (!bytes)
        throw DbError("Текст содержит знаки, которых нет в кодовой странице 1251");
    f.setAsString(*bytes);
}

void DbEdit::onData(DataEvent event, const Field *field)
{
    switch (event) {
    case DataEvent::UpdateData:
        if (m_modified) {
            try {
                push();
            } catch (const DbError &) {
                // The post fails with the engine's message; whoever posted shows it.
                setFocus(Qt::OtherFocusReason);
                selectAll();
                throw;
            }
        }
        break;
    case DataEvent::FieldChange:
        if (m_link.isOurs(field))
            load();
        break;
    case DataEvent::StateChange: {
        Table *t = m_link.table();
        if (!m_modified || !t || !t->isEditing())
            load();
        break;
    }
    case DataEvent::RecordChange:
    case DataEvent::DataSetChange:
        load();
        break;
    }
}

void DbEdit::load()
{
    m_loading = true;
    m_modified = false;
    Field *f = m_link.field();
    if (f && f->type() == FieldType::Character)
        setMaxLength(f->def().length);
    setText(f && m_link.hasRow() ? textOfField(*f) : QString());
    setCursorPosition(0);
    m_loading = false;
    fieldShown();
}

void DbEdit::reset()
{
    load();
}

bool DbEdit::beginTyping()
{
    if (m_loading)
        return true;
    const bool wasModified = m_modified;
    m_modified = true;   // keeps the typed text while the table goes into editing
    try {
        m_link.edit();
        return true;
    } catch (const DbError &e) {
        m_modified = wasModified;
        load();
        appDialogs().error(QString::fromUtf8(e.what()));
        return false;
    }
}

void DbEdit::onTextEdited(const QString &text)
{
    // A paste may bring characters that code page 1251 cannot hold: they are not taken.
    QString fitting;
    for (QChar ch : text)
        if (fitsCp1251(ch))
            fitting.append(ch);
    if (fitting.size() != text.size()) {
        beep();
        const int pos = cursorPosition() - int(text.size() - fitting.size());
        setText(fitting);
        setCursorPosition(qMax(0, pos));
    }
    beginTyping();
}

void DbEdit::push()
{
    Field *f = m_link.field();
    if (!f || !m_modified)
        return;
    m_link.edit();
    try {
        writeField(*f, text());
    } catch (const DbError &e) {
        throw DbError(namedByCaption(e.what(), *f));
    }
    m_modified = false;
}

QString DbEdit::caption() const
{
    // The label that names the box on the screen (its buddy), as the user reads it.
    const QWidget *w = window();
    for (const QLabel *l : w ? w->findChildren<QLabel *>() : QList<QLabel *>())
        if (l->buddy() == this)
            return l->text().remove(QLatin1Char('&')).simplified().remove(QRegularExpression(QStringLiteral("[ :]+$")));
    return {};
}

std::string DbEdit::namedByCaption(const std::string &message, const Field &f) const
{
    const QString shown = caption();
    const std::string engineName = f.name() + " таблицы " + f.table().tableName();
    if (shown.isEmpty())
        return message;
    const std::string named = "«" + shown.toStdString() + "»";
    std::string out = message;
    for (size_t at = out.find(engineName); at != std::string::npos; at = out.find(engineName, at + named.size()))
        out.replace(at, engineName.size(), named);
    return out;
}

bool DbEdit::updateRecord()
{
    if (!m_modified)
        return true;
    try {
        push();
        return true;
    } catch (const DbError &e) {
        if (!m_reporting) {
            m_reporting = true;
            appDialogs().error(QString::fromUtf8(e.what()));
            m_reporting = false;
        }
        // Back into the box once the focus change under way is over.
        QTimer::singleShot(0, this, [this] {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
        return false;
    }
}

void DbEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // Switching to another application or opening a menu does not leave the box.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason
        || m_reporting)
        return;
    if (updateRecord())
        emit exited();
}

void DbEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && m_modified) {
        reset();
        selectAll();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

} // namespace dv::ui

// A text box bound to one field of a data source.
#pragma once

#include "ui/FieldLink.h"

#include <QLineEdit>

namespace dv::ui {

class KeyFilter;

/// Shows the field's display text and follows the table (moves, field writes, refreshes, state
/// changes). Typing puts the table into editing; the typed text goes into the field when the
/// table is about to post (UpdateData), when the box is left, and by updateRecord(). A value the
/// engine refuses is shown with the engine's message when the box is left (the focus stays);
/// at a post it makes the post fail with that message (the focus goes back to the box).
/// Character fields limit the length to the field's; characters code page 1251 cannot hold are
/// never taken. Esc with a pending change brings the field's text back.
class DbEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DbEdit(QWidget *parent = nullptr);
    DbEdit(DataSource *source, const std::string &fieldName, QWidget *parent = nullptr);
    ~DbEdit() override;

    void bind(DataSource *source, const std::string &fieldName);
    DataSource *dataSource() const { return m_link.source(); }
    const std::string &fieldName() const { return m_link.fieldName(); }
    Field *field() const { return m_link.field(); }

    /// Letters become capitals as they are typed.
    void setUpperCase(bool on);
    /// The box's key filter (made on first use).
    KeyFilter *keyFilter();

    /// True while the box holds typed text not yet written into the field.
    bool isFieldModified() const { return m_modified; }
    /// Writes pending text into the field; false (message shown, focus kept) when refused.
    bool updateRecord();
    /// Shows the field's value again, dropping a pending change.
    void reset();
    /// The text of the label that names the box (its buddy), empty when none does.
    QString caption() const;

signals:
    /// The box was left and its text went into the field (the exit step of a window hooks here).
    void exited();

protected:
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

    /// The text the box shows for the field (display text by default).
    virtual QString textOfField(const Field &f) const;
    /// Writes the box's text into the field; throws DbError when the value does not fit.
    virtual void writeField(Field &f, const QString &text);
    /// Called after the text was set from the field (subclasses adjust selection etc.).
    virtual void fieldShown() {}

    /// Marks the text as typed by the user: puts the table into editing. False when the engine
    /// refused (the message is shown and the field's text comes back).
    bool beginTyping();
    FieldLink &link() { return m_link; }

private:
    FieldLink m_link;
    KeyFilter *m_filter = nullptr;
    bool m_modified = false;
    bool m_loading = false;
    bool m_reporting = false;

    void onData(DataEvent event, const Field *field);
    void load();
    /// Pushes the text; rethrows the engine's error, the box named by its caption.
    void push();
    /// The engine's message with the field (NAME таблицы TABLE) named by the box's caption.
    std::string namedByCaption(const std::string &message, const Field &f) const;
    void onTextEdited(const QString &text);
};

} // namespace dv::ui

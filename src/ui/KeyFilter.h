// A key filter for text boxes and grid cell editors: typed characters outside a set are dropped
// with the system beep, and letters can be turned into capitals as they are typed.
#pragma once

#include <QObject>

#include <functional>
#include <string>

class QKeyEvent;
class QWidget;

namespace dv::ui {

/// Installed as an event filter on a QLineEdit (or any widget that takes typed text). It looks
/// at every key press that carries a printable character: a character code page 1251 cannot hold
/// is always dropped with a beep; so is one the predicate refuses, whatever modifiers the key
/// carries (Alt, Alt+Shift, AltGr insert text as well). Control characters (Backspace, Enter,
/// Esc, Tab), shortcuts that insert nothing (Ctrl or Ctrl+Shift with a character) and keys
/// without text always pass. With upper-casing
/// on, a letter that passes is delivered as its capital when 1251 holds that capital. Text pasted
/// into a QLineEdit (Ctrl+V, Shift+Ins, the middle button) or dropped on it goes through the same
/// decision character by character.
class KeyFilter : public QObject
{
    Q_OBJECT
public:
    /// Decides one typed character, given as its 1251 byte (before upper-casing).
    using Predicate = std::function<bool(unsigned char cp1251)>;

    explicit KeyFilter(QObject *parent = nullptr);

    /// Only these 1251 bytes pass (an empty predicate: every character 1251 holds passes).
    void setAllowed(const std::string &cp1251Chars);
    void setPredicate(Predicate p) { m_predicate = std::move(p); }
    void setUpperCase(bool on) { m_upper = on; }
    bool upperCase() const { return m_upper; }

    /// Makes a filter owned by the widget and installs it there.
    static KeyFilter *install(QWidget *w, Predicate p = {}, bool upperCase = false);
    /// The filter installed on w by install(), or nullptr.
    static KeyFilter *of(QWidget *w);

    /// The character to deliver for a typed one (its capital when upper-casing), or a null
    /// QChar when it is rejected.
    QChar decide(QChar typed) const;
    /// A pasted or dropped text as the box takes it: every character decided as if typed.
    /// dropped tells whether any was refused.
    QString decideText(const QString &text, bool *dropped = nullptr) const;

    /// True when a line edit would insert the key's text (what the filter then decides on).
    static bool insertsText(const QKeyEvent &key);

    // Common sets of typed characters (1251 bytes); Backspace, Enter and Esc always pass.
    static bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Inserts text into the line edit at its cursor as typed text would go in.
    bool insertDecided(QObject *watched, const QString &text);

    Predicate m_predicate;
    bool m_upper = false;
    bool m_reposting = false;
};

} // namespace dv::ui

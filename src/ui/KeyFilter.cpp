#include "KeyFilter.h"

#include "Beep.h"
#include "Text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace dv::ui {

KeyFilter::KeyFilter(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dv_KeyFilter"));
}

void KeyFilter::setAllowed(const std::string &cp1251Chars)
{
    m_predicate = [set = cp1251Chars](unsigned char c) {
        return set.find(char(c)) != std::string::npos;
    };
}

KeyFilter *KeyFilter::install(QWidget *w, Predicate p, bool upperCase)
{
    KeyFilter *f = of(w);
    if (!f) {
        f = new KeyFilter(w);
        w->installEventFilter(f);
    }
    f->setPredicate(std::move(p));
    f->setUpperCase(upperCase);
    return f;
}

KeyFilter *KeyFilter::of(QWidget *w)
{
    return w ? w->findChild<KeyFilter *>(QStringLiteral("dv_KeyFilter"), Qt::FindDirectChildrenOnly)
             : nullptr;
}

QChar KeyFilter::decide(QChar typed) const
{
    if (!fitsCp1251(typed))
        return {};
    if (m_predicate && !m_predicate(byteOf(typed)))
        return {};
    if (m_upper && typed.isLetter()) {
        QChar up = typed.toUpper();
        if (fitsCp1251(up))
            return up;
    }
    return typed;
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || m_reposting)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F)
        return false;
    // Ctrl or Alt with a character is a shortcut, not typing.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;

    QString delivered;
    bool rejected = false;
    for (QChar ch : text) {
        QChar d = decide(ch);
        if (d.isNull())
            rejected = true;
        else
            delivered.append(d);
    }
    if (rejected)
        beep();
    if (delivered == text)
        return false;
    if (!delivered.isEmpty()) {
        QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), delivered,
                       key->isAutoRepeat(), ushort(delivered.size()));
        m_reposting = true;
        QCoreApplication::sendEvent(watched, &copy);
        m_reposting = false;
    }
    return true;
}

} // namespace dv::ui

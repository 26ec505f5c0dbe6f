#include "ui/KeyFilter.h"

#include "ui/Beep.h"
#include "data/Codepage.h"
#include "ui/Text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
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
    return m_upper ? charOf(cp::capitalOf1251(byteOf(typed))) : typed;
}

QString KeyFilter::decideText(const QString &text, bool *dropped) const
{
    QString out;
    bool refused = false;
    for (QChar ch : text) {
        const QChar d = decide(ch);
        if (d.isNull())
            refused = true;
        else
            out.append(d);
    }
    if (dropped)
        *dropped = refused;
    return out;
}

bool KeyFilter::insertsText(const QKeyEvent &key)
{
    const QString text = key.text();
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F)
        return false;
    // As a line edit decides: Ctrl and Ctrl+Shift with a character are shortcuts and insert
    // nothing; with Alt, Alt+Shift (the usual layout switch), AltGr (Ctrl+Alt), Meta or the keypad
    // the character is typed.
    const Qt::KeyboardModifiers m = key.modifiers();
    return m != Qt::ControlModifier && m != (Qt::ControlModifier | Qt::ShiftModifier);
}

bool KeyFilter::insertDecided(QObject *watched, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit || edit->isReadOnly())
        return false;
    bool dropped = false;
    const QString taken = decideText(text, &dropped);
    if (dropped)
        beep();
    if (!taken.isEmpty())
        edit->insert(taken);   // emits textEdited as a typed change does
    return true;
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (m_reposting)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return insertDecided(watched, QGuiApplication::clipboard()->text());
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton
            && QGuiApplication::clipboard()->supportsSelection())
            return insertDecided(watched, QGuiApplication::clipboard()->text(QClipboard::Selection));
        break;
    case QEvent::ContextMenu:
        // The box's own menu, with its "Paste" going the same way as Ctrl+V.
        if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            QMenu *menu = edit->createStandardContextMenu();
            if (QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
                disconnect(paste, &QAction::triggered, nullptr, nullptr);
                connect(paste, &QAction::triggered, edit,
                        [this, edit] { insertDecided(edit, QGuiApplication::clipboard()->text()); });
            }
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        break;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->mimeData() && drop->mimeData()->hasText() && insertDecided(watched, drop->mimeData()->text())) {
            drop->acceptProposedAction();
            return true;
        }
        break;
    }
    default:
        break;
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (!insertsText(*key))
        return false;
    const QString text = key->text();

    bool rejected = false;
    const QString delivered = decideText(text, &rejected);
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

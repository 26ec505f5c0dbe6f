#include "editor/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace dv {

KeyPreview::KeyPreview(QWidget *window, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler))
{
    window->installEventFilter(this);
    if (window->isVisible())
        setInstalled(true);
}

KeyPreview::~KeyPreview() { setInstalled(false); }

void KeyPreview::setInstalled(bool on)
{
    if (on == m_installed)
        return;
    m_installed = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Show)
            setInstalled(true);
        else if (event->type() == QEvent::Hide)
            setInstalled(false);
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w->window() != m_window)
        return false;
    // A key travels from the focused control up through its parents: look at it once, at the
    // start of its way.
    QWidget *focus = QApplication::focusWidget();
    const bool focusHere = focus && focus->window() == m_window;
    if (focusHere ? w != focus : w != m_window)
        return false;
    return m_handler(static_cast<QKeyEvent *>(event));
}

bool singleModifier(const QKeyEvent &e)
{
    const Qt::KeyboardModifiers m =
        e.modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    return m == Qt::ShiftModifier || m == Qt::AltModifier || m == Qt::ControlModifier;
}

} // namespace dv

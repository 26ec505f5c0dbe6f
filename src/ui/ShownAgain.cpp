#include "ui/ShownAgain.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace dv::ui {

namespace {

/// The frame's margins as the platform knows them now (the widget's own copy can be stale).
QMargins frameMargins(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

class PlacementKeeper : public QObject
{
public:
    PlacementKeeper(QWidget *window, std::optional<QPoint> firstFrameAt)
        : QObject(window), m_window(window), m_firstFrameAt(firstFrameAt)
    {
        if (m_firstFrameAt)
            window->move(*m_firstFrameAt);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (m_window->isVisible())
                remember();
            break;
        case QEvent::Hide:
            remember();
            break;
        case QEvent::Show:
            // Sent before the window is mapped. The client rectangle is placed as such (not
            // through move(), which takes the frame's corner and adds the frame the widget last
            // knew, often none): the manager frames it around the client as before.
            if (m_placed.isValid())
                m_window->setGeometry(m_placed);
            else if (m_firstFrameAt)
                settleFirstFrame();
            break;
        default:
            break;
        }
        return false;
    }

private:
    /// Only a framed window in its normal state tells where it was placed.
    void remember()
    {
        if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
            return;
        const QMargins margins = frameMargins(m_window);
        if (margins.isNull())
            return;   // not framed yet: the manager may still move it
        m_placed = m_window->geometry();
    }
    /// The first time the frame's corner is asked for, the frame is not known yet: once the
    /// manager has framed the window, the client is put where that corner comes out right.
    void settleFirstFrame()
    {
        QPointer<QWidget> w(m_window);
        const QPoint wanted = *m_firstFrameAt;
        m_firstFrameAt.reset();
        auto ticks = std::make_shared<int>(0);
        auto *timer = new QTimer(this);
        timer->setInterval(20);
        connect(timer, &QTimer::timeout, this, [this, w, wanted, ticks, timer] {
            if (!w || !w->isVisible() || ++*ticks > 250) {
                timer->deleteLater();
                return;
            }
            const QMargins m = frameMargins(w);
            if (m.isNull())
                return;
            timer->deleteLater();
            if (framePosition(w) != wanted)
                w->setGeometry(QRect(wanted + QPoint(m.left(), m.top()), w->size()));
            remember();
        });
        timer->start();
    }

    QWidget *m_window;
    std::optional<QPoint> m_firstFrameAt;
    QRect m_placed;   // the client rectangle it last had, framed
};

/// False on a platform that draws no frames at all (nothing can shift there).
bool drawsFrames()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen")
        && QGuiApplication::platformName() != QLatin1String("minimal");
}

} // namespace

void keepPlacementWhenShownAgain(QWidget *window, std::optional<QPoint> firstFrameAt)
{
    if (drawsFrames())
        new PlacementKeeper(window, firstFrameAt);
    else if (firstFrameAt)
        window->move(*firstFrameAt);
}

QPoint framePosition(const QWidget *window)
{
    const QMargins m = frameMargins(window);
    return window->geometry().topLeft() - QPoint(m.left(), m.top());
}

} // namespace dv::ui

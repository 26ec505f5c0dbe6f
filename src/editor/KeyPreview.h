#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace dv {

/// A window's key preview: its handler sees every key press meant for the window's focused
/// control before that control does, and consumes the key by returning true. Active while the
/// window is shown.
class KeyPreview : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<bool(QKeyEvent *)>;
    KeyPreview(QWidget *window, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    Handler m_handler;
    bool m_installed = false;
    void setInstalled(bool on);
};

/// Exactly one of Shift, Alt and Ctrl is held (the key tables of the windows do nothing then).
bool singleModifier(const QKeyEvent &e);

} // namespace dv

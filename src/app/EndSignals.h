// The signals that ask a program to end (a desktop logout, Ctrl+C in its terminal, kill).
#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace dv {

/// Turns SIGTERM, SIGINT and SIGHUP into endRequested() on the user-interface thread, so that
/// the run ends as when the user closes the window (what is typed is posted, the tables are
/// closed and the run is marked finished) instead of as a crash. One per process.
class EndSignals : public QObject
{
    Q_OBJECT
public:
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;

signals:
    void endRequested();

private:
    QSocketNotifier *m_notifier = nullptr;
};

/// Ends the run as the user would: closes the open modal windows one by one (a question gets
/// Cancel, the editor posts what is typed), then the main window, whose close ends the program.
/// Without a main window only the modal windows are closed (the start window: the run ends).
void closeLikeTheUser(QWidget *mainWindow);

} // namespace dv

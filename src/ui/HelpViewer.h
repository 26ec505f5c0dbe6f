// The help window: Russian HTML pages of the program, opened by context number.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace dv::ui {

/// One help window for the run. Topics by context number: 10 contents, 20 register window,
/// 30 certificate editor, 40 general settings, 50 reference books. The pages are built into
/// the program (":/help/*.html"). The window opens over whatever modal window is active, so
/// that it can be read and scrolled while that window stays open.
class HelpViewer : public QWidget
{
    Q_OBJECT
public:
    /// Shows the topic of a context number (the contents for an unknown one).
    static void showTopic(int context);
    /// The window, or nullptr when no topic was shown yet.
    static HelpViewer *current();
    /// The page of a context number, e.g. "qrc:/help/register.html".
    static QString pageOf(int context);

    int context() const { return m_context; }
    QTextBrowser *browser() const { return m_browser; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    explicit HelpViewer(QWidget *parent);
    QTextBrowser *m_browser = nullptr;
    int m_context = 0;
    void open(int context);
};

/// F1 anywhere in the window (also in its controls) shows the topic of this context number.
void installHelpKey(QWidget *window, int context);

} // namespace dv::ui

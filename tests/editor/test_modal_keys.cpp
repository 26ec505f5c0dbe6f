// Keys of the editor that open a modal window: one press opens it once, also when the window
// system gives the focus back to the editor only after the modal window has closed.
#include "EditorFixture.h"

#include "editor/Calculator.h"

#include <QLineEdit>

using namespace dv::test;

namespace {

/// Counts the calculators shown and closes each at once, leaving no control focused, as the
/// window system does until it has activated the editor again.
class CalculatorCloser : public QObject
{
public:
    int shown = 0;
    CalculatorCloser() { qApp->installEventFilter(this); }
    ~CalculatorCloser() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<dv::TCalculator *>(o)) {
            ++shown;
            auto *calc = static_cast<dv::TCalculator *>(o);
            QTimer::singleShot(0, calc, [calc] {
                calc->reject();
                if (QWidget *f = QApplication::focusWidget())
                    f->clearFocus();
            });
        }
        return false;
    }
};

TEST_F(EditorFixture, F3OpensTheCalculatorOnce)
{
    open();
    QWidget *box = child<QWidget>("NSPRAV");
    box->setFocus();
    ASSERT_TRUE(waitUntil([&] { return focused() == box; }));
    CalculatorCloser closer;
    QTest::keyClick(box, Qt::Key_F3);
    ASSERT_TRUE(waitUntil([&] { return closer.shown > 0 && !QApplication::activeModalWidget(); }));
    handlePosted();   // a second calculator the key set going would open now
    EXPECT_EQ(closer.shown, 1);
}

} // namespace

// Every window that is closed and opened again within a run, under a real window manager:
// reopened three times, and opened again after a restart, its frame lies at the same position
// and its client area has the same size (it never moves by the title bar after the first close).
#include "AppFixture.h"
#include "RealDisplay.h"

#include "app/TFormErrors.h"
#include "editor/TFormTbl.h"

#include <QWindow>

#include <optional>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QPoint &p, std::ostream *os) { *os << p.x() << "," << p.y(); }
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
QT_END_NAMESPACE

namespace dv::test {

namespace {

struct Placed
{
    QRect frame;
    QRect client;
};

struct WindowCase
{
    const char *name;
    const char *objectName;
    std::function<void(AppWindows &)> open;   // returns when the window is closed (modal) or at once
};

void PrintTo(const WindowCase &c, std::ostream *os) { *os << c.name; }

QWidget *shownWindow(const char *objectName)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(objectName))
            return w;
    return nullptr;
}

const WindowCase kWindows[] = {
    {"editor", "FormSprav", [](AppWindows &w) { w.FormMain().N3Click(); }},
    {"reference book", "FormSpr", [](AppWindows &w) { w.FormMain().N23Click(); }},
    {"another reference book", "FormSpr", [](AppWindows &w) { w.FormMain().N14Click(); }},
    {"totals board", "FormTbl", [](AppWindows &w) { w.FormTbl().show(); }},
    {"settings", "FormNastr", [](AppWindows &w) { w.FormMain().N12Click(); }},
    {"about", "FormAbout", [](AppWindows &w) { w.FormMain().N22Click(); }},
    {"errors", "FormErrors", [](AppWindows &w) { w.FormErrors().showErrors(); }},
    {"data folder", "DataFolderWindow", [](AppWindows &w) { w.FormMain().NFolderClick(); }},
};

class WindowPlacementOnDisplay : public AppTest, public ::testing::WithParamInterface<WindowCase>
{
protected:
    void startFramed()
    {
        start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main(), 10000));
        for (int i = 0; i < 250 && main().frameGeometry() == main().geometry(); ++i)
            QTest::qWait(20);
        QTest::qWait(300);
    }
    /// Opens the window, waits until the manager has framed it and it has held still, measures
    /// it and closes it as the user does (the frame's close button: a close event).
    std::optional<Placed> openAndClose(const WindowCase &c)
    {
        std::optional<Placed> got;
        bool closed = false;
        QRect last;
        int still = 0, ticks = 0;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *w = shownWindow(c.objectName);
            const bool framed = w && w->windowHandle() && !w->windowHandle()->frameMargins().isNull();
            if (++ticks > 400) {
                poll.stop();
                if (w)
                    w->close();
                closed = true;
                return;
            }
            if (!framed) {
                still = 0;
                return;
            }
            const QRect frame = w->windowHandle()->frameGeometry();
            if (frame != last || ++still < 15) {
                if (frame != last)
                    still = 0;
                last = frame;
                return;
            }
            got = Placed{frame, w->geometry()};
            poll.stop();
            w->close();
            closed = true;
        });
        poll.start();
        c.open(*windows);
        for (int i = 0; i < 500 && (!closed || shownWindow(c.objectName)); ++i)
            QTest::qWait(20);
        QTest::qWait(100);
        return got;
    }
};

} // namespace

TEST_P(WindowPlacementOnDisplay, ReopensAtTheSamePlaceAndSize)
{
    if (!onRealDisplay())
        GTEST_SKIP() << "runs on a display with a window manager (see WindowPlacement)";
    fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "ИВАНОВ"}});
    const WindowCase &c = GetParam();
    startFramed();
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<Placed> first = openAndClose(c);
    ASSERT_TRUE(first) << c.name << " was not shown framed";
    for (int again = 1; again <= 3; ++again) {
        SCOPED_TRACE(std::string(c.name) + ", reopened " + std::to_string(again));
        const std::optional<Placed> now = openAndClose(c);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->frame.topLeft(), first->frame.topLeft());
        EXPECT_EQ(now->client, first->client);
    }
    // A restart: the register comes back where it was, and with it every window.
    main().close();
    QTest::qWait(50);
    windows.reset();
    startFramed();
    ASSERT_FALSE(HasFatalFailure());
    for (int again = 1; again <= 2; ++again) {
        SCOPED_TRACE(std::string(c.name) + ", after a restart, opened " + std::to_string(again));
        const std::optional<Placed> now = openAndClose(c);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->frame.topLeft(), first->frame.topLeft());
        EXPECT_EQ(now->client, first->client);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowPlacementOnDisplay, ::testing::ValuesIn(kWindows),
                         [](const auto &info) {
                             std::string n = info.param.name;
                             for (char &ch : n)
                                 if (ch == ' ')
                                     ch = '_';
                             return n;
                         });

// The driver: the table above under Xvfb with openbox; skipped where neither is installed.
TEST(WindowPlacement, UnderAWindowManager)
{
    RealDisplay display;
    if (!display.ok())
        GTEST_SKIP() << display.why();
    EXPECT_EQ(display.runTest("EveryWindow/WindowPlacementOnDisplay.*"), 0) << display.output();
}

} // namespace dv::test

// Where the windows come back under a real window manager. The register window: three starts and
// closes bring it back at the same position and size (the frame is not added again on every
// start), with the control that was active. Every other window that is closed and opened again
// within a run: reopened three times, and opened again after a restart, its frame lies at the
// same position and its client area has the same size (it never moves by the title bar after the
// first close).
#include "AppFixture.h"
#include "FramedWindow.h"
#include "RealDisplay.h"

#include "app/TFormErrors.h"
#include "editor/TFormTbl.h"
#include "ui/DbGrid.h"
#include "ui/TextBox.h"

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

QWidget *shownWindow(const char *objectName)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(objectName))
            return w;
    return nullptr;
}

class PlacementOnDisplay : public AppTest
{
protected:
    /// Starts the program and waits until the window manager has framed and placed the register.
    void startFramed()
    {
        start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main(), kPatienceMs));
        ASSERT_TRUE(waitFramed(&main())) << "the register was not framed";
    }
    /// Closes the register as the user does and ends the run.
    void closeRun()
    {
        main().close();
        ASSERT_TRUE(waitUntil([&] { return !main().isVisible(); }));
        handlePosted();
        windows.reset();
    }
    /// Runs open, waits until the window it opens is framed and settled, measures it and closes
    /// it as the user does (the frame's close button: a close event); nothing when it never was.
    std::optional<Placed> openAndClose(const char *objectName, const std::function<void(AppWindows &)> &open)
    {
        std::optional<Placed> got;
        bool closed = false;
        FrameWatch watch;
        QElapsedTimer clock;
        clock.start();
        QTimer poll;   // runs inside a modal window's own loop too
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *w = shownWindow(objectName);
            const bool settled = watch.settled(w);
            if (!settled && clock.elapsed() < kPatienceMs)
                return;
            poll.stop();
            if (settled)
                got = Placed{frameOf(w), w->geometry()};
            if (w)
                w->close();
            closed = true;
        });
        poll.start();
        open(*windows);
        EXPECT_TRUE(waitUntil([&] { return closed && !shownWindow(objectName); }));
        handlePosted();
        return got;
    }
};

} // namespace

TEST_F(PlacementOnDisplay, ThreeStartsKeepPositionSizeAndActiveControl)
{
    if (!onRealDisplay())
        GTEST_SKIP() << "runs on a display with a window manager (see RegisterPlacement)";
    fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "ИВАНОВ"}});   // the search box is enabled
    startFramed();
    ASSERT_FALSE(HasFatalFailure());
    main().move(130, 110);
    main().resize(640, 420);
    ASSERT_TRUE(waitUntil([&] { return main().pos() == QPoint(130, 110) && main().size() == QSize(640, 420); }));
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main(), kPatienceMs));
    main().editFind()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return main().focusWidget() == static_cast<QWidget *>(main().editFind()); }));
    const QRect frame = frameOf(&main());
    const QRect client = main().geometry();
    closeRun();
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE("start " + std::to_string(cycle));
        startFramed();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(frameOf(&main()), frame);
        EXPECT_EQ(main().geometry(), client);
        EXPECT_EQ(main().focusWidget(), static_cast<QWidget *>(main().editFind()))
            << (main().focusWidget() ? main().focusWidget()->objectName().toStdString() : "none");
        closeRun();
    }
}

// The driver: the test above under Xvfb with openbox; skipped where neither is installed.
TEST(RegisterPlacement, UnderAWindowManager)
{
    RealDisplay display;
    if (!display.ok())
        GTEST_SKIP() << display.why();
    EXPECT_EQ(display.runTest("PlacementOnDisplay.*"), 0) << display.output();
}

namespace {

struct WindowCase
{
    const char *name;
    const char *objectName;
    std::function<void(AppWindows &)> open;   // returns when the window is closed (modal) or at once
};

void PrintTo(const WindowCase &c, std::ostream *os) { *os << c.name; }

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

class WindowPlacementOnDisplay : public PlacementOnDisplay, public ::testing::WithParamInterface<WindowCase>
{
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
    const std::optional<Placed> first = openAndClose(c.objectName, c.open);
    ASSERT_TRUE(first) << c.name << " was not shown framed";
    for (int again = 1; again <= 3; ++again) {
        SCOPED_TRACE(std::string(c.name) + ", reopened " + std::to_string(again));
        const std::optional<Placed> now = openAndClose(c.objectName, c.open);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->frame.topLeft(), first->frame.topLeft());
        EXPECT_EQ(now->client, first->client);
    }
    // A restart: the register comes back where it was, and with it every window.
    closeRun();
    startFramed();
    ASSERT_FALSE(HasFatalFailure());
    for (int again = 1; again <= 2; ++again) {
        SCOPED_TRACE(std::string(c.name) + ", after a restart, opened " + std::to_string(again));
        const std::optional<Placed> now = openAndClose(c.objectName, c.open);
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

// The register window's placement under a real window manager: three starts and closes bring
// it back at the same position and size (the frame is not added again on every start), with the
// control that was active.
#include "AppFixture.h"
#include "RealDisplay.h"

#include "ui/DbGrid.h"
#include "ui/TextBox.h"

#include <QWindow>

namespace dv::test {

namespace {

class PlacementOnDisplay : public AppTest
{
protected:
    /// Shows the register and waits until the window manager has framed and placed it.
    void showFramed()
    {
        start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main(), 10000));
        ASSERT_TRUE(waitFor([&] { return main().frameGeometry() != main().geometry(); }));
        QTest::qWait(300);   // the last configure events of the manager
    }
    void closeRun()
    {
        main().close();
        QTest::qWait(50);
        windows.reset();
    }
    template <class Pred>
    static bool waitFor(Pred pred, int ms = 5000)
    {
        for (int waited = 0; !pred() && waited < ms; waited += 20)
            QTest::qWait(20);
        return pred();
    }
};

} // namespace

TEST_F(PlacementOnDisplay, ThreeStartsKeepPositionSizeAndActiveControl)
{
    if (!onRealDisplay())
        GTEST_SKIP() << "runs on a display with a window manager (see RegisterPlacement)";
    fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "ИВАНОВ"}});   // the search box is enabled
    showFramed();
    ASSERT_FALSE(HasFatalFailure());
    main().move(130, 110);
    main().resize(640, 420);
    ASSERT_TRUE(waitFor([&] { return main().pos() == QPoint(130, 110) && main().size() == QSize(640, 420); }));
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main(), 5000));
    main().editFind()->setFocus();
    ASSERT_TRUE(waitFor([&] { return main().focusWidget() == static_cast<QWidget *>(main().editFind()); }));
    const QRect frame = main().frameGeometry();
    const QRect client = main().geometry();
    closeRun();
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE("start " + std::to_string(cycle));
        showFramed();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(main().frameGeometry(), frame);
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

} // namespace dv::test

// The errors window's outer size, frame included, is 583 x 348 under a real window manager, and
// the window sits in the centre of the screen.
#include "GuiApp.h"
#include "RealDisplay.h"

#include "app/TFormErrors.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

template <class Pred>
bool waitFor(Pred pred, int ms = 5000)
{
    for (int waited = 0; !pred() && waited < ms; waited += 20)
        QTest::qWait(20);
    return pred();
}

TEST(ErrorsWindowOnDisplay, OuterSizeWithTheFrameAndCentred)
{
    if (!onRealDisplay())
        GTEST_SKIP() << "runs on a display with a window manager (see ErrorsWindowFrame)";
    guiApp();
    TFormErrors errors;
    errors.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&errors, 20000));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&errors, 20000));   // managed by the window manager
    ASSERT_TRUE(waitFor([&] { return errors.frameGeometry() != errors.geometry(); }, 20000));
    // Once the manager has framed it, the window settles where it is put.
    waitFor([&] { return errors.frameGeometry().size() == QSize(583, 348); }, 10000);
    QTest::qWait(500);
    EXPECT_EQ(errors.frameGeometry().size(), QSize(583, 348));
    const QRect area = errors.screen()->availableGeometry();
    EXPECT_LE(std::abs(errors.frameGeometry().center().y() - area.center().y()), 1);
    EXPECT_LE(std::abs(errors.frameGeometry().center().x() - area.center().x()), 1);
}

TEST(ErrorsWindowFrame, UnderAWindowManager)
{
    RealDisplay display;
    if (!display.ok())
        GTEST_SKIP() << display.why();
    // A manager started a moment ago on a loaded machine now and then frames its first window
    // late or oddly (1 x 1): a second run on the same display tells that from a real fault.
    int rc = display.runTest("ErrorsWindowOnDisplay.*");
    if (rc != 0)
        rc = display.runTest("ErrorsWindowOnDisplay.*");
    EXPECT_EQ(rc, 0) << display.output();
}

} // namespace

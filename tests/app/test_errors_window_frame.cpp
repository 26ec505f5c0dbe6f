// The errors window's outer size, frame included, is 583 x 348 under a real window manager, and
// the window sits in the centre of the screen.
#include "FramedWindow.h"
#include "GuiApp.h"
#include "RealDisplay.h"

#include "app/TFormErrors.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

TEST(ErrorsWindowOnDisplay, OuterSizeWithTheFrameAndCentred)
{
    if (!onRealDisplay())
        GTEST_SKIP() << "runs on a display with a window manager (see ErrorsWindowFrame)";
    guiApp();
    TFormErrors errors;
    errors.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&errors, kPatienceMs));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&errors, kPatienceMs));   // managed by the window manager
    ASSERT_TRUE(waitUntil([&] { return isFramed(&errors); }));
    // Once the manager has framed it, the window settles where it is put.
    const QRect area = errors.screen()->availableGeometry();
    const auto offCentreX = [&] { return std::abs(frameOf(&errors).center().x() - area.center().x()); };
    const auto offCentreY = [&] { return std::abs(frameOf(&errors).center().y() - area.center().y()); };
    waitUntil([&] { return frameOf(&errors).size() == QSize(583, 348) && offCentreX() <= 1 && offCentreY() <= 1; });
    EXPECT_EQ(frameOf(&errors).size(), QSize(583, 348));
    EXPECT_LE(offCentreY(), 1);
    EXPECT_LE(offCentreX(), 1);
}

TEST(ErrorsWindowFrame, UnderAWindowManager)
{
    RealDisplay display;
    if (!display.ok())
        GTEST_SKIP() << display.why();
    const int rc = display.runTest("ErrorsWindowOnDisplay.*");
    EXPECT_EQ(rc, 0) << display.output();
}

} // namespace

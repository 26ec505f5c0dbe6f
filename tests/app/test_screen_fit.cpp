// A saved window rectangle comes back wholly on a screen there is now: moved where the screen,
// its resolution or its scale changed, shrunk where it is larger, left alone where it fits.
#include "ui/FormStore.h"
#include "GuiApp.h"
#include "ui/ScreenFit.h"
#include "TempDir.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

struct Case
{
    const char *name;
    QRect outer, area, expected;
};

const QRect kArea(0, 0, 640, 512);   // 1280 x 1024 at a scale of 2

TEST(ScreenFit, PlaceInside)
{
    const Case cases[] = {
        {"inside stays", QRect(10, 20, 300, 200), kArea, QRect(10, 20, 300, 200)},
        {"half off to the right and below", QRect(400, 350, 493, 419), kArea, QRect(147, 93, 493, 419)},
        {"above and left of the area", QRect(-50, -10, 300, 200), kArea, QRect(0, 0, 300, 200)},
        {"larger than the area", QRect(100, 100, 900, 700), kArea, QRect(0, 0, 640, 512)},
        {"an area away from the origin", QRect(0, 0, 100, 100), QRect(1280, 30, 800, 570), QRect(1280, 30, 100, 100)},
        {"exactly the area", kArea, kArea, kArea},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::placeInside(c.outer, c.area), c.expected);
    }
}

// The register window's saved placement on the screen of this run (offscreen: one screen).
TEST(ScreenFit, RestoredWindowsLieOnTheScreen)
{
    guiApp();
    TempDir dir;
    ui::FormStore store(QString::fromStdString(dir.file("Dorvesta_R.ini")));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Saved
    {
        const char *name;
        QRect client;   ///< Left, Top of the frame; Width, Height of the client area
        bool moved;
    } cases[] = {
        {"a placement that fits", QRect(area.left() + 20, area.top() + 20, 300, 200), false},
        {"saved at a smaller scale", QRect(area.right() - 150, area.bottom() - 100, 485, 385), true},
        {"on a screen no longer there", QRect(area.right() + 2000, 0, 485, 385), true},
        {"larger than the screen", QRect(0, 0, area.width() * 2, area.height() * 2), true},
    };
    for (const Saved &c : cases) {
        SCOPED_TRACE(c.name);
        store.setValue(QStringLiteral("FormMain"), QStringLiteral("Left"), c.client.x());
        store.setValue(QStringLiteral("FormMain"), QStringLiteral("Top"), c.client.y());
        store.setValue(QStringLiteral("FormMain"), QStringLiteral("Width"), c.client.width());
        store.setValue(QStringLiteral("FormMain"), QStringLiteral("Height"), c.client.height());
        QWidget w;
        ASSERT_TRUE(store.restoreWindow(QStringLiteral("FormMain"), &w));
        const QRect outer(w.pos(), w.size().grownBy(ui::kFrameAllowance));
        EXPECT_TRUE(area.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                         << outer.height();
        if (!c.moved) {
            EXPECT_EQ(w.pos(), c.client.topLeft());
            EXPECT_EQ(w.size(), c.client.size());
        }
    }
}

} // namespace

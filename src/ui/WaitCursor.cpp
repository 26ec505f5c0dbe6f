#include "ui/WaitCursor.h"

#include <QApplication>

namespace dv::ui {

namespace {
int g_depth = 0;
}

void WaitCursor::begin()
{
    if (g_depth++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void WaitCursor::end()
{
    if (g_depth == 0)
        return;
    if (--g_depth == 0)
        QApplication::restoreOverrideCursor();
}

int WaitCursor::depth()
{
    return g_depth;
}

} // namespace dv::ui

// The calculator dialog: digits, the four operations, clearing and division by zero; numbers
// shown with the regional decimal separator, typed with either.
#include "editor/Calculator.h"
#include "GuiApp.h"
#include "ShownNumbers.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorCalculator, Sequences)
{
    dv::test::guiApp();
    struct Row { const char *keys, *shown; };
    const Row rows[] = {
        {"12+30=", "42"},
        {"7-10=", "-3"},
        {"1.5*4=", "6"},
        {"10/4=", "2.5"},
        {"2+3*4=", "20"},           // left to right, as a desk calculator
        {"5/0=", "Ошибка"},
        {"5/0=C", "0"},
        {"123<<", "1"},
        {"0.1+0.2=", "0.3"},
        {"1,5*2=", "3"},            // either separator may be typed
        {"1.5.5+1=", "2.55"},
        {"9=+1=", "10"},
    };
    for (const Row &r : rows) {
        dv::TCalculator c;
        c.press(QLatin1Char('C'));
        for (const char *k = r.keys; *k; ++k)
            c.press(QLatin1Char(*k));
        EXPECT_EQ(c.display(), QString::fromUtf8(dv::test::shown(r.shown))) << r.keys;
        EXPECT_EQ(c.windowTitle(), QString::fromUtf8("Калькулятор"));
    }
}

} // namespace

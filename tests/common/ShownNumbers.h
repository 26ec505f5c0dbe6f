// What users see of numbers in this test run: the decimal separator of the locale the test runs
// under (DORVESTA_TEST_LOCALE, set by CMake), known here without asking the code under test.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

namespace dv::test {

/// True in the pass under Russian regional settings.
inline bool russianLocale()
{
    const char *l = std::getenv("DORVESTA_TEST_LOCALE");
    return l && std::strncmp(l, "ru", 2) == 0;
}

/// ',' under Russian regional settings, '.' under C.UTF-8.
inline char shownSeparator() { return russianLocale() ? ',' : '.'; }

/// A number text written with the point ("12.5") as this run shows it.
inline std::string shown(std::string pointText)
{
    for (char &c : pointText)
        if (c == '.')
            c = shownSeparator();
    return pointText;
}

} // namespace dv::test

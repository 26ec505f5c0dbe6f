#include "data/Date.h"

#include "platform/Files.h"

#include <cstdio>
#include <ctime>

namespace dv {

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

bool Date::isValid() const
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1
        && day <= daysInMonth(year, month);
}

std::string Date::toDbf() const
{
    if (isNull())
        return std::string(8, ' ');
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year % 10000, month % 100, day % 100);
    return std::string(buf, 8);
}

bool Date::fromDbf(const char *text8, Date &out)
{
    bool blank = true, zeros = true;
    for (int i = 0; i < 8; ++i) {
        const char c = text8[i];
        if (c != ' ' && c != '\0')
            blank = false;
        if (c != '0')
            zeros = false;
    }
    if (blank || zeros) {
        out = Date();
        return true;
    }
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (text8[i] < '0' || text8[i] > '9')
            return false;
        v[i] = text8[i] - '0';
    }
    Date d;
    d.year = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    d.month = v[4] * 10 + v[5];
    d.day = v[6] * 10 + v[7];
    if (!d.isValid())
        return false;
    out = d;
    return true;
}

std::string Date::toDisplay() const
{
    if (isNull())
        return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", day, month, year);
    return buf;
}

Date Date::today()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    tm = platform::localTime(now);
    return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

} // namespace dv

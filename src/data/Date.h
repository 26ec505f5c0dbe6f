#pragma once

#include <string>

namespace dv {

/// A calendar date as a dBASE date field holds it. The default value is the null date.
struct Date
{
    int year = 0;
    int month = 0;
    int day = 0;

    bool isNull() const { return year == 0 && month == 0 && day == 0; }
    /// True for a real day of the Gregorian calendar (years 1..9999).
    bool isValid() const;
    /// "YYYYMMDD" as stored, or eight blanks for the null date.
    std::string toDbf() const;
    /// Parses "YYYYMMDD"; eight blanks or "00000000" give the null date; anything else fails.
    static bool fromDbf(const char *text8, Date &out);
    /// "DD.MM.YYYY" (the display form), empty for the null date.
    std::string toDisplay() const;
    /// The local calendar date of the moment.
    static Date today();

    friend bool operator==(const Date &, const Date &) = default;
    friend auto operator<=>(const Date &, const Date &) = default;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);

} // namespace dv

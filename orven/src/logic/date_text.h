// Calendar dates written as yyyymmdd: the rule behind ISDATE.
#ifndef ORVEN_LOGIC_DATE_TEXT_H_
#define ORVEN_LOGIC_DATE_TEXT_H_

#include <string_view>

namespace orven {
namespace logic {

// True when year is a leap year of the Gregorian calendar (every fourth
// year, except centuries that 400 does not divide).
bool isLeapYear(int year);

// True when t, with leading and trailing blanks ignored, is exactly eight
// digits yyyymmdd naming a day that exists (month 1-12, day within that
// month's length, 29 February only in leap years) and minimumYear <= yyyy <=
// maximumYear.
bool isDate(std::string_view t, int minimumYear, int maximumYear);

}  // namespace logic
}  // namespace orven

#endif  // ORVEN_LOGIC_DATE_TEXT_H_

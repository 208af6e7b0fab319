#include "logic/date_text.h"

#include "logic/text_ops.h"

namespace orven {
namespace logic {

bool isLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool isDate(std::string_view t, int minimumYear, int maximumYear) {
  if (t.size() != 8 || t[0] == ' ' || t[7] == ' ') t = trimBoth(t);
  if (t.size() != 8) return false;
  // yyyy, mm and dd read as one number, digit by digit.
  int value = 0;
  for (char c : t) {
    const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
    if (d > 9) return false;
    value = value * 10 + static_cast<int>(d);
  }
  const int year = value / 10000;
  const int month = value / 100 % 100;
  const int day = value % 100;
  if (year < minimumYear || year > maximumYear) return false;
  if (month < 1 || month > 12 || day < 1) return false;
  static const int kDays[12] = {31, 28, 31, 30, 31, 30,
                                31, 31, 30, 31, 30, 31};
  const int length = (month == 2 && isLeapYear(year)) ? 29 : kDays[month - 1];
  return day <= length;
}

}  // namespace logic
}  // namespace orven

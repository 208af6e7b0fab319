#include "logic/date_text.h"

#include <cstdint>
#include <cstring>

#include "logic/text_ops.h"

namespace orven {
namespace logic {

bool isLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool isDate(std::string_view t, int minimumYear, int maximumYear) {
  if (t.size() != 8 || t[0] == ' ' || t[7] == ' ') t = trimBoth(t);
  if (t.size() != 8) return false;
  // All eight bytes digits, tested at once: each byte's high half is 3 and
  // its low half at most 9 (adding 6 carries no low half into the high one).
  std::uint64_t word;
  std::memcpy(&word, t.data(), 8);
  const std::uint64_t high = 0xF0F0F0F0F0F0F0F0ull;
  if ((word & high) != 0x3030303030303030ull ||
      ((word - 0x3030303030303030ull + 0x0606060606060606ull) & high) != 0)
    return false;
  int d[8];
  for (int i = 0; i < 8; ++i) d[i] = t[static_cast<std::size_t>(i)] - '0';
  const int year = d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3];
  const int month = d[4] * 10 + d[5];
  const int day = d[6] * 10 + d[7];
  if (year < minimumYear || year > maximumYear) return false;
  if (month < 1 || month > 12 || day < 1) return false;
  static const int kDays[12] = {31, 28, 31, 30, 31, 30,
                                31, 31, 30, 31, 30, 31};
  const int length = (month == 2 && isLeapYear(year)) ? 29 : kDays[month - 1];
  return day <= length;
}

}  // namespace logic
}  // namespace orven

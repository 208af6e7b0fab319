/*
 * Cuts the leading eight characters of a value into a fixed-width year, month and day template.
 */
#include <algorithm>

#include "report/report_writers.h"

namespace quillark {

std::string renderDateField(const std::string& value) {
  std::string date(9, ' ');
  if (value.compare(0, 7, "<BLANK>") != 0)
    date.replace(0, std::min<size_t>(value.size(), 8),
                 value.substr(0, std::min<size_t>(value.size(), 8)));
  std::string shown = "Y:     M:   D:  ";
  // "20240315" shows as "Y:2024 M:03 D:15".
  shown.replace(2, 4, date, 0, 4);
  shown.replace(9, 2, date, 4, 2);
  shown.replace(14, 2, date, 6, 2);
  return shown;
}

}  // namespace quillark

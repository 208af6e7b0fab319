// The elapsed-time text of the run information.
#include <cstdio>
#include <ctime>
#include <string>

#include "errordb/run_information.h"

namespace quillark {

void formatElapsedTime(std::time_t start, std::time_t end, char* buffer,
                       int size) {
  if (buffer == nullptr || size <= 0) return;
  // Whole seconds, cut towards zero at every step as the division does.
  double difference = std::difftime(end, start);
  // Held within what a long long takes; no real run comes near it.
  if (difference > 9.0e18) difference = 9.0e18;
  if (difference < -9.0e18) difference = -9.0e18;
  const long long seconds = static_cast<long long>(difference);
  const long long days = seconds / 86400;
  long long rest = seconds - days * 86400;
  const int hours = static_cast<int>(rest / 3600);
  rest -= hours * 3600LL;
  const int minutes = static_cast<int>(rest / 60);
  rest -= minutes * 60LL;
  const int secondsPart = static_cast<int>(rest);
  if (days > 0) {
    // The day count may exceed an int; its digits come from the library,
    // not from a runtime-dependent long long conversion.
    const std::string dayText = std::to_string(days);
    std::snprintf(buffer, static_cast<size_t>(size), "%sd, %.2dh:%.2dm:%.2ds",
                  dayText.c_str(), hours, minutes, secondsPart);
  } else {
    std::snprintf(buffer, static_cast<size_t>(size), "%.2dh:%.2dm:%.2ds", hours,
                  minutes, secondsPart);
  }
}

}  // namespace quillark

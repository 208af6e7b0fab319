/*
 * Turns a time into local text through the C library; a failed conversion yields a fallback text,
 * not an error.
 */
#include "layer/local_time.h"

namespace quillark {

namespace {

std::string formatLocal(std::time_t t, const char* format) {
  std::tm* local = std::localtime(&t);
  char buffer[100];
  if (local == nullptr || std::strftime(buffer, sizeof buffer, format, local) == 0)
    return std::string();
  return buffer;
}

}  // namespace

std::string calendarText(std::time_t t) {
  std::tm* local = std::localtime(&t);
  const char* text = local ? std::asctime(local) : nullptr;
  // The lone line feed keeps the ending that asctime's own text has.
  return text ? text : "\n";
}

std::string clockText(std::time_t t) { return formatLocal(t, "%H:%M:%S"); }

std::string dateTimeText(std::time_t t) {
  return formatLocal(t, "%m/%d/%Y %H:%M:%S");
}

}  // namespace quillark

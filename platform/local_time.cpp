#include "platform/local_time.h"

#include <cstdio>

namespace quillark {
namespace platform {

namespace {

// The fields of `t` in local time; false when the runtime cannot convert it.
// Copied at once: the runtime's result buffer is shared.
bool localFields(std::time_t t, std::tm* fields) {
  const std::tm* local = std::localtime(&t);
  if (local == nullptr) return false;
  *fields = *local;
  return true;
}

}  // namespace

std::string calendarText(std::time_t t) {
  std::tm fields;
  const char* text = localFields(t, &fields) ? std::asctime(&fields) : nullptr;
  return text ? text : "\n";
}

std::string clockText(std::time_t t) {
  std::tm f;
  if (!localFields(t, &f)) return std::string();
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", f.tm_hour, f.tm_min, f.tm_sec);
  return text;
}

std::string dateTimeText(std::time_t t) {
  std::tm f;
  if (!localFields(t, &f)) return std::string();
  char text[64];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", f.tm_mon + 1,
                f.tm_mday, f.tm_year + 1900, f.tm_hour, f.tm_min, f.tm_sec);
  return text;
}

}  // namespace platform
}  // namespace quillark

#include <ctime>

#include "report/format_text.h"
#include "report/report_writers.h"

namespace quillark {

std::string currentReportDate() {
  std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return std::string();
  // Copied at once: the runtime's result buffer is shared.
  const std::tm t = *local;
  return formatText("%02d/%02d/%04d %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday,
                    t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
}

}  // namespace quillark

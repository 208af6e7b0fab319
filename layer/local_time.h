// Texts of calendar times in local time, the same on every C runtime (the
// Windows runtime knows no "%T", so the clock is spelt out).
#ifndef QUILLARK_LAYER_LOCAL_TIME_H_
#define QUILLARK_LAYER_LOCAL_TIME_H_

#include <ctime>
#include <string>

namespace quillark {

// asctime's 24 characters and its own line feed: "Tue Dec 22 15:40:57 2026\n".
std::string calendarText(std::time_t t);
// hh:mm:ss.
std::string clockText(std::time_t t);
// mm/dd/yyyy hh:mm:ss.
std::string dateTimeText(std::time_t t);

}  // namespace quillark

#endif  // QUILLARK_LAYER_LOCAL_TIME_H_

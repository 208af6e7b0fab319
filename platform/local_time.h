// Texts of calendar times in local time.  The clock fields are formatted
// here rather than by strftime, so the texts are the same whatever the C
// runtime knows (the Windows runtime has no "%T", for one).
#ifndef QUILLARK_PLATFORM_LOCAL_TIME_H_
#define QUILLARK_PLATFORM_LOCAL_TIME_H_

#include <ctime>
#include <string>

namespace quillark {
namespace platform {

// asctime's 24 characters and its own line feed: "Tue Dec 22 15:40:57 2026\n";
// a lone "\n" when the time cannot be converted.
std::string calendarText(std::time_t t);
// hh:mm:ss; empty when the time cannot be converted.
std::string clockText(std::time_t t);
// mm/dd/yyyy hh:mm:ss; empty when the time cannot be converted.
std::string dateTimeText(std::time_t t);

}  // namespace platform
}  // namespace quillark

#endif  // QUILLARK_PLATFORM_LOCAL_TIME_H_

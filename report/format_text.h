// formatText: printf-style formatting into a std::string of exactly the
// length the result needs, so no report line is ever cut, however long its
// titles, values or messages are.
#ifndef QUILLARK_REPORT_FORMAT_TEXT_H_
#define QUILLARK_REPORT_FORMAT_TEXT_H_

#include <string>

namespace quillark {

// Formats like printf.  The result holds every character the format
// produces; an encoding failure of the C runtime gives the empty text.
std::string formatText(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace quillark

#endif  // QUILLARK_REPORT_FORMAT_TEXT_H_

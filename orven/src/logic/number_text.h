// Reading numbers written as text: the rule behind ISNUM, VAL, numeric
// literals and every place where a text stands for a number.
#ifndef ORVEN_LOGIC_NUMBER_TEXT_H_
#define ORVEN_LOGIC_NUMBER_TEXT_H_

#include <string_view>

namespace orven {
namespace logic {

// Reads t, with leading and trailing blanks ignored, as an optional sign
// ('+' or '-'), digits, optionally a point and more digits, with at least one
// digit overall ("12", "-3.5", "+.5", "7." are numbers; "", ".", "1e3",
// "1 2" are not).  On success stores the value in *out and returns true.  A
// number too large to hold (not finite) counts as not a number.  The same
// digits always give the same value, so a literal 0.1 equals the text "0.1".
bool parseNumber(std::string_view t, double* out);

}  // namespace logic
}  // namespace orven

#endif  // ORVEN_LOGIC_NUMBER_TEXT_H_

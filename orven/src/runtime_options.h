// Edit options of a handle.  Codes:
//   1  message limit per failing edit: value2 >= 0, 0 reports every message
//   2  case-insensitive text comparison: value2 0 or 1
//   3  year range of ISDATE: 1 <= value2 (lowest) <= value3 (highest) <= 9999
// Setting a code again replaces its earlier values in their place, so the
// list holds each code once, in the order codes were first set.
#ifndef ORVEN_RUNTIME_OPTIONS_H_
#define ORVEN_RUNTIME_OPTIONS_H_

#include <array>
#include <string>

#include "runtime_state.h"

namespace orven {

using OptionValues = std::array<int, 6>;

// Checks and records `values` (values[0] is the code) and recomputes the
// effective options.  False with a text in *error for an unknown code or a
// value out of range; the options are then unchanged.
bool setEditOption(EditRuntime* runtime, const OptionValues& values,
                   std::string* error);

// Forgets every option set: the defaults apply again.
void clearEditOptions(EditRuntime* runtime);

}  // namespace orven

#endif  // ORVEN_RUNTIME_OPTIONS_H_

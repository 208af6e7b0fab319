/*
 * Keeps the option sets a caller has made and derives the effective options from them. A new set
 * must pass check before it is stored; the effective options are then rebuilt from the defaults by
 * replaying the whole list. Each code writes its own members, so the replay order does not affect
 * the result.
 */
#include "runtime_options.h"

namespace orven {

namespace {

constexpr int kMessageLimit = 1;
constexpr int kCaseInsensitive = 2;
constexpr int kYearRange = 3;

// Applies one checked option set to *options.
void apply(const OptionValues& values, EffectiveOptions* options) {
  // Relies on check having run: unknown codes never reach the list, and the values are in range.
  switch (values[0]) {
    case kMessageLimit:
      options->messageLimit = values[1];
      break;
    case kCaseInsensitive:
      options->eval.caseInsensitiveText = values[1] != 0;
      break;
    case kYearRange:
      options->eval.minimumYear = values[1];
      options->eval.maximumYear = values[2];
      break;
  }
}

// Empty when `values` is acceptable, else the reason.
std::string check(const OptionValues& values) {
  const std::string code = std::to_string(values[0]);
  switch (values[0]) {
    case kMessageLimit:
      if (values[1] < 0)
        return "Edit option 1 needs a message limit of 0 or more, not " +
               std::to_string(values[1]);
      return std::string();
    case kCaseInsensitive:
      if (values[1] != 0 && values[1] != 1)
        return "Edit option 2 needs 0 or 1, not " + std::to_string(values[1]);
      return std::string();
    case kYearRange:
      // The bounds may be equal: 2000 to 2000 passes, while 2001 to 2000 and 0 to 2000 are
      // refused.
      if (values[1] < 1 || values[1] > values[2] || values[2] > 9999)
        return "Edit option 3 needs years with 1 <= lowest <= highest <= 9999, not " +
               std::to_string(values[1]) + " to " + std::to_string(values[2]);
      return std::string();
    default:
      return "Unknown edit option code " + code;
  }
}

}  // namespace

bool setEditOption(EditRuntime* runtime, const OptionValues& values,
                   std::string* error) {
  *error = check(values);
  // An empty text means acceptance, so success also clears whatever *error held.
  if (!error->empty()) return false;
  bool replaced = false;
  for (auto& existing : runtime->optionSets) {
    if (existing[0] == values[0]) {
      existing = values;
      replaced = true;
    }
  }
  if (!replaced) runtime->optionSets.push_back(values);
  // Starting from the defaults keeps replaced values from lingering.
  runtime->options = EffectiveOptions();
  for (const auto& set : runtime->optionSets) apply(set, &runtime->options);
  return true;
}

void clearEditOptions(EditRuntime* runtime) {
  runtime->optionSets.clear();
  runtime->options = EffectiveOptions();
}

}  // namespace orven

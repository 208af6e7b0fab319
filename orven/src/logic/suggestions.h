// "Did you mean": the known name closest to a name that is not known.
#ifndef ORVEN_LOGIC_SUGGESTIONS_H_
#define ORVEN_LOGIC_SUGGESTIONS_H_

#include <string>
#include <string_view>
#include <vector>

namespace orven {
namespace logic {

// The candidate nearest to name by edit distance (insertions, deletions,
// substitutions and swaps of neighbours, letter case aside), when it is
// near enough to be a slip: at most one edit for names of up to four
// characters, two for longer ones.  Empty when none is; the first of equals.
std::string closestName(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace logic
}  // namespace orven

#endif  // ORVEN_LOGIC_SUGGESTIONS_H_

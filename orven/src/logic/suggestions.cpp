/*
 * Finds the known name nearest to a mistyped one: closestName measures every candidate with
 * distance and keeps the nearest within a small limit.
 */
#include "logic/suggestions.h"

#include <algorithm>

#include "logic/text_ops.h"

namespace orven {
namespace logic {

namespace {

// Optimal string alignment distance of a and b, letter case aside, or
// limit + 1 once it is sure to exceed limit.
std::size_t distance(std::string_view a, std::string_view b, std::size_t limit) {
  const std::size_t n = a.size(), m = b.size();
  // Each insertion or deletion changes the length by one, so with limit 2 a 5-letter name is
  // turned down against an 8-letter one before any row is built.
  if ((n > m ? n - m : m - n) > limit) return limit + 1;
  const auto same = [&](std::size_t i, std::size_t j) {
    return foldCase(static_cast<unsigned char>(a[i])) ==
           foldCase(static_cast<unsigned char>(b[j]));
  };
  std::vector<std::size_t> before(m + 1), previous(m + 1), current(m + 1);
  for (std::size_t j = 0; j <= m; ++j) previous[j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= m; ++j) {
      std::size_t d = std::min({previous[j] + 1, current[j - 1] + 1,
                                previous[j - 1] + (same(i - 1, j - 1) ? 0 : 1)});
      // A swap reaches two rows back: FROM against FORM costs 1 here, not two substitutions.
      if (i > 1 && j > 1 && same(i - 1, j - 2) && same(i - 2, j - 1))
        d = std::min(d, before[j - 2] + 1);
      current[j] = d;
    }
    before.swap(previous);
    previous.swap(current);
  }
  return previous[m];
}

}  // namespace

std::string closestName(std::string_view name, const std::vector<std::string>& candidates) {
  const std::size_t limit = name.size() <= 4 ? 1 : 2;
  std::string best;
  std::size_t bestDistance = limit + 1;
  for (const std::string& candidate : candidates) {
    const std::size_t d = distance(name, candidate, limit);
    // The strict comparison keeps the first of equals. A distance as large as the candidate means
    // nothing matched: for X, the candidate A has distance 1 and is refused.
    if (d < bestDistance && d < candidate.size()) {
      best = candidate;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace logic
}  // namespace orven

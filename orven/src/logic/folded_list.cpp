#include "logic/folded_list.h"

#include <algorithm>

#include "logic/number_text.h"
#include "logic/text_ops.h"

namespace orven {
namespace logic {

namespace {

// Lists up to this long are scanned rather than searched.
constexpr std::size_t kLinearSearchMax = 16;

void sortUnique(std::vector<double>* v) {
  std::sort(v->begin(), v->end());
  v->erase(std::unique(v->begin(), v->end()), v->end());
}

// Sorts texts by bytes (the order the lookups search in) and appends them to
// the pool.
std::vector<Span> store(std::vector<std::string> texts, std::string* pool) {
  std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    return compareText(a, false, b, false) < 0;
  });
  std::vector<Span> spans;
  for (const std::string& t : texts) {
    spans.push_back(Span{static_cast<std::uint32_t>(pool->size()),
                         static_cast<std::uint32_t>(t.size())});
    pool->append(t);
  }
  return spans;
}

bool findNumber(const std::vector<double>& set, double n) {
  std::size_t lo = 0, hi = set.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (set[mid] < n) lo = mid + 1;
    else hi = mid;
  }
  return lo < set.size() && set[lo] == n;
}

// Binary search; the items are stored without trailing blanks and sorted by
// bytes, and folding only t keeps that order consistent.
bool findText(const std::vector<Span>& set, const char* pool, std::string_view t, bool fold) {
  t = trimRight(t);
  if (set.size() <= kLinearSearchMax) {
    // Most lists are a handful of codes: a scan that rejects on length or
    // the first byte beats the unpredictable branches of a binary search.
    for (const Span& s : set) {
      if (s.length != t.size()) continue;
      const char* item = pool + s.offset;
      std::size_t i = 0;
      if (fold) {
        while (i < t.size() && foldCase(static_cast<unsigned char>(t[i])) ==
                                   static_cast<unsigned char>(item[i]))
          ++i;
      } else {
        while (i < t.size() && t[i] == item[i]) ++i;
      }
      if (i == t.size()) return true;
    }
    return false;
  }
  std::size_t lo = 0, hi = set.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const std::string_view item(pool + set[mid].offset, set[mid].length);
    if (compareText(t, fold, item, false) > 0) lo = mid + 1;
    else hi = mid;
  }
  if (lo == set.size()) return false;
  return compareText(t, fold, std::string_view(pool + set[lo].offset, set[lo].length), false) == 0;
}

}  // namespace

FoldedList foldList(const std::vector<ListItem>& items, std::string* pool) {
  FoldedList list;
  std::vector<std::string> texts;
  for (const ListItem& item : items) {
    if (!item.isText) {
      list.numbers.push_back(item.number);
      list.hasNumbers = true;
      continue;
    }
    const std::string_view t = trimRight(item.text);
    texts.emplace_back(t);
    double n;
    if (parseNumber(t, &n)) list.textNumbers.push_back(n);
    else list.hasNonNumericText = true;
  }
  sortUnique(&list.numbers);
  sortUnique(&list.textNumbers);
  list.texts = store(texts, pool);
  for (std::string& t : texts)
    for (char& c : t) c = static_cast<char>(foldCase(static_cast<unsigned char>(c)));
  list.foldedTexts = store(std::move(texts), pool);
  return list;
}

bool textInList(const FoldedList& list, const char* pool, std::string_view t,
                bool foldText, bool caseInsensitive, bool negated) {
  const bool hit = findText(caseInsensitive ? list.foldedTexts : list.texts, pool, t,
                            foldText || caseInsensitive);
  if (!list.hasNumbers) return hit != negated;
  double n;
  const bool numeric = parseNumber(t, &n);
  if (negated) return !hit && numeric && !findNumber(list.numbers, n);
  return hit || (numeric && findNumber(list.numbers, n));
}

bool numberInList(const FoldedList& list, double n, bool hasValue, bool negated) {
  if (!hasValue) return false;
  const bool hit = findNumber(list.numbers, n) || findNumber(list.textNumbers, n);
  if (negated) return !hit && !list.hasNonNumericText;
  return hit;
}

}  // namespace logic
}  // namespace orven

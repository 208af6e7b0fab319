// IN lists: folded into sorted sets when the logic compiles, searched once
// per record.  NOT IN holds when the value differs from every item, and
// "differs" follows the comparison rules: a text that is no number, or a
// number without a value, differs from no number, so it is neither IN nor
// NOT IN a list that holds a number.
#ifndef ORVEN_LOGIC_FOLDED_LIST_H_
#define ORVEN_LOGIC_FOLDED_LIST_H_

#include <string>
#include <string_view>
#include <vector>

#include "logic/program.h"

namespace orven {
namespace logic {

// One literal of an IN list as written.
struct ListItem {
  bool isText;
  std::string text;  // when isText, with doubled quotes undone
  double number;     // when not
};

// Folds items (at least one) into a list whose texts are appended to *pool.
FoldedList foldList(const std::vector<ListItem>& items, std::string* pool);

// IN (or, when negated, NOT IN) for text t.  foldText compares t as if
// upper-cased; caseInsensitive is the edit option and folds both sides.
bool textInList(const FoldedList& list, const char* pool, std::string_view t,
                bool foldText, bool caseInsensitive, bool negated);

// IN (or NOT IN) for number n; hasValue false means no value.
bool numberInList(const FoldedList& list, double n, bool hasValue, bool negated);

}  // namespace logic
}  // namespace orven

#endif  // ORVEN_LOGIC_FOLDED_LIST_H_

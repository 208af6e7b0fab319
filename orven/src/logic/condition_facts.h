// What the compiler can tell about a value or a condition without seeing a
// record, so that logic which is always true or always false can be pointed
// out before it fails every record.  A condition is judged twice: as texts
// compare by default, and as they compare under the edit option
// caseInsensitiveText, since some logic is constant under one only.
//
// The judgement is sound, not complete: Truth::True or Truth::False is
// claimed only when it holds for every record; anything the rules below do
// not cover is Unknown.
#ifndef ORVEN_LOGIC_CONDITION_FACTS_H_
#define ORVEN_LOGIC_CONDITION_FACTS_H_

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "logic/folded_list.h"

namespace orven {
namespace logic {

enum class Truth : std::uint8_t { Unknown, True, False };

// A value as far as it is known.  Field and UpperField stand for a field's
// text (upper-cased), FieldLength for LEN of a field; name is the field as
// written and length its length in the layout (-1 when not known).
struct ValueFact {
  enum class Kind : std::uint8_t { Unknown, Text, Number, Field, UpperField, FieldLength };
  Kind kind = Kind::Unknown;
  std::string text;  // Text: the literal; the field kinds: the field's name
  double number = 0;  // Number
  int length = -1;
};

// The texts of one subject (a field, or a field upper-cased) that make a
// condition true: the values listed, or every text but them.  Values are
// kept without trailing blanks, as comparisons see them.
struct TextSet {
  std::string subject;
  bool allBut = false;
  std::set<std::string> values;
};

// The judgement under one way of comparing texts.
struct ModeFact {
  Truth truth = Truth::Unknown;
  std::optional<TextSet> set;
};

struct ConditionFact {
  ModeFact exact;     // texts compare byte for byte (the default)
  ModeFact caseless;  // texts compare without regard to case
  std::string why;    // why some value can never match, for a note
};

ConditionFact unknownCondition();

// The comparison "left op right", op given as its outcome mask.
ConditionFact compareFact(std::uint8_t mask, const ValueFact& left, const ValueFact& right);

// x IN items, or NOT IN when negated.
ConditionFact inListFact(const ValueFact& x, const std::vector<ListItem>& items, bool negated);

ConditionFact blankFact(const ValueFact& x);
ConditionFact isDateFact(const ValueFact& x);
// BETWEEN(x, low, high); textX tells whether x is a text.
ConditionFact betweenFact(bool textX, const ValueFact& low, const ValueFact& high);

// *a becomes a AND b (when conjunction) or a OR b.  In place, so that a
// long chain costs in proportion to its length.
void joinFact(ConditionFact* a, const ConditionFact& b, bool conjunction);
ConditionFact notFact(const ConditionFact& a);

// UPPER(x) and LEN(x) as far as x is known.
ValueFact upperFact(const ValueFact& x);
ValueFact lengthFact(const ValueFact& x);

}  // namespace logic
}  // namespace orven

#endif  // ORVEN_LOGIC_CONDITION_FACTS_H_

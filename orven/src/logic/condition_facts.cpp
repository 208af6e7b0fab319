/*
 * Works out, from literals, field names and layout lengths alone, whether a condition has the same
 * result on every record. Operands arrive as ValueFacts, with upperFact and lengthFact deriving
 * one from another; compareFact, inListFact and their neighbours turn them into a ConditionFact,
 * and joinFact and notFact combine those as AND, OR and NOT do. Equality tests of a field carry a
 * TextSet, so joining two tests of one field can empty the set and thereby prove a constant. No
 * state is kept between calls.
 */
#include "logic/condition_facts.h"

#include <algorithm>
#include <iterator>

#include "logic/number_text.h"
#include "logic/program.h"
#include "logic/text_ops.h"

namespace orven {
namespace logic {

namespace {

using Kind = ValueFact::Kind;

bool isField(const ValueFact& x) { return x.kind == Kind::Field || x.kind == Kind::UpperField; }
bool isSubject(const ValueFact& x) { return isField(x) || x.kind == Kind::FieldLength; }
bool isLiteral(const ValueFact& x) { return x.kind == Kind::Text || x.kind == Kind::Number; }

std::string upperCased(std::string_view t) {
  std::string out(t);
  for (char& c : out) c = static_cast<char>(foldCase(static_cast<unsigned char>(c)));
  return out;
}

bool hasSmallLetter(std::string_view t) {
  return std::any_of(t.begin(), t.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

Truth truthOf(bool value) { return value ? Truth::True : Truth::False; }

// While values remain, the outcome depends on the record. Once none remain, "one of nothing" is
// False and "all but nothing" is True.
Truth truthOf(const TextSet& s) {
  if (!s.values.empty()) return Truth::Unknown;
  return s.allBut ? Truth::True : Truth::False;
}

ModeFact both(Truth truth) { return ModeFact{truth, std::nullopt}; }

// Leaves both modes without a set, so later joins work from the truth values alone.
ConditionFact constant(Truth exact, Truth caseless) {
  ConditionFact f;
  f.exact = both(exact);
  f.caseless = both(caseless);
  return f;
}

int order(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// A literal as a number: a number literal, or a text read as by VAL.
bool numberOf(const ValueFact& x, double* out) {
  if (x.kind == Kind::Number) {
    *out = x.number;
    return true;
  }
  // A text that is no number gives false here, which compareFact turns into a false comparison.
  return parseNumber(x.text, out);
}

std::string quoted(const std::string& t) { return "'" + t + "'"; }

// The condition "x is one of values" (every text but them when allBut) of
// a field or an upper-cased field.  A value the field can never hold drops
// out, and why says so.
ConditionFact textSetFact(const ValueFact& x, const std::vector<std::string>& values,
                          bool allBut) {
  ConditionFact f;
  for (int caseless = 0; caseless < 2; ++caseless) {
    TextSet s;
    // Ignoring case, UPPER changes nothing, so UPPER(F) shares the subject of F in that mode; in
    // exact mode it is a separate subject.
    const bool upper = x.kind == Kind::UpperField && !caseless;
    // The name is upper-cased so that mentions differing in letter case count as one subject and
    // can be joined.
    s.subject = std::string(upper ? "U " : "F ") + upperCased(x.text);
    s.allBut = allBut;
    for (const std::string& value : values) {
      const std::string_view cut = trimRight(value);
      // For a field of length 2, = 'ABC' loses its one value and becomes False, while <> 'ABC'
      // becomes "all but nothing", True. Trailing blanks are cut first, so 'AB ' still fits.
      if (x.length >= 0 && cut.size() > static_cast<std::size_t>(x.length)) {
        if (f.why.empty())
          f.why = quoted(std::string(cut)) + " is longer than field " + x.text + " (" +
                  std::to_string(x.length) + (x.length == 1 ? " character)" : " characters)");
        continue;
      }
      // UPPER(F) = 'ny' is thus False in exact mode, while the caseless pass stores 'NY' and stays
      // Unknown.
      if (upper && hasSmallLetter(cut)) {
        if (f.why.empty())
          f.why = "UPPER gives no small letters, so " + quoted(std::string(cut)) +
                  " never matches it";
        continue;
      }
      s.values.insert(caseless ? upperCased(cut) : std::string(cut));
    }
    ModeFact& mode = caseless ? f.caseless : f.exact;
    // The truth must be read before the set is moved away on the next line.
    mode.truth = truthOf(s);
    mode.set = std::move(s);
  }
  return f;
}

// *a becomes a AND b (when conjunction) or a OR b, in place: a chain of
// hundreds of comparisons of one field adds one value at a time.
void joinSets(TextSet* a, const TextSet& b, bool conjunction) {
  // Both sets must describe the same subject, which joinModes checks before calling.
  std::set<std::string>& values = a->values;
  // OR of "one of" sets and AND of "all but" sets both gather the values.
  if (a->allBut == b.allBut && a->allBut == conjunction) {
    values.insert(b.values.begin(), b.values.end());
    return;
  }
  // F = 'A' AND F = 'B' leaves "one of nothing", False; F <> 'A' OR F <> 'B' leaves "all but
  // nothing", True.
  if (a->allBut == b.allBut) {
    // AND of "one of" sets, OR of "all but" sets: the values both hold.
    for (auto it = values.begin(); it != values.end();)
      it = b.values.count(*it) != 0 ? std::next(it) : values.erase(it);
    return;
  }
  // One of each: AND keeps the listed values the other excludes; OR turns
  // into "all but" the excluded values the other does not list.
  const bool keepListed = conjunction != a->allBut;
  // One of {A, B} AND all but {B} gives one of {A}; all but {A, B} OR one of {B} gives all but
  // {A}. The form of *a stays as it was.
  if (keepListed) {
    for (const std::string& v : b.values) values.erase(v);
  } else {
    // Here the result takes the form of b: all but {A} AND one of {A, B} gives one of {B}. It is
    // built aside because the old values are still needed as the filter.
    std::set<std::string> out;
    for (const std::string& v : b.values)
      if (values.count(v) == 0) out.insert(v);
    values.swap(out);
    a->allBut = b.allBut;
  }
}

// Constants are settled first: False decides an AND and True an OR, whatever the other side is.
// Past those tests both sides are Unknown, and sets on one subject are the remaining way to learn
// something; otherwise the result is Unknown without a set.
void joinModes(ModeFact* a, const ModeFact& b, bool conjunction) {
  const Truth absorbing = conjunction ? Truth::False : Truth::True;
  const Truth neutral = conjunction ? Truth::True : Truth::False;
  if (a->truth == absorbing) return;
  if (b.truth == absorbing) {
    *a = both(absorbing);
    return;
  }
  if (b.truth == neutral) return;
  if (a->truth == neutral) {
    *a = b;
    return;
  }
  if (a->set && b.set && a->set->subject == b.set->subject) {
    joinSets(&*a->set, *b.set, conjunction);
    a->truth = truthOf(*a->set);
    return;
  }
  *a = ModeFact{};
}

ModeFact notMode(const ModeFact& a) {
  ModeFact out;
  out.truth = a.truth == Truth::True ? Truth::False
                                     : (a.truth == Truth::False ? Truth::True : Truth::Unknown);
  // Negating a set keeps its values and flips its form, so NOT (F = 'A') equals F <> 'A' and can
  // still be joined.
  if (a.set) {
    out.set = a.set;
    out.set->allBut = !out.set->allBut;
  }
  return out;
}

}  // namespace

ConditionFact unknownCondition() { return ConditionFact{}; }

ConditionFact compareFact(std::uint8_t mask, const ValueFact& left, const ValueFact& right) {
  if (isLiteral(left) && isLiteral(right)) {
    if (left.kind == Kind::Text && right.kind == Kind::Text)
      return constant(truthOf(holds(mask, compareText(left.text, false, right.text, false))),
                      truthOf(holds(mask, compareText(left.text, true, right.text, true))));
    double a = 0, b = 0;
    // A text that does not read as a number makes the comparison False for every operator, <>
    // included, as the evaluator does.
    const Truth truth = numberOf(left, &a) && numberOf(right, &b)
                            ? truthOf(holds(mask, order(a, b)))
                            : Truth::False;
    return constant(truth, truth);
  }
  ValueFact x = left, y = right;
  std::uint8_t m = mask;
  if (!isSubject(x) && isSubject(y)) {
    std::swap(x, y);
    // Swapping the operands mirrors the mask: 5 > LEN(F) becomes LEN(F) < 5, while the equal bit
    // stays.
    m = static_cast<std::uint8_t>((m & kEqual) | ((m & kLess) ? kGreater : 0) |
                                  ((m & kGreater) ? kLess : 0));
  }
  if (isField(x) && y.kind == Kind::Text && (m == kEqual || m == (kLess | kGreater)))
    return textSetFact(x, {y.text}, m != kEqual);
  // LEN of a field is one of 0 to its length, so try each.
  if (x.kind == Kind::FieldLength && y.kind == Kind::Number && x.length >= 0 &&
      x.length <= 4096) {
    // With length 3, LEN(F) <= 5 holds for each of 0 to 3 and is True, LEN(F) > 3 holds for none
    // and is False, and LEN(F) = 2 is mixed, so Unknown.
    bool any = false, all = true;
    for (int n = 0; n <= x.length; ++n) {
      const bool h = holds(m, order(n, y.number));
      any = any || h;
      all = all && h;
    }
    if (any && !all) return unknownCondition();
    ConditionFact f = constant(truthOf(all), truthOf(all));
    f.why = "LEN(" + x.text + ") is 0 to " + std::to_string(x.length) + ", the field's length";
    return f;
  }
  return unknownCondition();
}

ConditionFact inListFact(const ValueFact& x, const std::vector<ListItem>& items, bool negated) {
  const bool texts =
      std::all_of(items.begin(), items.end(), [](const ListItem& i) { return i.isText; });
  // One number in the list is enough to give up, since the set rules handle texts alone.
  if (!texts) return unknownCondition();
  std::vector<std::string> values;
  for (const ListItem& item : items) values.push_back(item.text);
  if (isField(x)) return textSetFact(x, values, negated);
  if (x.kind != Kind::Text) return unknownCondition();
  bool exact = false, caseless = false;
  for (const std::string& v : values) {
    exact = exact || compareText(x.text, false, v, false) == 0;
    caseless = caseless || compareText(x.text, true, v, true) == 0;
  }
  return constant(truthOf(exact != negated), truthOf(caseless != negated));
}

ConditionFact blankFact(const ValueFact& x) {
  // A blank field is modelled as the single value '', so "blank AND F = 'A'" joins to an empty
  // set, False.
  if (isField(x)) return textSetFact(x, {std::string()}, false);
  if (x.kind != Kind::Text) return unknownCondition();
  const Truth truth = truthOf(isBlank(x.text));
  return constant(truth, truth);
}

ConditionFact isDateFact(const ValueFact& x) {
  if (isField(x) && x.length >= 0 && x.length < 8) {
    ConditionFact f = constant(Truth::False, Truth::False);
    f.why = "ISDATE needs eight digits and field " + x.text + " holds " +
            std::to_string(x.length) + (x.length == 1 ? " character" : " characters");
    return f;
  }
  if (x.kind != Kind::Text) return unknownCondition();
  const std::string_view t = trimBoth(x.text);
  const bool digits =
      t.size() == 8 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Eight digits stay Unknown: the accepted years are evaluation options, and the calendar day is
  // not checked here.
  return digits ? unknownCondition() : constant(Truth::False, Truth::False);
}

// Looks for an empty range, which no x can satisfy. Text bounds count only when x is a text,
// because a numeric x compares with them as numbers: '9' to '10' is empty as texts but not as
// numbers.
ConditionFact betweenFact(bool textX, const ValueFact& low, const ValueFact& high) {
  ConditionFact f;
  if (low.kind == Kind::Number && high.kind == Kind::Number) {
    if (low.number > high.number) f = constant(Truth::False, Truth::False);
  } else if (low.kind == Kind::Text && high.kind == Kind::Text && textX) {
    // The modes can differ: 'a' to 'B' is empty byte for byte, yet not when case is ignored.
    f = constant(compareText(low.text, false, high.text, false) > 0 ? Truth::False : Truth::Unknown,
                 compareText(low.text, true, high.text, true) > 0 ? Truth::False : Truth::Unknown);
  }
  if (f.exact.truth == Truth::False) f.why = "the range is empty: its low bound is above its high one";
  return f;
}

void joinFact(ConditionFact* a, const ConditionFact& b, bool conjunction) {
  joinModes(&a->exact, b.exact, conjunction);
  joinModes(&a->caseless, b.caseless, conjunction);
  // The first reason found is kept through a chain of joins.
  if (a->why.empty()) a->why = b.why;
}

ConditionFact notFact(const ConditionFact& a) {
  return ConditionFact{notMode(a.exact), notMode(a.caseless), a.why};
}

// Upper-casing twice changes nothing, so an UpperField passes through; numbers and lengths become
// Unknown.
ValueFact upperFact(const ValueFact& x) {
  ValueFact out = x;
  if (x.kind == Kind::Field) out.kind = Kind::UpperField;
  else if (x.kind == Kind::Text) out.text = upperCased(x.text);
  else if (x.kind != Kind::UpperField) out = ValueFact{};
  return out;
}

ValueFact lengthFact(const ValueFact& x) {
  ValueFact out;
  if (x.kind == Kind::Field) {
    out = x;
    out.kind = Kind::FieldLength;
  } else if (x.kind == Kind::Text) {
    out.kind = Kind::Number;
    // Trailing blanks do not count, matching the evaluator's LEN: 'ab ' gives 2.
    out.number = static_cast<double>(trimRight(x.text).size());
  }
  return out;
}

}  // namespace logic
}  // namespace orven

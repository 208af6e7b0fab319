#include "logic/evaluator.h"

#include <cstdint>

#include "logic/date_text.h"
#include "logic/folded_list.h"
#include "logic/number_text.h"
#include "logic/record_facts.h"
#include "logic/text_ops.h"

namespace orven {
namespace logic {

namespace {

// The helpers run for nearly every instruction of every record: kept inline
// so that the evaluator's state stays in registers.
#define ORVEN_HOT [[gnu::always_inline]] inline

// One stack slot.  The compiler knows each slot's type, so no tag is kept:
// a text uses text/upper/field, a number number/ok (ok false: no value), a
// condition ok.
struct Value {
  union {  // a slot is a number or a text, never both
    double number;
    const char* text;
  };
  std::uint32_t length;
  // The field whose whole text this is, or -1: what is known about that
  // field on this record then holds for the text too.
  std::int32_t field;
  bool upper;  // compare the text as if upper-cased (UPPER of it)
  bool ok;
};

// The record under evaluation: its fields and the facts about them that
// the edits of its set share (none when the caller keeps no facts).
struct Record {
  const std::string_view* fields;
  RecordFacts* facts;
  const EvalOptions& options;
};

ORVEN_HOT std::string_view textOf(const Value& v) { return std::string_view(v.text, v.length); }

ORVEN_HOT void setText(Value* v, std::string_view t) {
  v->text = t.data();
  v->length = static_cast<std::uint32_t>(t.size());
  v->field = -1;
}

// parseNumber of field index, through the record's facts.
ORVEN_HOT bool fieldNumber(const Record& r, std::int32_t index, double* n) {
  return r.facts ? r.facts->number(static_cast<std::size_t>(index), r.fields[index], n)
                 : parseNumber(r.fields[index], n);
}

// parseNumber of text slot v, through the facts when it is a field.
ORVEN_HOT bool numberOf(const Record& r, const Value& v, double* n) {
  return v.field >= 0 ? fieldNumber(r, v.field, n) : parseNumber(textOf(v), n);
}

ORVEN_HOT bool fieldBlank(const Record& r, std::int32_t index) {
  return r.facts ? r.facts->blank(static_cast<std::size_t>(index), r.fields[index])
                 : isBlank(r.fields[index]);
}

ORVEN_HOT bool fieldDate(const Record& r, std::int32_t index) {
  const int low = r.options.minimumYear, high = r.options.maximumYear;
  return r.facts ? r.facts->date(static_cast<std::size_t>(index), r.fields[index], low, high)
                 : isDate(r.fields[index], low, high);
}

ORVEN_HOT bool blankOf(const Record& r, const Value& v) {
  return v.field >= 0 ? fieldBlank(r, v.field) : isBlank(textOf(v));
}

ORVEN_HOT bool dateOf(const Record& r, const Value& v) {
  return v.field >= 0 ? fieldDate(r, v.field)
                      : isDate(textOf(v), r.options.minimumYear, r.options.maximumYear);
}

ORVEN_HOT void setNumber(Value* v, double n, bool ok) {
  // Overflow and 0/0-like results leave the realm of numbers: no value.
  v->ok = ok && n - n == 0.0;
  v->number = v->ok ? n : 0.0;
}

// Converts a text slot to a number slot in place, as VAL does.
ORVEN_HOT void toNumber(const Record& r, Value* v) {
  double n = 0;
  const bool ok = numberOf(r, *v, &n);
  setNumber(v, n, ok);
}

// Orders x and y by the language's rules: two texts as texts, otherwise as
// numbers with a text read as by VAL.  False when they cannot be ordered (a
// text that is no number, or no value).
bool order(const Record& r, const Value& x, bool xText, const Value& y, bool yText,
           bool fold, int* c) {
  if (xText && yText) {
    *c = compareText(textOf(x), fold || x.upper, textOf(y), fold || y.upper);
    return true;
  }
  double a = x.number, b = y.number;
  if (xText ? !numberOf(r, x, &a) : !x.ok) return false;
  if (yText ? !numberOf(r, y, &b) : !y.ok) return false;
  *c = a < b ? -1 : (a > b ? 1 : 0);
  return true;
}

// Pushes field index as a text and returns its slot.
ORVEN_HOT Value* pushField(Value** top, const std::string_view* fields, std::int32_t index) {
  Value* v = ++*top;
  setText(v, fields[index]);
  v->field = index;
  v->upper = false;
  return v;
}

// The text operand of a one-argument function: its field when the
// instruction carries one, else the top of the stack.
ORVEN_HOT Value* operand(Value** top, const std::string_view* fields, const Insn& in) {
  return (in.aux & kFromField) ? pushField(top, fields, in.b) : *top;
}

// The condition of field test in (see isFieldTest) before kNegated.
ORVEN_HOT bool fieldCondition(const Program& program, const Record& r, const Insn& in) {
  const char* pool = program.pool.data();
  const bool fold = r.options.caseInsensitiveText;
  double n;
  switch (in.op) {
    case Op::CompareFieldText:
      return holds(in.aux, compareText(r.fields[in.a], fold,
                                       std::string_view(pool + in.b, in.c), fold));
    case Op::CompareFieldNumber: {
      const double k = program.numbers[in.b];
      return fieldNumber(r, in.a, &n) && holds(in.aux, n < k ? -1 : (n > k ? 1 : 0));
    }
    case Op::InField:
      return textInList(program.lists[in.b], pool, r.fields[in.a], false, fold, in.aux & 2);
    case Op::BetweenFieldNumber:
      return fieldNumber(r, in.a, &n) && n >= program.numbers[in.b] &&
             n <= program.numbers[in.c];
    case Op::CompareFieldLength: {
      const double length = static_cast<double>(trimRight(r.fields[in.a]).size());
      const double k = program.numbers[in.b];
      return holds(in.aux, length < k ? -1 : (length > k ? 1 : 0));
    }
    case Op::Blank:
      return fieldBlank(r, in.b);
    case Op::IsNumber:
      return fieldNumber(r, in.b, &n);
    case Op::IsDate:
      return fieldDate(r, in.b);
    default:
      __builtin_unreachable();
  }
}

// The condition that field test in leaves.
ORVEN_HOT bool fieldTest(const Program& program, const Record& r, const Insn& in) {
  return fieldCondition(program, r, in) != ((in.aux & kNegated) != 0);
}

// SUBSTR's cut of t: characters start .. start+length-1 (1-based) that lie
// within t.  Bounds are clamped before they become integers, so any double
// is safe.
std::string_view substring(std::string_view t, const Value& start, const Value& length) {
  if (!start.ok || !length.ok) return std::string_view(t.data(), 0);
  const double limit = 1e12;
  auto clamp = [limit](double d) { return d < -limit ? -limit : (d > limit ? limit : d); };
  const std::int64_t s = static_cast<std::int64_t>(clamp(start.number));
  const std::int64_t n = static_cast<std::int64_t>(clamp(length.number));
  const std::int64_t from = s < 1 ? 1 : s;
  std::int64_t to = s + n - 1;
  if (to > static_cast<std::int64_t>(t.size())) to = static_cast<std::int64_t>(t.size());
  if (to < from) return std::string_view(t.data(), 0);
  return std::string_view(t.data() + (from - 1), static_cast<std::size_t>(to - from + 1));
}

// Each field test is a case of its own in the evaluator's switches, so that
// the switch of fieldTest, inlined into each, folds away.
#define ORVEN_FIELD_TEST_CASE(op, target)        \
  case Op::op:                                   \
    target = fieldTest(program, record, in);     \
    break;
// The tests that never take their field from the stack.
#define ORVEN_FIELD_COMPARE_CASES(target)                \
  ORVEN_FIELD_TEST_CASE(CompareFieldText, target)        \
  ORVEN_FIELD_TEST_CASE(CompareFieldNumber, target)      \
  ORVEN_FIELD_TEST_CASE(InField, target)                 \
  ORVEN_FIELD_TEST_CASE(BetweenFieldNumber, target)      \
  ORVEN_FIELD_TEST_CASE(CompareFieldLength, target)

// run() for a program of field tests joined by AND, OR and NOT: a jump
// keeps the condition or drops it for the next test to replace.
[[gnu::noinline]] bool runTests(const Program& program, const Record& record) {
  const Insn* code = program.code.data();
  const std::size_t size = program.code.size();
  bool ok = false;
  for (std::size_t pc = 0; pc < size; ++pc) {
    const Insn& in = code[pc];
    switch (in.op) {
      case Op::JumpIfFalse:
        if (!ok) pc = static_cast<std::size_t>(in.a) - 1;
        break;
      case Op::JumpIfTrue:
        if (ok) pc = static_cast<std::size_t>(in.a) - 1;
        break;
      case Op::Not:
        ok = !ok;
        break;
      ORVEN_FIELD_COMPARE_CASES(ok)
      ORVEN_FIELD_TEST_CASE(Blank, ok)
      ORVEN_FIELD_TEST_CASE(IsNumber, ok)
      ORVEN_FIELD_TEST_CASE(IsDate, ok)
      default:  // testsOnly programs hold nothing else
        __builtin_unreachable();
    }
  }
  return ok;
}

// run() for any other program.
[[gnu::noinline]] bool runCode(const Program& program, const Record& record) {
  const std::size_t size = program.code.size();
  const std::string_view* fields = record.fields;
  const Insn* code = program.code.data();
  const char* pool = program.pool.data();
  const bool fold = record.options.caseInsensitiveText;
  // stack[0] is never used, so "top" can start on it and every push is ++top.
  Value stack[kStackCapacity + 1];
  Value* top = stack;
  for (std::size_t pc = 0; pc < size; ++pc) {
    const Insn& in = code[pc];
    switch (in.op) {
      case Op::PushField:
        pushField(&top, fields, in.a);
        break;
      case Op::PushText:
        ++top;
        top->text = pool + in.a;
        top->length = static_cast<std::uint32_t>(in.b);
        top->field = -1;
        top->upper = false;
        break;
      case Op::PushNumber:
        ++top;
        top->number = program.numbers[in.a];
        top->ok = true;
        break;
      case Op::ToNumber:
        if (in.aux & kFromField) {
          double n = 0;
          const bool ok = fieldNumber(record, in.b, &n);
          setNumber(++top, n, ok);
        } else {
          toNumber(record, top - in.a);
        }
        break;
      case Op::Negate:
        top->number = -top->number;
        break;
      case Op::Add:
        --top;
        setNumber(top, top->number + top[1].number, top->ok && top[1].ok);
        break;
      case Op::Subtract:
        --top;
        setNumber(top, top->number - top[1].number, top->ok && top[1].ok);
        break;
      case Op::Multiply:
        --top;
        setNumber(top, top->number * top[1].number, top->ok && top[1].ok);
        break;
      case Op::Divide:
        --top;
        if (!top->ok || !top[1].ok || top[1].number == 0.0) setNumber(top, 0.0, false);
        else setNumber(top, top->number / top[1].number, true);
        break;
      case Op::CompareText:
        --top;
        top->ok = holds(in.aux, compareText(textOf(top[0]), fold || top[0].upper,
                                            textOf(top[1]), fold || top[1].upper));
        break;
      case Op::CompareNumber:
        --top;
        top->ok = top[0].ok && top[1].ok &&
                  holds(in.aux, top[0].number < top[1].number
                                    ? -1
                                    : (top[0].number > top[1].number ? 1 : 0));
        break;
      case Op::ArithmeticLiteral: {
        const double k = program.numbers[in.a];
        switch (in.aux) {
          case 0: setNumber(top, top->number + k, top->ok); break;
          case 1: setNumber(top, top->number - k, top->ok); break;
          case 2: setNumber(top, top->number * k, top->ok); break;
          default:
            if (!top->ok || k == 0.0) setNumber(top, 0.0, false);
            else setNumber(top, top->number / k, true);
        }
        break;
      }
      case Op::CompareNumberLiteral: {
        const double k = program.numbers[in.a];
        top->ok = top->ok && holds(in.aux, top->number < k ? -1 : (top->number > k ? 1 : 0));
        break;
      }
      ORVEN_FIELD_COMPARE_CASES((++top)->ok)
      case Op::InList:
        top->ok = (in.aux & 1)
                      ? textInList(program.lists[in.a], pool, textOf(*top), top->upper, fold,
                                   in.aux & 2)
                      : numberInList(program.lists[in.a], top->number, top->ok, in.aux & 2);
        break;
      case Op::Between: {
        top -= 2;
        int low = 0, high = 0;
        top->ok = order(record, top[0], in.a & 1, top[1], in.a & 2, fold, &low) &&
                  low >= 0 &&
                  order(record, top[0], in.a & 1, top[2], in.a & 4, fold, &high) &&
                  high <= 0;
        break;
      }
      case Op::Not:
        top->ok = !top->ok;
        break;
      case Op::JumpIfFalse:
        if (!top->ok) pc = static_cast<std::size_t>(in.a) - 1;
        else --top;
        break;
      case Op::JumpIfTrue:
        if (top->ok) pc = static_cast<std::size_t>(in.a) - 1;
        else --top;
        break;
      case Op::Blank:
        if (in.aux & kFromField) (++top)->ok = fieldTest(program, record, in);
        else top->ok = blankOf(record, *top);
        break;
      case Op::Length: {
        Value* v = operand(&top, fields, in);
        setNumber(v, static_cast<double>(trimRight(textOf(*v)).size()), true);
        break;
      }
      case Op::Trim: {
        Value* v = operand(&top, fields, in);
        setText(v, trimBoth(textOf(*v)));
        break;
      }
      case Op::IsNumber:
        if (in.aux & kFromField) {
          (++top)->ok = fieldTest(program, record, in);
        } else {
          double n;
          top->ok = numberOf(record, *top, &n);
        }
        break;
      case Op::IsDate:
        if (in.aux & kFromField) (++top)->ok = fieldTest(program, record, in);
        else top->ok = dateOf(record, *top);
        break;
      case Op::Upper:
        operand(&top, fields, in)->upper = true;
        break;
      case Op::Substr:
        top -= 2;
        setText(top, substring(textOf(*top), top[1], top[2]));
        break;
      default:  // the compiler emits no other code: no range check
        __builtin_unreachable();
    }
  }
  return top->ok;
}

}  // namespace

bool run(const Program& program, const std::string_view* fields, RecordFacts* facts,
         const EvalOptions& options) {
  if (program.code.empty()) return true;
  const Record record{fields, facts, options};
  // Most edits are tests of fields: they need no stack.
  if (program.testsOnly) {
    return program.code.size() == 1 ? fieldTest(program, record, program.code[0])
                                    : runTests(program, record);
  }
  return runCode(program, record);
}

#undef ORVEN_FIELD_COMPARE_CASES
#undef ORVEN_FIELD_TEST_CASE
#undef ORVEN_HOT

}  // namespace logic
}  // namespace orven

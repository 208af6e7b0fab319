#include "logic/compiler.h"

#include <algorithm>

#include "logic/folded_list.h"
#include "logic/functions.h"
#include "logic/lexer.h"

namespace orven {
namespace logic {

namespace {

const char* typeName(Type t) {
  switch (t) {
    case Type::Text: return "a text";
    case Type::Number: return "a number";
    case Type::Bool: return "a condition";
  }
  return "?";
}

bool isComparison(Tok k) {
  return k == Tok::Eq || k == Tok::Ne || k == Tok::Lt || k == Tok::Le ||
         k == Tok::Gt || k == Tok::Ge;
}

std::uint8_t outcomesOf(Tok k) {
  switch (k) {
    case Tok::Ne: return kLess | kGreater;
    case Tok::Lt: return kLess;
    case Tok::Le: return kLess | kEqual;
    case Tok::Gt: return kGreater;
    case Tok::Ge: return kGreater | kEqual;
    default: return kEqual;
  }
}

// The mask that holds for "y op x" when mask holds for "x op y".
// True when in pushes what a field reads as: its text, or VAL of it.
bool readsField(const Insn& in) {
  return in.op == Op::PushField || (in.op == Op::ToNumber && (in.aux & kFromField));
}

std::uint8_t mirrored(std::uint8_t mask) {
  return static_cast<std::uint8_t>((mask & kEqual) | ((mask & kLess) ? kGreater : 0) |
                                   ((mask & kGreater) ? kLess : 0));
}

// One pass of recursive descent that type-checks and emits code.  Every
// parse function returns false once an error is recorded; only the first
// error is kept, so a lexical error is never masked by what follows it.
class Parser {
 public:
  Parser(std::string_view src, Program* program,
         std::vector<FieldMention>* fields)
      : src_(src), program_(program), fields_(fields) {}

  bool run(std::string* message);

 private:
  // What a parsed sub-expression left on the stack.
  struct Operand {
    Type type = Type::Bool;
    std::size_t pos = 0;         // where it starts, for messages
    bool numberLiteral = false;  // the last instruction is its PushNumber
  };

  bool parseOr(Operand* out);
  bool parseAnd(Operand* out);
  bool parseNot(Operand* out);
  bool parseComparison(Operand* out);
  bool parseInList(const Operand& left, bool negated);
  bool parseAdditive(Operand* out);
  bool parseMultiplicative(Operand* out);
  bool parseUnary(Operand* out);
  bool parsePrimary(Operand* out);
  bool parseCall(const FunctionInfo& f, Operand* out);
  void pushField(const std::string& name, std::size_t pos);

  bool needCondition(const Operand& x, const char* op);
  bool needValue(const Operand& x, const char* op);
  bool enter(std::size_t pos);
  void leave() { --depth_; }
  // Moves to the next token; a lexical error is recorded at once.
  void advance() {
    tok_ = nextToken(src_, tok_.end);
    if (tok_.kind == Tok::Error) fail(tok_.pos, tok_.text);
  }
  bool fail(std::size_t pos, const std::string& why);
  std::size_t emit(Op op, int stackDelta, std::uint8_t aux = 0,
                   std::int32_t a = 0, std::int32_t b = 0, std::int32_t c = 0);
  void emitComparison(std::uint8_t mask, const Operand& left, std::size_t leftAt,
                      const Operand& right, std::size_t rightAt);
  void emitBetween(int texts);
  void emitArithmetic(Op op, const Operand& left, std::size_t rightAt, const Operand& right);
  std::uint32_t addText(std::string_view t);

  std::string_view src_;
  Program* program_;
  std::vector<FieldMention>* fields_;
  Token tok_;
  int depth_ = 0;
  int stack_ = 0;
  bool failed_ = false;
  std::string error_;
};

bool Parser::fail(std::size_t pos, const std::string& why) {
  if (!failed_) {
    failed_ = true;
    error_ = "syntax error at " + describePosition(src_, pos) + ": " + why;
  }
  return false;
}

std::size_t Parser::emit(Op op, int stackDelta, std::uint8_t aux,
                         std::int32_t a, std::int32_t b, std::int32_t c) {
  std::vector<Insn>& code = program_->code;
  // A text function applied straight to a field reads the field itself.  The
  // PushField is always this operand: a jump never lands just after a
  // PushField, since jumps end chains of conditions and a field is a text.
  if (takesFieldOperand(op) && !(op == Op::ToNumber && a != 0) && !code.empty() &&
      code.back().op == Op::PushField) {
    code.back() = Insn{op, kFromField, 0, code.back().a, 0};
    stack_ += stackDelta;
    return code.size() - 1;
  }
  code.push_back(Insn{op, aux, a, b, c});
  stack_ += stackDelta;
  program_->maxStack = std::max(program_->maxStack, stack_);
  return program_->code.size() - 1;
}

std::uint32_t Parser::addText(std::string_view t) {
  const std::uint32_t at = static_cast<std::uint32_t>(program_->pool.size());
  program_->pool.append(t.data(), t.size());
  return at;
}

bool Parser::enter(std::size_t pos) {
  if (++depth_ > kMaxNesting)
    return fail(pos, "nested more than " + std::to_string(kMaxNesting) +
                         " levels deep");
  return true;
}

bool Parser::needCondition(const Operand& x, const char* op) {
  if (x.type == Type::Bool) return true;
  return fail(x.pos, std::string(op) + " needs a condition, found " +
                         typeName(x.type));
}

bool Parser::needValue(const Operand& x, const char* op) {
  if (x.type != Type::Bool) return true;
  return fail(x.pos, std::string(op) + " needs a text or a number, found " +
                         typeName(x.type));
}

bool Parser::run(std::string* message) {
  tok_ = nextToken(src_, 0);
  if (tok_.kind == Tok::Error) fail(tok_.pos, tok_.text);
  Operand top;
  if (!failed_ && parseOr(&top)) {
    if (tok_.kind != Tok::End)
      fail(tok_.pos, "unexpected " + describe(tok_, src_));
    else if (top.type != Type::Bool)
      fail(top.pos, std::string("the logic must be a condition, found ") +
                        typeName(top.type));
    else if (program_->maxStack > kStackCapacity)
      fail(0, "the logic is too complex");
  }
  const auto isTest = [](const Insn& in) {
    return isFieldTest(in) || in.op == Op::JumpIfFalse || in.op == Op::JumpIfTrue ||
           in.op == Op::Not;
  };
  program_->testsOnly = !failed_ && std::all_of(program_->code.begin(),
                                                program_->code.end(), isTest);
  if (failed_ && message) *message = error_;
  return !failed_;
}

bool Parser::parseOr(Operand* out) {
  if (!parseAnd(out)) return false;
  if (tok_.kind != Tok::Or) return true;
  if (!needCondition(*out, "OR")) return false;
  std::vector<std::size_t> jumps;
  while (tok_.kind == Tok::Or) {
    jumps.push_back(emit(Op::JumpIfTrue, -1));
    advance();
    Operand right;
    if (!parseAnd(&right) || !needCondition(right, "OR")) return false;
  }
  for (std::size_t j : jumps)
    program_->code[j].a = static_cast<std::int32_t>(program_->code.size());
  out->numberLiteral = false;
  return true;
}

bool Parser::parseAnd(Operand* out) {
  if (!parseNot(out)) return false;
  if (tok_.kind != Tok::And) return true;
  if (!needCondition(*out, "AND")) return false;
  std::vector<std::size_t> jumps;
  while (tok_.kind == Tok::And) {
    jumps.push_back(emit(Op::JumpIfFalse, -1));
    advance();
    Operand right;
    if (!parseNot(&right) || !needCondition(right, "AND")) return false;
  }
  for (std::size_t j : jumps)
    program_->code[j].a = static_cast<std::int32_t>(program_->code.size());
  out->numberLiteral = false;
  return true;
}

bool Parser::parseNot(Operand* out) {
  if (tok_.kind != Tok::Not) return parseComparison(out);
  const std::size_t pos = tok_.pos;
  if (!enter(pos)) return false;
  advance();
  Operand x;
  std::vector<Insn>& code = program_->code;
  const std::size_t start = code.size();
  if (!parseNot(&x) || !needCondition(x, "NOT")) return false;
  leave();
  // NOT of a lone field test turns the test round.  Only a lone one: a
  // longer operand may hold jumps that land where the NOT would be.
  if (code.size() == start + 1 && isFieldTest(code.back()))
    code.back().aux ^= kNegated;
  else
    emit(Op::Not, 0);
  *out = Operand{Type::Bool, pos, false};
  return true;
}

bool Parser::parseComparison(Operand* out) {
  Operand left;
  const std::size_t leftAt = program_->code.size();
  if (!parseAdditive(&left)) return false;
  *out = left;
  if (isComparison(tok_.kind)) {
    const Token op = tok_;
    const std::string opText = "'" + std::string(src_.substr(op.pos, op.end - op.pos)) + "'";
    if (!needValue(left, opText.c_str())) return false;
    advance();
    Operand right;
    const std::size_t rightAt = program_->code.size();
    if (!parseAdditive(&right) || !needValue(right, opText.c_str())) return false;
    emitComparison(outcomesOf(op.kind), left, leftAt, right, rightAt);
  } else if (tok_.kind == Tok::In ||
             (tok_.kind == Tok::Not && nextToken(src_, tok_.end).kind == Tok::In)) {
    const bool negated = tok_.kind == Tok::Not;
    if (!needValue(left, negated ? "NOT IN" : "IN")) return false;
    if (negated) advance();
    advance();
    if (!parseInList(left, negated)) return false;
    // A field tested against a list is one instruction.
    std::vector<Insn>& code = program_->code;
    if (code.size() == leftAt + 2 && code[leftAt].op == Op::PushField) {
      const Insn in = code.back();
      code.pop_back();
      code.back() = Insn{Op::InField, in.aux, code.back().a, in.a, 0};
    }
  } else {
    return true;
  }
  *out = Operand{Type::Bool, left.pos, false};
  if (isComparison(tok_.kind) || tok_.kind == Tok::In)
    return fail(tok_.pos, "comparisons cannot be chained; join them with AND or OR");
  return true;
}

void Parser::emitArithmetic(Op op, const Operand& left, std::size_t rightAt,
                            const Operand& right) {
  std::vector<Insn>& code = program_->code;
  // A number literal on the right is taken from the numbers, not the stack.
  if (code.size() == rightAt + 1 && code.back().op == Op::PushNumber) {
    const std::int32_t k = code.back().a;
    code.pop_back();
    stack_ -= 1;
    if (left.type == Type::Text) emit(Op::ToNumber, 0, 0, 0);
    const std::uint8_t which =
        op == Op::Add ? 0 : (op == Op::Subtract ? 1 : (op == Op::Multiply ? 2 : 3));
    emit(Op::ArithmeticLiteral, 0, which, k);
    return;
  }
  if (left.type == Type::Text) emit(Op::ToNumber, 0, 0, 1);
  if (right.type == Type::Text) emit(Op::ToNumber, 0, 0, 0);
  emit(op, -1);
}

void Parser::emitBetween(int texts) {
  std::vector<Insn>& code = program_->code;
  const std::size_t n = code.size();
  // A field between two numbers, the commonest range check, is one step.
  if (n >= 3 && (texts & 6) == 0 && readsField(code[n - 3]) &&
      code[n - 2].op == Op::PushNumber && code[n - 1].op == Op::PushNumber) {
    const Insn x = code[n - 3];
    const std::int32_t field = x.op == Op::PushField ? x.a : x.b;
    const Insn folded{Op::BetweenFieldNumber, 0, field, code[n - 2].a, code[n - 1].a};
    code.resize(n - 2);
    code.back() = folded;
    stack_ -= 2;
    return;
  }
  emit(Op::Between, -2, 0, texts);
}

void Parser::emitComparison(std::uint8_t mask, const Operand& left, std::size_t leftAt,
                            const Operand& right, std::size_t rightAt) {
  std::vector<Insn>& code = program_->code;
  // Field (or VAL of one) against literal, either way round, becomes one
  // instruction: a field compared with a number is read as by VAL anyway.
  if (rightAt == leftAt + 1 && code.size() == rightAt + 1) {
    Insn x = code[leftAt], y = code[rightAt];
    std::uint8_t m = mask;
    if (readsField(y) && !readsField(x)) {
      std::swap(x, y);
      m = mirrored(mask);
    }
    const bool text = x.op == Op::PushField && y.op == Op::PushText;
    if (text || (readsField(x) && y.op == Op::PushNumber)) {
      const std::int32_t field = x.op == Op::PushField ? x.a : x.b;
      code.pop_back();
      code.back() = text ? Insn{Op::CompareFieldText, m, field, y.a, y.b}
                         : Insn{Op::CompareFieldNumber, m, field, y.a, 0};
      stack_ -= 1;
      return;
    }
    // LEN of a field against a number, either way round, likewise.
    const auto fieldLength = [](const Insn& in) {
      return in.op == Op::Length && (in.aux & kFromField);
    };
    if (fieldLength(y) && x.op == Op::PushNumber) {
      std::swap(x, y);
      m = mirrored(m);
    }
    if (fieldLength(x) && y.op == Op::PushNumber) {
      code.pop_back();
      code.back() = Insn{Op::CompareFieldLength, m, x.b, y.a, 0};
      stack_ -= 1;
      return;
    }
  }
  if (left.type == Type::Text && right.type == Type::Text) {
    emit(Op::CompareText, -1, mask);
    return;
  }
  // A number against a literal needs the literal on no stack.
  if (left.type == Type::Number && code.size() == rightAt + 1 &&
      code.back().op == Op::PushNumber) {
    code.back() = Insn{Op::CompareNumberLiteral, mask, code.back().a, 0, 0};
    stack_ -= 1;
    return;
  }
  // A text against a number is read as by VAL; when it is no number the
  // comparison sees no value and is false.
  if (left.type == Type::Text) emit(Op::ToNumber, 0, 0, 1);
  if (right.type == Type::Text) emit(Op::ToNumber, 0, 0, 0);
  emit(Op::CompareNumber, -1, mask);
}

bool Parser::parseInList(const Operand& left, bool negated) {
  if (tok_.kind != Tok::LParen) return fail(tok_.pos, "expected '(' after IN");
  advance();
  std::vector<ListItem> items;
  for (;;) {
    if (tok_.kind == Tok::Text) {
      items.push_back(ListItem{true, tok_.text, 0});
    } else if (tok_.kind == Tok::Number ||
               (tok_.kind == Tok::Minus && nextToken(src_, tok_.end).kind == Tok::Number)) {
      const bool minus = tok_.kind == Tok::Minus;
      if (minus) advance();
      items.push_back(ListItem{false, std::string(), minus ? -tok_.number : tok_.number});
    } else {
      return fail(tok_.pos, "expected a text or number literal in the IN list, found " +
                                describe(tok_, src_));
    }
    advance();
    if (tok_.kind == Tok::Comma) {
      advance();
      continue;
    }
    if (tok_.kind != Tok::RParen) return fail(tok_.pos, "expected ',' or ')' in the IN list");
    advance();
    break;
  }
  program_->lists.push_back(foldList(items, &program_->pool));
  const int flags = (left.type == Type::Text ? 1 : 0) | (negated ? 2 : 0);
  emit(Op::InList, 0, static_cast<std::uint8_t>(flags),
       static_cast<std::int32_t>(program_->lists.size() - 1));
  return true;
}

bool Parser::parseAdditive(Operand* out) {
  if (!parseMultiplicative(out)) return false;
  while (tok_.kind == Tok::Plus || tok_.kind == Tok::Minus) {
    const bool plus = tok_.kind == Tok::Plus;
    const char* name = plus ? "'+'" : "'-'";
    if (!needValue(*out, name)) return false;
    advance();
    Operand right;
    const std::size_t rightAt = program_->code.size();
    if (!parseMultiplicative(&right) || !needValue(right, name)) return false;
    emitArithmetic(plus ? Op::Add : Op::Subtract, *out, rightAt, right);
    out->type = Type::Number;
    out->numberLiteral = false;
  }
  return true;
}

bool Parser::parseMultiplicative(Operand* out) {
  if (!parseUnary(out)) return false;
  while (tok_.kind == Tok::Star || tok_.kind == Tok::Slash) {
    const bool times = tok_.kind == Tok::Star;
    const char* name = times ? "'*'" : "'/'";
    if (!needValue(*out, name)) return false;
    advance();
    Operand right;
    const std::size_t rightAt = program_->code.size();
    if (!parseUnary(&right) || !needValue(right, name)) return false;
    emitArithmetic(times ? Op::Multiply : Op::Divide, *out, rightAt, right);
    out->type = Type::Number;
    out->numberLiteral = false;
  }
  return true;
}

bool Parser::parseUnary(Operand* out) {
  if (tok_.kind != Tok::Minus) return parsePrimary(out);
  const std::size_t pos = tok_.pos;
  if (!enter(pos)) return false;
  advance();
  Operand x;
  if (!parseUnary(&x) || !needValue(x, "'-'")) return false;
  leave();
  if (x.numberLiteral) {
    // Fold the sign into the literal: -5 costs one instruction, not two.
    double& n = program_->numbers[program_->code.back().a];
    n = -n;
    *out = Operand{Type::Number, pos, true};
    return true;
  }
  if (x.type == Type::Text) emit(Op::ToNumber, 0, 0, 0);
  emit(Op::Negate, 0);
  *out = Operand{Type::Number, pos, false};
  return true;
}

void Parser::pushField(const std::string& name, std::size_t pos) {
  std::size_t i = 0;
  while (i < fields_->size() && (*fields_)[i].name != name) ++i;
  if (i == fields_->size()) fields_->push_back(FieldMention{name, pos});
  emit(Op::PushField, 1, 0, static_cast<std::int32_t>(i));
}

bool Parser::parsePrimary(Operand* out) {
  const Token t = tok_;
  *out = Operand{Type::Text, t.pos, false};
  switch (t.kind) {
    case Tok::Number:
      program_->numbers.push_back(t.number);
      emit(Op::PushNumber, 1, 0, static_cast<std::int32_t>(program_->numbers.size() - 1));
      *out = Operand{Type::Number, t.pos, true};
      advance();
      return true;
    case Tok::Text:
      emit(Op::PushText, 1, 0, static_cast<std::int32_t>(addText(t.text)),
           static_cast<std::int32_t>(t.text.size()));
      advance();
      return true;
    case Tok::Field:
      pushField(t.text, t.pos);
      advance();
      return true;
    case Tok::Name: {
      const FunctionInfo* f = findFunction(t.text);
      advance();
      if (f) return parseCall(*f, out);
      if (tok_.kind == Tok::LParen)
        return fail(t.pos, "unknown function '" + t.text + "'");
      pushField(t.text, t.pos);
      return true;
    }
    case Tok::LParen: {
      if (!enter(t.pos)) return false;
      advance();
      if (!parseOr(out)) return false;
      if (tok_.kind != Tok::RParen) return fail(tok_.pos, "expected ')'");
      leave();
      out->pos = t.pos;
      advance();
      return true;
    }
    default:
      return fail(t.pos, "expected a value, found " + describe(t, src_));
  }
}

bool Parser::parseCall(const FunctionInfo& f, Operand* out) {
  const std::size_t pos = out->pos;
  const std::string name = f.name;
  if (tok_.kind != Tok::LParen)
    return fail(tok_.pos, "expected '(' after " + name + " (write [" + name +
                              "] for a field of that name)");
  if (!enter(tok_.pos)) return false;
  advance();
  int count = 0;
  int texts = 0;
  if (tok_.kind != Tok::RParen) {
    for (;;) {
      Operand arg;
      if (!parseOr(&arg)) return false;
      if (count < f.arity) {
        const Param p = f.params[count];
        const bool ok = p == Param::Text ? arg.type == Type::Text : arg.type != Type::Bool;
        if (!ok)
          return fail(arg.pos, name + " expects " +
                                   (p == Param::Text ? "a text" : "a text or a number") +
                                   " as argument " + std::to_string(count + 1) +
                                   ", found " + typeName(arg.type));
        if (p == Param::Numeric && arg.type == Type::Text) emit(Op::ToNumber, 0, 0, 0);
        if (arg.type == Type::Text) texts |= 1 << count;
      }
      ++count;
      if (tok_.kind != Tok::Comma) break;
      advance();
    }
  }
  if (tok_.kind != Tok::RParen) return fail(tok_.pos, "expected ')'");
  if (count != f.arity)
    return fail(pos, name + " takes " + std::to_string(f.arity) +
                         (f.arity == 1 ? " argument" : " arguments") + ", found " +
                         std::to_string(count));
  leave();
  advance();
  const int delta = 1 - f.arity;
  if (f.op == Op::Between) emitBetween(texts);
  else emit(f.op, delta);
  *out = Operand{f.result, pos, false};
  return true;
}

}  // namespace

std::string describePosition(std::string_view src, std::size_t pos) {
  pos = std::min(pos, src.size());
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < pos; ++i)
    if (src[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  const std::string column = "column " + std::to_string(pos - lineStart + 1);
  if (src.find('\n') == std::string_view::npos) return column;
  return "line " + std::to_string(line) + ", " + column;
}

bool compileLogic(std::string_view src, Program* program,
                  std::vector<FieldMention>* fields, std::string* message) {
  *program = Program();
  fields->clear();
  Parser parser(src, program, fields);
  return parser.run(message);
}

}  // namespace logic
}  // namespace orven

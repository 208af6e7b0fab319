#include "logic/compiler.h"

#include <algorithm>

#include "logic/condition_facts.h"
#include "logic/folded_list.h"
#include "logic/functions.h"
#include "logic/lexer.h"
#include "logic/suggestions.h"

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

bool isConstant(const ConditionFact& f) { return f.exact.truth != Truth::Unknown; }

// One pass of recursive descent that type-checks and emits code.  The first
// error recorded is the one the compile reports, so a lexical error is never
// masked by what follows it.  Without an analysis every parse function
// returns false once an error is recorded.  With one, a type error is noted
// and parsing goes on, and a syntax error unwinds only to the nearest chain
// of AND, to the closing parenthesis or to the end, which skip what is left
// of the broken part and go on; after an error no more code is emitted.
class Parser {
 public:
  Parser(std::string_view src, Program* program,
         std::vector<FieldMention>* fields, LogicAnalysis* analysis)
      : src_(src), program_(program), fields_(fields), analysis_(analysis) {}

  bool run(std::string* message);

 private:
  // What a parsed sub-expression left on the stack, and what the analysis
  // knows of it.
  struct Operand {
    Type type = Type::Bool;
    std::size_t pos = 0;         // where it starts, for messages
    bool numberLiteral = false;  // the last instruction is its PushNumber
    bool poisoned = false;       // holds an error already reported
    ValueFact value;             // a text or number
    ConditionFact fact;          // a condition
    int constantAt = -1;         // the warning that says it is constant
  };

  static Operand operand(Type type, std::size_t pos, bool numberLiteral,
                         bool poisoned = false) {
    Operand x;
    x.type = type;
    x.pos = pos;
    x.numberLiteral = numberLiteral;
    x.poisoned = poisoned;
    return x;
  }

  // A part of the logic that is always true or false, found while parsing.
  struct Constant {
    std::size_t pos;
    ConditionFact fact;
  };

  bool parseOr(Operand* out);
  bool parseAnd(Operand* out);
  bool parseNot(Operand* out);
  bool parseComparison(Operand* out);
  bool parseInList(const Operand& left, bool negated, ConditionFact* fact);
  bool parseAdditive(Operand* out);
  bool parseMultiplicative(Operand* out);
  bool parseUnary(Operand* out);
  bool parsePrimary(Operand* out);
  bool parseCall(const FunctionInfo& f, Operand* out);
  void pushField(const std::string& name, std::size_t pos);

  bool needCondition(const Operand& x, const char* op);
  bool needValue(const Operand& x, const char* op);
  bool typeError(std::size_t pos, const std::string& why);
  bool collecting() const { return analysis_ != nullptr && !fatal_; }
  bool analysing() const { return analysis_ != nullptr; }
  bool recover(int depth);
  bool closeAfterError();
  bool unknownCall(const Token& name);
  std::vector<DiagnosticNote> openedHere(std::size_t pos) const {
    return {DiagnosticNote{pos, "this '(' was opened here"}};
  }
  void joinCondition(Operand* acc, const Operand& right, bool conjunction);
  int noteConstant(std::size_t pos, const ConditionFact& fact);
  void warnConstants(const Operand& top);
  bool enter(std::size_t pos);
  void leave() { --depth_; }
  // Moves to the next token; a lexical error is recorded at once.
  void advance() {
    tok_ = nextToken(src_, tok_.end);
    if (tok_.kind == Tok::Error) fail(tok_.pos, tok_.text);
  }
  bool fail(std::size_t pos, const std::string& why,
            std::vector<DiagnosticNote> notes = {});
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
  LogicAnalysis* analysis_;
  int depth_ = 0;
  int stack_ = 0;
  bool failed_ = false;
  std::string error_;
  // Once set, errors are neither collected nor recovered from.
  bool fatal_ = false;
  std::size_t errors_ = 0;
  std::vector<std::size_t> errorPositions_;
  std::vector<Constant> constants_;
};

bool Parser::fail(std::size_t pos, const std::string& why, std::vector<DiagnosticNote> notes) {
  if (!failed_) {
    failed_ = true;
    error_ = "syntax error at " + describePosition(src_, pos) + ": " + why;
  }
  // An error at the place of an earlier one is its echo: the token that
  // broke one rule is often the one that a rule further out meets next.
  if (collecting() &&
      std::find(errorPositions_.begin(), errorPositions_.end(), pos) == errorPositions_.end()) {
    analysis_->diagnostics.push_back(Diagnostic{Severity::Error, pos, why, std::move(notes)});
    errorPositions_.push_back(pos);
    if (++errors_ == kMaxErrors) {
      analysis_->diagnostics.back().notes.push_back(
          DiagnosticNote{kNoPosition, "later errors of this logic are not reported"});
      fatal_ = true;
    }
  }
  return false;
}

bool Parser::typeError(std::size_t pos, const std::string& why) {
  fail(pos, why);
  return collecting();
}

// Skips to where the chain that an operand belongs to can go on: AND, OR, a
// ',' or ')' that closes no parenthesis opened in the skipped part, or the
// end.  depth is the nesting depth the chain began at.
bool Parser::recover(int depth) {
  if (!collecting()) return false;
  depth_ = depth;
  int open = 0;
  for (;;) {
    switch (tok_.kind) {
      case Tok::End:
        return true;
      case Tok::And:
      case Tok::Or:
      case Tok::Comma:
        if (open == 0) return true;
        break;
      case Tok::LParen:
        ++open;
        break;
      case Tok::RParen:
        if (open == 0) return true;
        --open;
        break;
      default:
        break;
    }
    advance();
    if (!collecting()) return false;
  }
}

// Skips past the ')' that closes the parenthesis an error was found in, or
// to the end when there is none.
bool Parser::closeAfterError() {
  if (!collecting()) return false;
  int open = 0;
  while (tok_.kind != Tok::End) {
    if (tok_.kind == Tok::LParen) {
      ++open;
    } else if (tok_.kind == Tok::RParen && open-- == 0) {
      advance();
      return collecting();
    }
    advance();
    if (!collecting()) return false;
  }
  return true;
}

// A call of a function the language lacks: reported with what it may have
// meant, and its arguments parsed for their own errors.  tok_ is its '('.
bool Parser::unknownCall(const Token& name) {
  std::vector<DiagnosticNote> notes;
  const std::vector<std::string> functions = functionNames();
  const std::string close = closestName(name.text, functions);
  if (!close.empty()) notes.push_back(DiagnosticNote{kNoPosition, "did you mean '" + close + "'?"});
  std::string list;
  for (const std::string& f : functions) list += (list.empty() ? "" : ", ") + f;
  notes.push_back(DiagnosticNote{kNoPosition, "the functions are " + list});
  fail(name.pos, "unknown function '" + name.text + "'", std::move(notes));
  if (!collecting()) return false;
  const std::size_t open = tok_.pos;
  const int depth = depth_;
  if (!enter(open)) return false;
  advance();
  if (tok_.kind != Tok::RParen) {
    for (;;) {
      Operand arg;
      if (!parseOr(&arg)) return false;
      if (tok_.kind != Tok::Comma) break;
      advance();
    }
  }
  if (tok_.kind != Tok::RParen) {
    fail(tok_.pos, "expected ')'", openedHere(open));
    if (!closeAfterError()) return false;
  } else {
    advance();
  }
  depth_ = depth;
  return collecting();
}

int Parser::noteConstant(std::size_t pos, const ConditionFact& fact) {
  constants_.push_back(Constant{pos, fact});
  return static_cast<int>(constants_.size() - 1);
}

// acc AND right (OR when not conjunction), as the analysis sees it.  A chain
// that is constant because one of its operands is keeps that operand's
// warning; one that is constant only as a whole gets its own at the end.
void Parser::joinCondition(Operand* acc, const Operand& right, bool conjunction) {
  // A chain is a condition whatever its parts hold.
  acc->poisoned = false;
  if (!analysing()) return;
  const Truth before = acc->fact.exact.truth;
  joinFact(&acc->fact, right.fact, conjunction);
  const Truth now = acc->fact.exact.truth;
  if (now == Truth::Unknown) {
    acc->constantAt = -1;
  } else if (before != now) {
    acc->constantAt = right.fact.exact.truth == now ? right.constantAt : -1;
  }
}

// The warnings of the parts found constant, when the logic has no error:
// the one that makes the whole logic constant says so.
void Parser::warnConstants(const Operand& top) {
  if (failed_ || !analysing()) return;
  for (std::size_t i = 0; i < constants_.size(); ++i) {
    const Constant& c = constants_[i];
    const bool always = c.fact.exact.truth == Truth::True;
    std::string text;
    if (static_cast<int>(i) == top.constantAt)
      text = always ? "the logic is always true: the edit never fails"
                    : "the logic is always false: the edit fails on every record";
    else
      text = always ? "this condition is always true" : "this condition is always false";
    const ConditionFact& whole = static_cast<int>(i) == top.constantAt ? top.fact : c.fact;
    if (whole.caseless.truth != whole.exact.truth)
      text += " unless the edit option caseInsensitiveText is set";
    std::vector<DiagnosticNote> notes;
    if (!c.fact.why.empty()) notes.push_back(DiagnosticNote{kNoPosition, c.fact.why});
    analysis_->diagnostics.push_back(Diagnostic{Severity::Warning, c.pos, text, std::move(notes)});
  }
}

std::size_t Parser::emit(Op op, int stackDelta, std::uint8_t aux,
                         std::int32_t a, std::int32_t b, std::int32_t c) {
  std::vector<Insn>& code = program_->code;
  // The program of a logic with an error is thrown away.
  if (failed_) return code.size();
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
  if (++depth_ > kMaxNesting) {
    fail(pos, "nested more than " + std::to_string(kMaxNesting) + " levels deep");
    // The parse stops: going on would only nest deeper.
    fatal_ = true;
    return false;
  }
  return true;
}

bool Parser::needCondition(const Operand& x, const char* op) {
  if (x.type == Type::Bool || x.poisoned) return true;
  return typeError(x.pos, std::string(op) + " needs a condition, found " +
                              typeName(x.type));
}

bool Parser::needValue(const Operand& x, const char* op) {
  if (x.type != Type::Bool || x.poisoned) return true;
  return typeError(x.pos, std::string(op) + " needs a text or a number, found " +
                              typeName(x.type));
}

bool Parser::run(std::string* message) {
  tok_ = nextToken(src_, 0);
  if (tok_.kind == Tok::Error) fail(tok_.pos, tok_.text);
  Operand top;
  if ((!failed_ || collecting()) && parseOr(&top)) {
    // What follows a whole condition is reported, then skipped to the next
    // AND or OR, after which the logic may go on.
    while (tok_.kind != Tok::End) {
      fail(tok_.pos, "unexpected " + describe(tok_, src_));
      top.poisoned = true;
      if (!collecting()) break;
      do advance();
      while (collecting() && tok_.kind != Tok::End && tok_.kind != Tok::And &&
             tok_.kind != Tok::Or);
      if (!collecting() || tok_.kind == Tok::End) break;
      advance();
      Operand more;
      if (!parseOr(&more)) break;
    }
    if (tok_.kind == Tok::End && !top.poisoned) {
      if (top.type != Type::Bool)
        fail(top.pos, std::string("the logic must be a condition, found ") +
                          typeName(top.type));
      else if (!failed_ && program_->maxStack > kStackCapacity)
        fail(0, "the logic is too complex");
    }
  }
  if (top.type == Type::Bool && isConstant(top.fact) && top.constantAt < 0)
    top.constantAt = noteConstant(top.pos, top.fact);
  warnConstants(top);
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
  out->type = Type::Bool;
  std::vector<std::size_t> jumps;
  while (tok_.kind == Tok::Or) {
    jumps.push_back(emit(Op::JumpIfTrue, -1));
    advance();
    Operand right;
    if (!parseAnd(&right) || !needCondition(right, "OR")) return false;
    joinCondition(out, right, false);
  }
  if (!failed_)
    for (std::size_t j : jumps)
      program_->code[j].a = static_cast<std::int32_t>(program_->code.size());
  out->numberLiteral = false;
  if (isConstant(out->fact) && out->constantAt < 0)
    out->constantAt = noteConstant(out->pos, out->fact);
  return true;
}

bool Parser::parseAnd(Operand* out) {
  const int depth = depth_;
  const std::size_t pos = tok_.pos;
  if (!parseNot(out)) {
    if (!recover(depth)) return false;
    *out = operand(Type::Bool, pos, false, true);
  }
  if (tok_.kind != Tok::And) return true;
  if (!needCondition(*out, "AND")) return false;
  out->type = Type::Bool;
  std::vector<std::size_t> jumps;
  while (tok_.kind == Tok::And) {
    jumps.push_back(emit(Op::JumpIfFalse, -1));
    advance();
    Operand right;
    const std::size_t rightPos = tok_.pos;
    if (!parseNot(&right)) {
      if (!recover(depth)) return false;
      right = operand(Type::Bool, rightPos, false, true);
    }
    if (!needCondition(right, "AND")) return false;
    joinCondition(out, right, true);
  }
  if (!failed_)
    for (std::size_t j : jumps)
      program_->code[j].a = static_cast<std::int32_t>(program_->code.size());
  out->numberLiteral = false;
  if (isConstant(out->fact) && out->constantAt < 0)
    out->constantAt = noteConstant(out->pos, out->fact);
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
  if (!failed_ && code.size() == start + 1 && isFieldTest(code.back()))
    code.back().aux ^= kNegated;
  else
    emit(Op::Not, 0);
  *out = operand(Type::Bool, pos, false);
  if (analysing()) {
    out->fact = notFact(x.fact);
    out->constantAt = x.constantAt;
  }
  return true;
}

bool Parser::parseComparison(Operand* out) {
  Operand left;
  const std::size_t leftAt = program_->code.size();
  if (!parseAdditive(&left)) return false;
  // What stood after a broken token is not known, so neither is its type.
  if (tok_.kind == Tok::Error) left.poisoned = true;
  *out = left;
  ConditionFact fact;
  if (isComparison(tok_.kind)) {
    const Token op = tok_;
    const std::string opText = "'" + std::string(src_.substr(op.pos, op.end - op.pos)) + "'";
    if (!needValue(left, opText.c_str())) return false;
    advance();
    Operand right;
    const std::size_t rightAt = program_->code.size();
    if (!parseAdditive(&right) || !needValue(right, opText.c_str())) return false;
    emitComparison(outcomesOf(op.kind), left, leftAt, right, rightAt);
    if (analysing()) fact = compareFact(outcomesOf(op.kind), left.value, right.value);
  } else if (tok_.kind == Tok::In ||
             (tok_.kind == Tok::Not && nextToken(src_, tok_.end).kind == Tok::In)) {
    const bool negated = tok_.kind == Tok::Not;
    if (!needValue(left, negated ? "NOT IN" : "IN")) return false;
    if (negated) advance();
    advance();
    if (!parseInList(left, negated, &fact)) return false;
    // A field tested against a list is one instruction.
    std::vector<Insn>& code = program_->code;
    if (!failed_ && code.size() == leftAt + 2 && code[leftAt].op == Op::PushField) {
      const Insn in = code.back();
      code.pop_back();
      code.back() = Insn{Op::InField, in.aux, code.back().a, in.a, 0};
    }
  } else {
    return true;
  }
  *out = operand(Type::Bool, left.pos, false);
  out->fact = fact;
  if (isConstant(out->fact)) out->constantAt = noteConstant(left.pos, out->fact);
  if (isComparison(tok_.kind) || tok_.kind == Tok::In)
    return fail(tok_.pos, "comparisons cannot be chained; join them with AND or OR");
  return true;
}

void Parser::emitArithmetic(Op op, const Operand& left, std::size_t rightAt,
                            const Operand& right) {
  if (failed_) return;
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
  if (failed_) return;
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
  if (failed_) return;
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

bool Parser::parseInList(const Operand& left, bool negated, ConditionFact* fact) {
  if (tok_.kind != Tok::LParen) return fail(tok_.pos, "expected '(' after IN");
  const std::size_t open = tok_.pos;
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
      fail(tok_.pos, "expected a text or number literal in the IN list, found " +
                         describe(tok_, src_));
      return closeAfterError();
    }
    advance();
    if (tok_.kind == Tok::Comma) {
      advance();
      continue;
    }
    if (tok_.kind != Tok::RParen) {
      fail(tok_.pos, "expected ',' or ')' in the IN list",
           tok_.kind == Tok::End ? openedHere(open) : std::vector<DiagnosticNote>{});
      return closeAfterError();
    }
    advance();
    break;
  }
  if (analysing() && !left.poisoned) *fact = inListFact(left.value, items, negated);
  if (failed_) return true;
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
    out->poisoned = false;
    out->value = ValueFact{};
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
    out->poisoned = false;
    out->value = ValueFact{};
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
  if (x.numberLiteral && !failed_) {
    // Fold the sign into the literal: -5 costs one instruction, not two.
    double& n = program_->numbers[program_->code.back().a];
    n = -n;
    *out = operand(Type::Number, pos, true);
    out->value = x.value;
    out->value.number = -x.value.number;
    return true;
  }
  if (x.type == Type::Text) emit(Op::ToNumber, 0, 0, 0);
  emit(Op::Negate, 0);
  *out = operand(Type::Number, pos, false);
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
  *out = operand(Type::Text, t.pos, false);
  switch (t.kind) {
    case Tok::Number:
      program_->numbers.push_back(t.number);
      emit(Op::PushNumber, 1, 0, static_cast<std::int32_t>(program_->numbers.size() - 1));
      *out = operand(Type::Number, t.pos, true);
      out->value.kind = ValueFact::Kind::Number;
      out->value.number = t.number;
      advance();
      return true;
    case Tok::Text:
      emit(Op::PushText, 1, 0, static_cast<std::int32_t>(addText(t.text)),
           static_cast<std::int32_t>(t.text.size()));
      if (analysing()) {
        out->value.kind = ValueFact::Kind::Text;
        out->value.text = t.text;
      }
      advance();
      return true;
    case Tok::Field:
      pushField(t.text, t.pos);
      if (analysing()) {
        out->value.kind = ValueFact::Kind::Field;
        out->value.text = t.text;
        out->value.length = analysis_->fieldLength ? analysis_->fieldLength(t.text) : -1;
      }
      advance();
      return true;
    case Tok::Name: {
      const FunctionInfo* f = findFunction(t.text);
      advance();
      if (f) return parseCall(*f, out);
      if (tok_.kind == Tok::LParen) {
        if (!unknownCall(t)) return false;
        out->poisoned = true;
        return true;
      }
      pushField(t.text, t.pos);
      if (analysing()) {
        out->value.kind = ValueFact::Kind::Field;
        out->value.text = t.text;
        out->value.length = analysis_->fieldLength ? analysis_->fieldLength(t.text) : -1;
      }
      return true;
    }
    case Tok::LParen: {
      if (!enter(t.pos)) return false;
      advance();
      if (!parseOr(out)) return false;
      if (tok_.kind != Tok::RParen) {
        fail(tok_.pos, "expected ')'", openedHere(t.pos));
        if (!closeAfterError()) return false;
        leave();
        out->poisoned = true;
        out->pos = t.pos;
        return true;
      }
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
  const std::size_t open = tok_.pos;
  if (!enter(open)) return false;
  advance();
  int count = 0;
  int texts = 0;
  Operand args[3];
  if (tok_.kind != Tok::RParen) {
    for (;;) {
      Operand arg;
      if (!parseOr(&arg)) return false;
      if (count < f.arity) {
        const Param p = f.params[count];
        const bool ok = arg.poisoned ||
                        (p == Param::Text ? arg.type == Type::Text : arg.type != Type::Bool);
        if (!ok && !typeError(arg.pos, name + " expects " +
                                           (p == Param::Text ? "a text" : "a text or a number") +
                                           " as argument " + std::to_string(count + 1) +
                                           ", found " + typeName(arg.type)))
          return false;
        if (p == Param::Numeric && arg.type == Type::Text) emit(Op::ToNumber, 0, 0, 0);
        if (arg.type == Type::Text) texts |= 1 << count;
        args[count] = std::move(arg);
      }
      ++count;
      if (tok_.kind != Tok::Comma) break;
      advance();
    }
  }
  if (tok_.kind != Tok::RParen) {
    fail(tok_.pos, "expected ')'", openedHere(open));
    if (!closeAfterError()) return false;
    leave();
    *out = operand(f.result, pos, false, true);
    return true;
  }
  if (count != f.arity) {
    if (!typeError(pos, name + " takes " + std::to_string(f.arity) +
                            (f.arity == 1 ? " argument" : " arguments") + ", found " +
                            std::to_string(count)))
      return false;
  }
  leave();
  advance();
  const int delta = 1 - f.arity;
  if (f.op == Op::Between) emitBetween(texts);
  else emit(f.op, delta);
  *out = operand(f.result, pos, false);
  if (analysing() && count == f.arity) {
    switch (f.op) {
      case Op::Upper: out->value = upperFact(args[0].value); break;
      case Op::Length: out->value = lengthFact(args[0].value); break;
      case Op::Blank: out->fact = blankFact(args[0].value); break;
      case Op::IsDate: out->fact = isDateFact(args[0].value); break;
      case Op::Between:
        out->fact = betweenFact(args[0].type == Type::Text, args[1].value, args[2].value);
        break;
      default: break;
    }
    if (isConstant(out->fact)) out->constantAt = noteConstant(pos, out->fact);
  }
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
                  std::vector<FieldMention>* fields, std::string* message,
                  LogicAnalysis* analysis) {
  *program = Program();
  fields->clear();
  if (analysis != nullptr) analysis->diagnostics.clear();
  Parser parser(src, program, fields, analysis);
  return parser.run(message);
}

}  // namespace logic
}  // namespace orven

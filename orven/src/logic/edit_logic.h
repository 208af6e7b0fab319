// EditLogic: the engine's edit language.  An edit's logic text is compiled
// once, when its edit set is loaded, into a compact program; the program is
// then evaluated once per record against that record's field values.  An
// edit fails on a record when its logic evaluates to false.
//
// Contract:
//   - compile() never throws for bad logic: it reports a syntax error (the
//     edit is loaded but never run) or an unknown field (the edit is skipped).
//   - evaluate() never allocates, never throws and always returns a
//     definite true/false: the language is checked at compile time so that no
//     run-time error can occur (a value that is not a number where one is
//     needed makes the comparison that uses it false).
//   - A program holds no pointers into the logic text or the resolver.
//   - The private members below are the implementation's to change; the
//     public interface is what the engine relies on.
#ifndef ORVEN_EDIT_LOGIC_H_
#define ORVEN_EDIT_LOGIC_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "logic/diagnostic.h"
#include "logic/program.h"
#include "logic/record_facts.h"

namespace orven {

// Settings of the evaluation that the engine's edit options change.
struct EvalOptions {
  bool caseInsensitiveText = false;  // text comparisons and IN ignore case
  int minimumYear = 1;               // ISDATE accepts years in this range
  int maximumYear = 9999;
};

namespace logic {
// The evaluator (logic/evaluator.h), declared here too so that evaluate()
// costs no call of its own: it runs for every edit of every record.
bool run(const Program& program, const std::string_view* fields, RecordFacts* facts,
         const EvalOptions& options);
}  // namespace logic

// What a compile is to find beyond its status, for people who write edits
// (quillark check, through the engine's trace of an edit).
struct LogicCheck {
  // The layout's fields as the resolver numbers them: names for "did you
  // mean", lengths for values a field cannot hold.
  std::vector<std::string> fieldNames;
  std::vector<int> fieldLengths;
  // Out: every syntax error, then every unknown field (each name once, at
  // its first mention); when there is neither, the warnings about logic
  // that is always true or always false.
  std::vector<logic::Diagnostic> diagnostics;
};

class EditLogic {
 public:
  enum class Status { Ok, SyntaxError, UnknownField };

  // Resolves a field name as written in the logic to the index of a field
  // value that evaluate() will receive, or -1 when the layout has no such
  // field.  Names are compared without regard to letter case.
  using FieldResolver = std::function<int(std::string_view name)>;

  EditLogic() = default;

  // Compiles logic.  On SyntaxError or UnknownField, *message (when given)
  // receives a readable reason naming the position or the field, and the
  // program must not be evaluated.
  // With a check (which may be null) the compile also collects its
  // diagnostics; the status, message and program are the same either way.
  Status compile(std::string_view logic, const FieldResolver& resolve,
                 std::string* message, LogicCheck* check = nullptr);

  // Evaluates the compiled program.  fields[i] is the value of field index i
  // (as the resolver numbered them), exactly as the record holds it,
  // trailing blanks included.
  bool evaluate(const std::string_view* fields,
                const EvalOptions& options) const;

  // The same, sharing what is learnt about the record's fields through
  // *facts with the other edits run on the record (see RecordFacts).
  bool evaluate(const std::string_view* fields, logic::RecordFacts* facts,
                const EvalOptions& options) const {
    return logic::run(program_, fields, facts, options);
  }

  // Field indexes the logic refers to, each once, in order of first mention.
  const std::vector<int>& fieldsUsed() const { return fieldsUsed_; }

 private:
  logic::Program program_;
  std::vector<int> fieldsUsed_;
};

}  // namespace orven

#endif  // ORVEN_EDIT_LOGIC_H_

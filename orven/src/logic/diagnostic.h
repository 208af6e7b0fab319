// What the compiler says about a logic to the person who wrote it: every
// error it could recover from, the warnings about logic that compiles but
// cannot mean what it says, and the notes that explain either.
#ifndef ORVEN_LOGIC_DIAGNOSTIC_H_
#define ORVEN_LOGIC_DIAGNOSTIC_H_

#include <cstddef>
#include <string>
#include <vector>

namespace orven {
namespace logic {

enum class Severity { Error, Warning };

// A position that names no place in the logic.
constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);

// An explanation attached to a diagnostic, at a byte offset of the logic or
// at kNoPosition.
struct DiagnosticNote {
  std::size_t pos;
  std::string text;
};

// One finding at byte offset pos of the logic (kNoPosition for none).  The
// text of an error is the reason of the edit language's error messages
// without "syntax error at ...".
struct Diagnostic {
  Severity severity;
  std::size_t pos;
  std::string text;
  std::vector<DiagnosticNote> notes;
};

// At most this many errors are kept for one logic: past them a long logic
// written badly would only repeat itself.
constexpr std::size_t kMaxErrors = 50;

}  // namespace logic
}  // namespace orven

#endif  // ORVEN_LOGIC_DIAGNOSTIC_H_

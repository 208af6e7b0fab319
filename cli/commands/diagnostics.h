// The findings of `quillark check` as a compiler reports them: a severity,
// where in the metafile (set and edit, or layout, or data file), where in the
// logic, the text, the notes that explain it, and the table and key that
// hold what is to be fixed.  Printed as text for people (with the logic's
// line and a caret) or as one JSON object a line for editors and CI.
#ifndef QUILLARK_CLI_COMMANDS_DIAGNOSTICS_H_
#define QUILLARK_CLI_COMMANDS_DIAGNOSTICS_H_

#include <string>
#include <vector>

namespace quillark_cli {

// error: the edit, set or layout cannot run as written; warning: it runs,
// but likely not as meant; note: worth knowing, nothing to fix.
enum class Severity { Error, Warning, Note };

// "error", "warning", "note".
const char* severityName(Severity severity);

// A note, at a line and column of the logic (both 0 for none).
struct FindingNote {
  int line = 0;
  int column = 0;
  std::string text;
};

struct Finding {
  Severity severity = Severity::Error;
  // About an edit of a set (both set), a set (edit empty), or something
  // else named by subject ("layout PERSONNEL", "data FILE").
  std::string set;
  std::string edit;
  std::string subject;
  // The layout an edit or set was checked against; shown in the text only
  // when showLayout is set (a set checked against several layouts).
  std::string layout;
  bool showLayout = false;
  // What it is about, in a word or two that callers may test: "syntax
  // error" and "unknown field" (the edit does not run), "not checked" (the
  // engine could not be asked), "constant logic", "message type", "no
  // messages", "suppressed", "not loaded", "structure", "data".
  std::string kind;
  // The place in the logic, 1-based (0 for none); logic is the whole logic,
  // for the excerpt.
  int logicLine = 0;
  int logicColumn = 0;
  std::string logic;
  std::string text;
  std::vector<FindingNote> notes;
  // Where the fault is held: a catalogue table and its row ("PKey 17",
  // "EditSetPKey 2, Seq 18"); empty when no one row holds it.
  std::string table;
  std::string key;

  // "SET/EDIT", "SET" or the subject.
  std::string where() const;
  // The first line of findingText without the file's name: "SET/EDIT:
  // severity: at column C: text [TABLE KEY]".
  std::string line() const;
};

// The finding as printed, every line ending in "\n": "FILE: WHERE:
// severity: at line L, column C: text (layout L) [TABLE KEY]" (the parts
// that apply), the logic's line with a caret under the column, then one
// "  note: ..." line per note.  file may be empty, and then the first line
// starts with WHERE.
std::string findingText(const std::string& file, const Finding& finding);

// The finding as one JSON object on one line, without its line end: file,
// severity, kind, set, edit, subject, layout, line, column (null for none), text,
// notes (objects of line, column and text), table, key.
std::string findingJson(const std::string& file, const Finding& finding);

// The line of `logic` that holds column `column` of line `line` and a caret
// line under it, each indented by four blanks and ending in "\n".  A line
// longer than a terminal is cut to a window around the column, marked by
// "..." where cut; tabs and other control bytes show as one blank each, so
// that the caret stays under its byte.  Empty when line is 0.
std::string logicExcerpt(const std::string& logic, int line, int column);

// The closing count: "1 error, 3 warnings, 2 notes".
std::string countLine(int errors, int warnings, int notes);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_DIAGNOSTICS_H_

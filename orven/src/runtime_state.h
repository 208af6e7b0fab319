// The edit runtime's state of one session: the layouts and edit sets it has
// loaded, the options and never-skip fields set on the handle, and the record
// last run.  Everything a run needs per record is allocated when the set is
// loaded, so that a run in the steady state allocates nothing.
#ifndef ORVEN_RUNTIME_STATE_H_
#define ORVEN_RUNTIME_STATE_H_

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "logic/edit_logic.h"
#include "session.h"

namespace orven {

// One field of a layout, as EE_Fields and EE_LayoutFieldsPivot describe it.
struct FieldDef {
  int key = 0;              // EE_Fields.PKey
  int number = 0;           // EE_Fields.FieldNumber
  std::string name;         // FieldName, as edits name it
  std::string displayName;  // DisplayName, "" when it has none
  std::string dataType;     // "A", "N", "D1", ...
  int start = 1;            // first position in the record, from 1
  int length = 0;

  // The title shown to people: the display name, or the name without one.
  const std::string& title() const {
    return displayName.empty() ? name : displayName;
  }
};

// A record layout with its fields in record order.  span is the number of
// record characters any field reaches (at least the declared record length).
struct Layout {
  int key = 0;
  std::string tag;
  int recordLength = 0;
  int span = 0;
  std::vector<FieldDef> fields;
};

// A message of an edit, reported in Seq order when the edit fails.
struct EditMessage {
  std::string type;  // "E", "W" or "M"
  std::string text;
};

// An edit as the metafile holds it.
struct EditDef {
  int key = 0;
  std::string tag;
  std::string name;
  std::string qualifier;
  std::string logic;
  std::vector<EditMessage> messages;
};

// Counters of one edit since its set was loaded.
struct EditCounters {
  int errors = 0;           // records on which it reported an error message
  int warns = 0;            // records on which it reported a warning message
  int skips = 0;            // times the run flags skipped it
  int errorMessages = 0;
  int warningMessages = 0;
  int skipped = 0;          // 1: it names a field the layout lacks
  int suppressed = 0;       // 1: suppressed in this set
  int syntaxError = 0;      // 1: its logic does not compile
};

// An edit of a loaded set: its definition, compiled program and counters.
// fields holds indexes into the layout's fields (the program's fieldsUsed)
// and is empty unless the edit compiled.
struct LoadedEdit {
  EditDef def;
  EditLogic program;
  EditLogic::Status status = EditLogic::Status::SyntaxError;
  std::string compileMessage;
  std::string defaultMessage;  // reported by a failing edit without messages
  std::vector<int> fields;
  EditCounters counters;

  bool runnable() const {
    return status == EditLogic::Status::Ok && counters.suppressed == 0;
  }
  bool multiField() const { return fields.size() > 1; }
};

// An edit set loaded against a layout.  runOrder lists the runnable edits,
// single-field ones first, then multi-field ones, each in set order;
// editsByTag finds an edit (the first of its tag) by its tag, which it views
// in place.  views, facts and failed are per-record scratch, one entry per
// layout field; viewsOf is the record buffer the views point into.
struct LoadedSet {
  std::string setTag;
  Layout layout;
  std::vector<LoadedEdit> edits;
  std::vector<int> runOrder;
  std::unordered_map<std::string_view, int> editsByTag;
  std::vector<std::string_view> views;
  const char* viewsOf = nullptr;
  logic::RecordFacts facts;
  std::vector<char> failed;
};

// The effective options of a handle, after every option set in order.
struct EffectiveOptions {
  EvalOptions eval;
  int messageLimit = 0;  // 0: every message of a failing edit
};

// Per-session state of the edit runtime.  busy counts the runtime's calls
// that are inside a caller's callback; while it is non-zero, nothing that
// would free what those calls are walking may happen, and a close is
// deferred (closed) until the outermost of them returns.
struct EditRuntime {
  std::vector<std::unique_ptr<LoadedSet>> sets;  // in load order
  const LoadedSet* lastSet = nullptr;            // the set last run

  std::vector<std::array<int, 6>> optionSets;    // in the order set
  EffectiveOptions options;
  std::vector<int> neverSkip;                    // sorted field numbers

  bool hasRecord = false;
  std::string record;       // the last record run, padded with blanks
  std::string scratch;      // a field value handed to a callback

  int busy = 0;
  bool closed = false;
};

// The runtime of a session, created on first use.
EditRuntime& runtimeOf(Session* session);

// The loaded set of (setTag, layoutTag), or null.
LoadedSet* findLoadedSet(EditRuntime& runtime, const char* setTag,
                         const char* layoutTag);

// Marks the runtime busy for the life of the scope.  When the session was
// closed meanwhile, the last scope to end frees the runtime: callers must
// not touch it after the scope ends, and should check closed after every
// callback.
class BusyScope {
 public:
  explicit BusyScope(EditRuntime* runtime) : runtime_(runtime) {
    ++runtime_->busy;
  }
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  EditRuntime* runtime_;
};

}  // namespace orven

#endif  // ORVEN_RUNTIME_STATE_H_

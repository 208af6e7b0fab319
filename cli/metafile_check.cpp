#include "cli/metafile_check.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace quillark_cli {

namespace {

using quillark_host::EngineLibrary;
using Rows = std::vector<std::vector<std::string>>;

// The cursor name every query of the check uses; one query is open at a time.
constexpr const char* kCursor = "quillark_check";

// The edits of a set in the engine's order (that of Edit_LoadEditSet), with
// what the check needs beside the engine's own verdict.
constexpr const char* kSetEditsQuery =
    "SELECT e.EditTag, e.EditName, e.Logic, p.Suppressed, "
    "(SELECT count(*) FROM EE_EditMessages m WHERE m.EditPKey = e.PKey) "
    "FROM EE_EditSetEditsPivot p JOIN EE_Edits e ON e.PKey = p.EditPKey "
    "WHERE p.EditSetPKey = (SELECT PKey FROM EE_EditSets WHERE EditSetTag = ?1 "
    "ORDER BY PKey LIMIT 1) ORDER BY p.Seq, e.PKey";
constexpr const char* kSetExistsQuery =
    "SELECT 1 FROM EE_EditSets WHERE EditSetTag = ?1 LIMIT 1";
constexpr const char* kAllSetsQuery = "SELECT EditSetTag FROM EE_EditSets ORDER BY PKey";
constexpr const char* kAgencyLayoutsQuery =
    "SELECT LayoutTag FROM EE_Layouts WHERE AgencyPKey = (SELECT AgencyPKey "
    "FROM EE_EditSets WHERE EditSetTag = ?1 ORDER BY PKey LIMIT 1) ORDER BY PKey";
constexpr const char* kAllLayoutsQuery = "SELECT LayoutTag FROM EE_Layouts ORDER BY PKey";

std::string engineReason(const EngineLibrary& engine) {
  std::string reason;
  for (const std::string& text : engine.errors()) {
    if (!reason.empty()) reason += "; ";
    reason += text;
  }
  return reason.empty() ? std::string("the engine gives no reason") : reason;
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The text without `prefix` when it starts with it.
std::string without(const std::string& text, const std::string& prefix) {
  return startsWith(text, prefix) ? text.substr(prefix.size()) : text;
}

// The metafile open for the life of the object.
class OpenMetafile {
 public:
  // The object exists even when opening fails, so callers have to test handle() before they use
  // it; *error then holds the reason.
  OpenMetafile(const EngineLibrary& engine, const std::string& path, std::string* error)
      : engine_(engine) {
    *error = quillark_host::openMetafile(engine, path, &handle_);
  }
  // A handle that was never obtained stays negative and is not handed to Edit_Exit.
  ~OpenMetafile() {
    if (handle_ >= 0) engine_.Edit_Exit(handle_);
  }
  OpenMetafile(const OpenMetafile&) = delete;
  OpenMetafile& operator=(const OpenMetafile&) = delete;
  int handle() const { return handle_; }

 private:
  // Held by reference for the destructor's call, so the engine must outlive this object.
  const EngineLibrary& engine_;
  int handle_ = -1;
};

bool cell(const EngineLibrary& engine, int handle, int column, std::string* value) {
  int size = 0;
  if (engine.Edit_GetCursorDataSizeByNumber(handle, kCursor, column, &size) != 0) return false;
  std::vector<char> buffer(static_cast<size_t>(std::max(size, 1)), '\0');
  if (engine.Edit_GetCursorDataByNumber(handle, kCursor, column, buffer.data(),
                                        static_cast<int>(buffer.size())) != 0)
    return false;
  *value = buffer.data();
  return true;
}

// Runs `query` with `parameter` (when given) bound to ?1 through a
// parameterized cursor and reads `columns` columns of every row.
bool queryRows(const EngineLibrary& engine, int handle, const char* query,
               const std::string* parameter, int columns, Rows* rows, std::string* error) {
  rows->clear();
  bool ok = engine.Edit_PrepareParameterizedCursor(handle, kCursor, query) == 0 &&
            (parameter == nullptr ||
             engine.Edit_BindTextParameter(handle, kCursor, 1, parameter->c_str()) == 0) &&
            engine.Edit_OpenParameterizedCursor(handle, kCursor) == 0;
  int eof = 0;
  while (ok && (ok = engine.Edit_CursorEof(handle, kCursor, &eof) == 0) && eof == 0) {
    std::vector<std::string> row(static_cast<size_t>(columns));
    for (int c = 0; ok && c < columns; ++c) ok = cell(engine, handle, c, &row[c]);
    rows->push_back(std::move(row));
    ok = ok && engine.Edit_CursorNext(handle, kCursor) == 0;
  }
  if (!ok) *error = engineReason(engine);
  engine.Edit_ReleaseParameterizedCursor(handle, kCursor);
  return ok;
}

std::vector<std::string> firstColumn(const Rows& rows) {
  std::vector<std::string> values;
  for (const auto& row : rows) values.push_back(row[0]);
  return values;
}

struct SetEdit {
  std::string tag, name, logic;
  bool suppressed = false;
  int messages = 0;
};

// The engine's verdict on one edit against a layout, from its trace: the
// outcome on the first line, the reason on the line after the logic.
void traceFindings(const EngineLibrary& engine, int handle, const std::string& where,
                   const SetEdit& edit, const std::string& layout, const std::string& suffix,
                   std::vector<Finding>* findings) {
  std::vector<char> buffer(1 << 20, '\0');
  if (engine.Edit_DebugEdit(handle, edit.tag.c_str(), layout.c_str(), "", buffer.data(),
                            static_cast<int>(buffer.size())) != 0) {
    findings->push_back({where, "not checked", engineReason(engine) + suffix});
    return;
  }
  const std::string trace = buffer.data();
  const std::string head = trace.substr(0, trace.find('\n'));
  std::string kind;
  if (head.size() >= 14 && head.compare(head.size() - 14, 14, ": SYNTAX ERROR") == 0)
    kind = "syntax error";
  else if (head.size() >= 9 && head.compare(head.size() - 9, 9, ": SKIPPED") == 0)
    kind = "unknown field";
  if (kind.empty()) return;
  // The logic may span lines, so the reason is found after it, not by line.
  const std::string lead = head + "\nLogic: " + edit.logic + "\nReason: ";
  std::string reason;
  if (startsWith(trace, lead)) {
    reason = trace.substr(lead.size());
  } else {
    const size_t at = trace.rfind("\nReason: ");
    reason = at == std::string::npos ? std::string() : trace.substr(at + 9);
  }
  if (!reason.empty() && reason.back() == '\n') reason.pop_back();
  findings->push_back({where, kind, without(reason, kind + " ") + suffix});
}

// The texts of a refused load that name one of the set's edits ("Edit TAG:
// ..."), by tag; false when some text is about the set as a whole.
bool editRefusals(const std::vector<std::string>& texts, const std::vector<SetEdit>& edits,
                  std::map<std::string, std::vector<std::string>>* byEdit) {
  for (const std::string& text : texts) {
    const auto edit = std::find_if(edits.begin(), edits.end(), [&](const SetEdit& e) {
      return startsWith(text, "Edit " + e.tag + ": ");
    });
    if (edit == edits.end()) return false;
    (*byEdit)[edit->tag].push_back(text.substr(edit->tag.size() + 7));
  }
  return true;
}

void checkAgainstLayout(const EngineLibrary& engine, int handle, const std::string& set,
                        const std::vector<SetEdit>& edits, const std::string& layout,
                        const std::string& suffix, std::vector<Finding>* findings) {
  std::map<std::string, std::vector<std::string>> refusals;
  if (engine.Edit_LoadEditSet(handle, set.c_str(), layout.c_str()) != 0) {
    const std::vector<std::string> texts = engine.errors();
    if (texts.empty() || !editRefusals(texts, edits, &refusals)) {
      findings->push_back({set, "not loaded", engineReason(engine) + suffix});
      return;
    }
  } else if (engine.Edit_UnloadEditSet(handle, set.c_str(), layout.c_str()) != 0) {
    findings->push_back({set, "not checked", engineReason(engine) + suffix});
  }
  for (const SetEdit& edit : edits) {
    const std::string where = set + "/" + edit.tag;
    for (const std::string& text : refusals[edit.tag])
      findings->push_back({where, "message type", without(text, "message type ") + suffix});
    traceFindings(engine, handle, where, edit, layout, suffix, findings);
    if (edit.messages == 0)
      findings->push_back({where, "no messages",
                           "a failure reports \"" + edit.name + " failed\"" + suffix});
    if (edit.suppressed)
      findings->push_back({where, "suppressed", "listed in the set, never run" + suffix, true});
  }
}

void checkSet(const EngineLibrary& engine, int handle, const std::string& set,
              const std::string& layoutTag, std::vector<Finding>* findings) {
  Rows rows;
  std::string error;
  std::vector<std::string> layouts;
  if (!layoutTag.empty()) {
    layouts.push_back(layoutTag);
  } else if (queryRows(engine, handle, kAgencyLayoutsQuery, &set, 1, &rows, &error)) {
    layouts = firstColumn(rows);
    Rows exists;
    if (layouts.empty() && queryRows(engine, handle, kAllLayoutsQuery, nullptr, 1, &rows, &error) &&
        queryRows(engine, handle, kSetExistsQuery, &set, 1, &exists, &error)) {
      layouts = firstColumn(rows);
      // The engine names a set that does not exist once, whatever the layout.
      if (exists.empty() && layouts.size() > 1) layouts.resize(1);
    }
  }
  if (!error.empty() || !queryRows(engine, handle, kSetEditsQuery, &set, 5, &rows, &error)) {
    findings->push_back({set, "not checked", error});
    return;
  }
  if (layouts.empty()) {
    findings->push_back({set, "not loaded", "the metafile has no layout"});
    return;
  }
  std::vector<SetEdit> edits;
  for (const auto& row : rows)
    edits.push_back({row[0], row[1], row[2], row[3] != "0" && !row[3].empty(),
                     std::atoi(row[4].c_str())});
  for (const std::string& layout : layouts) {
    const std::string suffix = layouts.size() > 1 ? " (layout " + layout + ")" : "";
    checkAgainstLayout(engine, handle, set, edits, layout, suffix, findings);
  }
}

}  // namespace

bool checkMetafile(const EngineLibrary& engine, const CheckRequest& request,
                   std::vector<Finding>* findings, std::string* error) {
  findings->clear();
  OpenMetafile metafile(engine, request.metafilePath, error);
  if (metafile.handle() < 0) return false;
  std::vector<std::string> sets = request.editSetTags;
  if (sets.empty()) {
    Rows rows;
    if (!queryRows(engine, metafile.handle(), kAllSetsQuery, nullptr, 1, &rows, error))
      return false;
    sets = firstColumn(rows);
  }
  for (const std::string& set : sets)
    checkSet(engine, metafile.handle(), set, request.layoutTag, findings);
  return true;
}

}  // namespace quillark_cli

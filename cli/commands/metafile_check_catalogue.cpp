#include "cli/commands/metafile_check_catalogue.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace quillark_cli {

namespace {

using quillark_host::EngineLibrary;
using Rows = std::vector<std::vector<std::string>>;

// The cursor name every query of the check uses; one query is open at a time.
constexpr const char* kCursor = "quillark_check";

constexpr const char* kSetsQuery =
    "SELECT PKey, EditSetTag, AgencyPKey FROM EE_EditSets ORDER BY PKey";
constexpr const char* kLayoutsQuery =
    "SELECT PKey, LayoutTag, AgencyPKey, RecordLength FROM EE_Layouts ORDER BY PKey";
constexpr const char* kLayoutFieldsQuery =
    "SELECT p.LayoutPKey, p.FieldPKey, f.PKey, f.FieldName, f.FieldLength, p.StartPos, "
    "f.DataType FROM EE_LayoutFieldsPivot p LEFT JOIN EE_Fields f ON f.PKey = p.FieldPKey "
    "ORDER BY p.LayoutPKey, p.StartPos, f.FieldNumber, f.PKey";
constexpr const char* kFieldsQuery = "SELECT PKey, FieldName FROM EE_Fields ORDER BY PKey";
constexpr const char* kEditTagsQuery =
    "SELECT EditTag, min(PKey) FROM EE_Edits GROUP BY EditTag";
// The set's order is the engine's (that of Edit_LoadEditSet).
constexpr const char* kSetMembersQuery =
    "SELECT p.Seq, p.EditPKey, e.PKey, e.EditTag, e.EditName, e.Logic, p.Suppressed, "
    "(SELECT count(*) FROM EE_EditMessages m WHERE m.EditPKey = e.PKey) "
    "FROM EE_EditSetEditsPivot p LEFT JOIN EE_Edits e ON e.PKey = p.EditPKey "
    "WHERE p.EditSetPKey = ?1 ORDER BY p.Seq, e.PKey";
constexpr const char* kBadMessagesQuery =
    "SELECT PKey FROM EE_EditMessages WHERE EditPKey = ?1 AND (MessageType IS NULL OR "
    "MessageType NOT IN ('E', 'W', 'M')) ORDER BY Seq, PKey";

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

// Runs `query` with `parameter` (when not negative) bound to ?1 through a
// parameterized cursor and reads `columns` columns of every row.
bool queryRows(const EngineLibrary& engine, int handle, const char* query, long long parameter,
               int columns, Rows* rows, std::string* error) {
  rows->clear();
  bool ok = engine.Edit_PrepareParameterizedCursor(handle, kCursor, query) == 0 &&
            (parameter < 0 ||
             engine.Edit_BindIntParameter(handle, kCursor, 1, static_cast<int>(parameter)) == 0) &&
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

int number(const std::string& text) { return std::atoi(text.c_str()); }

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string columns(const LayoutField& f) {
  const int end = f.start + f.length - 1;
  return f.length == 1 ? "column " + std::to_string(f.start)
                       : "columns " + std::to_string(f.start) + "-" + std::to_string(end);
}

Finding layoutFinding(Severity severity, const LayoutInfo& layout, const LayoutField& field,
                      std::string text) {
  Finding f;
  f.severity = severity;
  f.kind = "structure";
  f.subject = "layout " + layout.tag;
  f.layout = layout.tag;
  f.text = std::move(text);
  f.table = "EE_LayoutFieldsPivot";
  f.key = "LayoutPKey " + std::to_string(layout.key) + ", FieldPKey " + field.fieldKey;
  return f;
}

}  // namespace

std::string engineReason(const EngineLibrary& engine) {
  std::string reason;
  for (const std::string& text : engine.errors()) {
    if (!reason.empty()) reason += "; ";
    reason += text;
  }
  return reason.empty() ? std::string("the engine gives no reason") : reason;
}

bool readCatalogue(const EngineLibrary& engine, int handle, Catalogue* catalogue,
                   std::string* error) {
  Rows rows;
  if (!queryRows(engine, handle, kSetsQuery, -1, 3, &rows, error)) return false;
  for (const auto& r : rows) catalogue->sets.push_back({number(r[0]), r[1], r[2]});
  if (!queryRows(engine, handle, kLayoutsQuery, -1, 4, &rows, error)) return false;
  for (const auto& r : rows) {
    LayoutInfo layout;
    layout.key = number(r[0]);
    layout.tag = r[1];
    layout.agency = r[2];
    layout.recordLength = number(r[3]);
    catalogue->layouts.push_back(std::move(layout));
  }
  if (!queryRows(engine, handle, kFieldsQuery, -1, 2, &rows, error)) return false;
  for (const auto& r : rows) catalogue->fields.push_back({r[0], r[1], {}});
  if (!queryRows(engine, handle, kLayoutFieldsQuery, -1, 7, &rows, error)) return false;
  for (const auto& r : rows) {
    const auto layout = std::find_if(catalogue->layouts.begin(), catalogue->layouts.end(),
                                     [&](const LayoutInfo& l) { return l.key == number(r[0]); });
    if (layout == catalogue->layouts.end()) continue;
    LayoutField field;
    field.fieldKey = r[1];
    field.exists = !r[2].empty();
    field.name = r[3];
    field.length = number(r[4]);
    field.start = number(r[5]);
    field.dataType = r[6];
    layout->fields.push_back(field);
    for (MetafileField& f : catalogue->fields)
      if (f.key == r[2] &&
          std::find(f.layouts.begin(), f.layouts.end(), layout->tag) == f.layouts.end())
        f.layouts.push_back(layout->tag);
  }
  if (!queryRows(engine, handle, kEditTagsQuery, -1, 2, &rows, error)) return false;
  for (const auto& r : rows) catalogue->firstEditKeyByTag[r[0]] = r[1];
  return true;
}

bool readSetMembers(const EngineLibrary& engine, int handle, const SetInfo& set,
                    std::vector<SetMember>* members, std::string* error) {
  Rows rows;
  if (!queryRows(engine, handle, kSetMembersQuery, set.key, 8, &rows, error)) return false;
  members->clear();
  for (const auto& r : rows) {
    SetMember m;
    m.seq = r[0];
    m.editKey = r[1];
    m.exists = !r[2].empty();
    m.tag = r[3];
    m.name = r[4];
    m.logic = r[5];
    m.suppressed = !r[6].empty() && r[6] != "0";
    m.messages = number(r[7]);
    members->push_back(std::move(m));
  }
  return true;
}

std::vector<std::string> badMessageKeys(const EngineLibrary& engine, int handle,
                                        const std::string& editKey) {
  Rows rows;
  std::string error;
  std::vector<std::string> keys;
  if (queryRows(engine, handle, kBadMessagesQuery, number(editKey), 1, &rows, &error))
    for (const auto& r : rows) keys.push_back(r[0]);
  return keys;
}

namespace {

// The warning for catalogue row `key` of `table` that repeats the tag of
// row `firstKey`: lookups by tag stop at the first row.
Finding tagReused(const std::string& table, int key, int firstKey) {
  Finding f;
  f.severity = Severity::Warning;
  f.kind = "structure";
  f.text = table + " PKey " + std::to_string(key) + " has the tag of PKey " +
           std::to_string(firstKey) + ": the engine finds only the first";
  f.table = table;
  f.key = "PKey " + std::to_string(key);
  return f;
}

}  // namespace

void checkCatalogueTags(const Catalogue& catalogue, std::vector<Finding>* findings) {
  std::map<std::string, int> firstSet;
  for (const SetInfo& set : catalogue.sets) {
    const auto first = firstSet.emplace(set.tag, set.key);
    if (first.second) continue;
    Finding f = tagReused("EE_EditSets", set.key, first.first->second);
    f.set = set.tag;
    findings->push_back(std::move(f));
  }
  std::map<std::string, int> firstLayout;
  for (const LayoutInfo& layout : catalogue.layouts) {
    const auto first = firstLayout.emplace(layout.tag, layout.key);
    if (first.second) continue;
    Finding f = tagReused("EE_Layouts", layout.key, first.first->second);
    f.subject = "layout " + layout.tag;
    f.layout = layout.tag;
    findings->push_back(std::move(f));
  }
}

void checkLayoutFields(const LayoutInfo& layout, std::vector<Finding>* findings) {
  std::map<std::string, const LayoutField*> byName;
  std::vector<const LayoutField*> placed;
  for (const LayoutField& field : layout.fields) {
    if (!field.exists) {
      findings->push_back(layoutFinding(Severity::Error, layout, field,
                                        "the layout holds field PKey " + field.fieldKey +
                                            ", which EE_Fields lacks"));
      continue;
    }
    if (field.start < 1 || field.length < 0) {
      findings->push_back(layoutFinding(
          Severity::Error, layout, field,
          "field " + field.name + " has start position " + std::to_string(field.start) +
              " and length " + std::to_string(field.length) + ": the engine refuses the layout"));
      continue;
    }
    const auto named = byName.emplace(upper(field.name), &field);
    if (!named.second)
      findings->push_back(layoutFinding(
          Severity::Warning, layout, field,
          "two fields are called " + field.name + ": edits can only name the one at " +
              columns(*named.first->second)));
    if (field.length == 0)
      findings->push_back(layoutFinding(Severity::Warning, layout, field,
                                        "field " + field.name + " has length 0: it is always empty"));
    else if (field.start + field.length - 1 > layout.recordLength)
      findings->push_back(layoutFinding(
          Severity::Error, layout, field,
          "field " + field.name + " (" + columns(field) + ") runs past the record length " +
              std::to_string(layout.recordLength) + " of the layout"));
    if (field.length > 0) {
      for (const LayoutField* other : placed) {
        if (other->start + other->length - 1 < field.start) continue;
        Finding f = layoutFinding(Severity::Warning, layout, field,
                                  "field " + field.name + " (" + columns(field) +
                                      ") overlaps field " + other->name + " (" + columns(*other) +
                                      ")");
        f.notes.push_back({0, 0, "fields share columns on purpose only as a part of a whole "
                                 "does (the year of a date)"});
        findings->push_back(std::move(f));
      }
      placed.push_back(&field);
    }
    Finding type;
    const std::string& t = field.dataType;
    if (t != "A" && t != "N" && t != "D1") {
      type = layoutFinding(Severity::Warning, layout, field,
                           "field " + field.name + " has the data type '" + t +
                               "', which is none of A, N and D1");
      if (t.size() > 2)
        type.notes.push_back({0, 0, "callers read a data type into 3 bytes, so it reaches them cut"});
    } else if (t == "D1" && field.length != 8) {
      type = layoutFinding(Severity::Warning, layout, field,
                           "field " + field.name + " is a date (D1) of " +
                               std::to_string(field.length) +
                               " characters: ISDATE needs the eight of yyyymmdd");
    }
    if (!type.text.empty()) {
      type.table = "EE_Fields";
      type.key = "PKey " + field.fieldKey;
      findings->push_back(std::move(type));
    }
  }
}

}  // namespace quillark_cli

/*
 * Loads layouts, edit sets and edits from SQLite into plain structs. Tags go through findByTag,
 * which leaves the statement on the matching row; the key read there drives the follow-up queries
 * for fields, edits or messages. The public readers assemble a local result and hand it over only
 * when everything succeeded, so on failure the caller's object keeps its earlier contents. Step
 * loops end on any code but SQLITE_ROW, and the code is then tested to tell the end of the data
 * from an error.
 */
#include "runtime_metafile.h"

#include <algorithm>

#include "sql_statement.h"

namespace orven {

namespace {

// Longest record a layout may describe.  A field beyond it is a mistake in
// the metafile, and honouring it would make every run pad that far.
constexpr int kMaxRecordSpan = 1 << 20;

// Writes SQLite's reason for a failed query into *error; returns false.
bool queryFailed(sqlite3* db, const SqlStatement& q, std::string* error) {
  *error = "Metafile query failed: " + (q.ok() ? sqlError(db) : q.error());
  // A constant false lets callers report and fail in a single return expression.
  return false;
}

// Binds `tag` to the one parameter of `q`, which selects the row of that
// tag, and steps onto the row.  False with *error naming the unknown `what`
// (e.g. "Unknown layout PERSONNEL") or SQLite's reason.
bool findByTag(sqlite3* db, SqlStatement& q, const char* what,
               const std::string& tag, std::string* error) {
  q.bindText(1, tag.c_str());
  // The statement is left on the row so that the caller can read its columns without stepping
  // again.
  int code = q.step();
  if (code == SQLITE_DONE) {
    *error = std::string("Unknown ") + what + " " + tag;
    return false;
  }
  // The || calls queryFailed only for codes other than SQLITE_ROW, so success leaves *error alone.
  return code == SQLITE_ROW || queryFailed(db, q, error);
}

// Reads the messages of edit `editKey` in Seq order into *messages.
bool readMessages(sqlite3* db, int editKey, std::vector<EditMessage>* messages,
                  std::string* error) {
  SqlStatement q(db,
          "SELECT MessageType, MessageText FROM EE_EditMessages "
          "WHERE EditPKey = ?1 ORDER BY Seq, PKey");
  q.bindInt(1, editKey);
  messages->clear();
  int code;
  while ((code = q.step()) == SQLITE_ROW) {
    messages->push_back(EditMessage{q.text(0), q.text(1)});
  }
  // SQLITE_DONE is the normal end, including for an edit without messages.
  return code == SQLITE_DONE || queryFailed(db, q, error);
}

}  // namespace

bool readLayout(sqlite3* db, const std::string& tag, Layout* layout,
                std::string* error) {
  // If several layouts share a tag, the one with the lowest PKey is used.
  SqlStatement head(db,
             "SELECT PKey, RecordLength FROM EE_Layouts WHERE LayoutTag = ?1 "
             "ORDER BY PKey LIMIT 1");
  if (!findByTag(db, head, "layout", tag, error)) return false;
  Layout result;
  result.key = head.integer(0);
  result.tag = tag;
  result.recordLength = std::max(0, head.integer(1));
  // recordLength keeps the declared value, with negatives read as 0, while span is what records
  // get padded to. It is capped at 1 << 20 = 1048576 here and may grow below.
  result.span = std::min(result.recordLength, kMaxRecordSpan);

  SqlStatement fields(db,
               "SELECT f.PKey, f.FieldNumber, f.FieldName, f.DisplayName, "
               "f.DataType, f.FieldLength, p.StartPos "
               "FROM EE_LayoutFieldsPivot p JOIN EE_Fields f ON f.PKey = p.FieldPKey "
               "WHERE p.LayoutPKey = ?1 ORDER BY p.StartPos, f.FieldNumber, f.PKey");
  fields.bindInt(1, result.key);
  int code;
  while ((code = fields.step()) == SQLITE_ROW) {
    FieldDef field;
    field.key = fields.integer(0);
    field.number = fields.integer(1);
    field.name = fields.text(2);
    field.displayName = fields.text(3);
    field.dataType = fields.text(4);
    field.length = fields.integer(5);
    field.start = fields.integer(6);
    // Subtracting from the limit avoids the int overflow that start + length could cause. Start 1
    // with length 1048576 just fits; start 2 leaves room for 1048575, so the same length is
    // refused. The start test must come first, as it keeps the subtraction in range.
    if (field.start < 1 || field.length < 0 ||
        field.length > kMaxRecordSpan - field.start + 1) {
      *error = "Field " + field.name + " of layout " + tag +
               " has start position " + std::to_string(field.start) +
               " and length " + std::to_string(field.length);
      return false;
    }
    // Start 5 with length 3 ends at position 7, so a declared record length of 6 grows to a span
    // of 7. The field views rely on this: every field must lie within the padded record.
    result.span = std::max(result.span, field.start + field.length - 1);
    result.fields.push_back(std::move(field));
  }
  if (code != SQLITE_DONE) return queryFailed(db, fields, error);
  *layout = std::move(result);
  return true;
}

bool readEditSet(sqlite3* db, const std::string& tag,
                 std::vector<EditSetMember>* members, std::string* error) {
  // Of several sets with this tag, the lowest PKey is taken.
  SqlStatement head(db,
             "SELECT PKey FROM EE_EditSets WHERE EditSetTag = ?1 "
             "ORDER BY PKey LIMIT 1");
  if (!findByTag(db, head, "edit set", tag, error)) return false;
  int code;

  // The inner join drops memberships whose edit does not exist. Equal Seq values fall back to
  // PKey, which keeps the order stable.
  SqlStatement edits(db,
              "SELECT e.PKey, e.EditTag, e.EditName, e.EditQualifier, e.Logic, "
              "p.Suppressed "
              "FROM EE_EditSetEditsPivot p JOIN EE_Edits e ON e.PKey = p.EditPKey "
              "WHERE p.EditSetPKey = ?1 ORDER BY p.Seq, e.PKey");
  edits.bindInt(1, head.integer(0));
  std::vector<EditSetMember> result;
  while ((code = edits.step()) == SQLITE_ROW) {
    EditSetMember member;
    member.edit.key = edits.integer(0);
    member.edit.tag = edits.text(1);
    member.edit.name = edits.text(2);
    member.edit.qualifier = edits.text(3);
    member.edit.logic = edits.text(4);
    // Suppressed edits are still returned, flagged, so that the caller decides what to do with
    // them.
    member.suppressed = edits.integer(5) != 0;
    result.push_back(std::move(member));
  }
  if (code != SQLITE_DONE) return queryFailed(db, edits, error);
  // Messages are fetched after the edit query has run to its end, one query per edit. One failure
  // abandons the whole set.
  for (auto& member : result) {
    if (!readMessages(db, member.edit.key, &member.edit.messages, error))
      return false;
  }
  *members = std::move(result);
  return true;
}

bool readEdit(sqlite3* db, const std::string& tag, EditDef* edit,
              std::string* error) {
  SqlStatement q(db,
          "SELECT PKey, EditTag, EditName, EditQualifier, Logic FROM EE_Edits "
          "WHERE EditTag = ?1 ORDER BY PKey LIMIT 1");
  if (!findByTag(db, q, "edit", tag, error)) return false;
  EditDef result;
  result.key = q.integer(0);
  result.tag = q.text(1);
  result.name = q.text(2);
  result.qualifier = q.text(3);
  result.logic = q.text(4);
  // Column values are copied into result before this second query, and *edit is assigned only if
  // it succeeds.
  if (!readMessages(db, result.key, &result.messages, error)) return false;
  *edit = std::move(result);
  return true;
}

bool fieldNumberExists(sqlite3* db, int number, bool* exists,
                       std::string* error) {
  SqlStatement q(db, "SELECT 1 FROM EE_Fields WHERE FieldNumber = ?1 LIMIT 1");
  q.bindInt(1, number);
  int code = q.step();
  // No row is a valid answer here, not an error; only other codes fail. *exists is then left
  // unset.
  if (code != SQLITE_ROW && code != SQLITE_DONE) return queryFailed(db, q, error);
  *exists = code == SQLITE_ROW;
  return true;
}

}  // namespace orven

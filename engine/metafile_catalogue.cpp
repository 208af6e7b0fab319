// The catalogue operations of EditEngine: queries over the metafile's EE_
// tables, run through the engine's cursors and read back column by column.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "engine/edit_engine.h"
#include "engine/engine_text.h"
#include "engine/engine_transaction.h"
#include "engine/sql_literal.h"

namespace quillark {

namespace {

// The query as the engine receives it: in a 1000-byte buffer, a longer
// text cut to 999 characters.
struct QueryBuffer {
  // The text is copied, so the query may be a temporary string, as it is in getLayoutInfo. A text
  // of 1200 characters gives n = 999 and puts the terminator in the last byte; an empty text gives
  // n = 0 and an empty query.
  explicit QueryBuffer(const std::string& text) {
    size_t n = std::min(text.size(), sizeof sql_buffer - 1);
    std::memcpy(sql_buffer, text.data(), n);
    sql_buffer[n] = '\0';
  }
  char sql_buffer[1000];
};

// Leading decimal digits of a text as a number; 0 when there are none.
int leadingNumber(const char* text) {
  int value = 0;
  // Stops at the first character that is not a digit: "12A" goes 1, 12 and ends, while " 12" and
  // "-5" give 0. The value stays within int because getLayoutFields passes 10-byte buffers, which
  // hold at most nine digits.
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p)
    value = value * 10 + (*p - '0');
  return value;
}

// Letters A to Z compare as a to z; a name that is a prefix of another
// comes first.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
  // Taking unsigned char makes bytes above 127 sort after the ASCII characters, whether or not
  // plain char is signed. "Abc" and "aBC" are equivalent: neither is less than the other.
  auto lower = [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
  };
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [&](char x, char y) { return lower(x) < lower(y); });
}

// The cursor protocol shared by the queries: open, count, read `count` rows
// with readRow (false: the row was not read whole), close.  Opening and
// counting are not checked: a cursor that cannot be opened simply has no
// rows.  Returns 0, or -1 when a row was not read.
int readCursor(const EngineFunctions& fn, int handle,
                      const char* cursor, const std::string& query,
                      const std::function<bool()>& readRow) {
  QueryBuffer sql(query);
  fn.Edit_OpenCursor(handle, cursor, sql.sql_buffer);
  // Starts at 0 so that the loop is skipped when the engine sets no count.
  int count = 0;
  fn.Edit_CursorRowCount(handle, cursor, &count);
  int result = 0;
  // Each pass reads before it advances, which relies on an opened cursor standing on its first
  // row. A failed row fixes the result at -1, but the cursor still moves on: with three rows and
  // the second failing, readRow runs for the third as well.
  for (int i = 0; i < count; ++i) {
    if (!readRow()) result = -1;
    fn.Edit_CursorNext(handle, cursor);
  }
  // Closing here lets the same cursor name be opened again, as getLayoutEdits does for each edit
  // set tag.
  fn.Edit_CloseCursor(handle, cursor);
  return result;
}

// readCursor within one Ew_BeginTrans ... Ew_CommitTrans bracket, so that
// every row comes from the same reading of the metafile.
int readCursorInTransaction(const EngineFunctions& fn, int handle, const char* cursor,
                            const std::string& query,
                            const std::function<bool()>& readRow) {
  EngineTransaction transaction(fn, handle);
  return readCursor(fn, handle, cursor, query, readRow);
}

}  // namespace

int EditEngine::getEditSets(int handle, std::vector<EditSet>* editSets) {
  editSets->clear();
  const char* cursor = "Metafile_Editsets";
  int result = readCursorInTransaction(functions, handle, cursor,
      "SELECT a.EditSetName as EditSetName, a.EditSetTag as EditSetTag, "
      "b.AdminCode as Agency from EE_EditSets a, EE_Agencies b WHERE "
      "a.AgencyPKey = b.PKey;",
      [&] {
        char name[200] = {0}, tag[100] = {0}, agency[100] = {0};
        bool ok = functions.Edit_GetCursorDataByName(handle, cursor, "EditSetName", name, 199) == 0;
        ok = functions.Edit_GetCursorDataByName(handle, cursor, "EditSetTag", tag, 99) == 0 && ok;
        ok = functions.Edit_GetCursorDataByName(handle, cursor, "Agency", agency, 99) == 0 && ok;
        if (ok)
          editSets->push_back(
              EditSet{terminated(tag), terminated(name), terminated(agency)});
        return ok;
      });
  return result;
}

// Opens its cursor directly instead of through readCursor, because it reads one row however many
// the query returns. The two outputs are set independently: when the name is read but the agency
// is not, the name has changed although the result is -1.
int EditEngine::getLayoutInfo(int handle, const std::string& layoutTag,
                              std::string* layoutName,
                              std::string* layoutAgency) {
  const char* cursor = "Layout_Info";
  EngineTransaction transaction(functions, handle);
  QueryBuffer sql(
      "SELECT a.LayoutName as LayoutName, b.AdminCode as Agency FROM "
      "EE_Layouts a, EE_Agencies b WHERE a.AgencyPKey = b.PKey AND "
      "a.LayoutTag = " + sqlLiteral(layoutTag) + ";");
  functions.Edit_OpenCursor(handle, cursor, sql.sql_buffer);
  int count = 0;
  functions.Edit_CursorRowCount(handle, cursor, &count);
  int result = 0;
  if (count > 0) {
    // Only the first row: a layout tag names one layout.
    char name[1000] = {0}, agency[100] = {0};
    if (functions.Edit_GetCursorDataByName(handle, cursor, "LayoutName", name, 999) == 0)
      *layoutName = terminated(name);
    else
      result = -1;
    if (functions.Edit_GetCursorDataByName(handle, cursor, "Agency", agency, 99) == 0)
      *layoutAgency = terminated(agency);
    else
      result = -1;
  }
  functions.Edit_CloseCursor(handle, cursor);
  return result;
}

int EditEngine::getFieldInfo(int handle, const std::string& layoutTag,
                             const std::vector<int>& fieldNumbers,
                             std::vector<LayoutField>* fields) {
  fields->clear();
  EngineTransaction transaction(functions, handle);
  int result = 0;
  for (int number : fieldNumbers) {
    // Declared inside the loop so that the buffers are zeroed for each number and no text of the
    // previous field remains. The call also fills key and value, which are not carried into the
    // LayoutField.
    int key = 0, start = 0, length = 0;
    char name[200] = {0}, displayName[200] = {0}, dataType[3] = {0};
    char value[2001] = {0};
    if (functions.Edit_FieldDataByNumber(handle, layoutTag.c_str(), number,
                                         &key, &start, &length, name, 200,
                                         displayName, 200, dataType, 3, value,
                                         2001) != 0) {
      result = -1;
      // A refused number leaves no placeholder, so positions in fields need not match those in
      // fieldNumbers: for 1, 7, 3 with 7 refused, the entries are 1 and 3 and the result is -1.
      continue;
    }
    fields->emplace_back(terminated(name), number, start, length,
                         terminated(displayName), terminated(dataType));
  }
  return result;
}

int EditEngine::getLayoutEdits(int handle,
                               const std::vector<std::string>& editSetTags,
                               std::vector<Edit>* edits) {
  edits->clear();
  const char* cursor = "Layout_Edits";
  std::map<std::string, Edit> byName;
  int result = 0;
  // One bracket spans the cursors of all the tags; with no tags it opens and closes around nothing
  // and the result is 0.
  EngineTransaction transaction(functions, handle);
  for (const std::string& tag : editSetTags) {
    int rc = readCursor(
        functions, handle, cursor,
        "SELECT a.EditName as EditName, a.EditTag as EditTag FROM EE_Edits "
        "a, EE_EditSetEditsPivot b, EE_EditSets c WHERE a.PKey = b.EditPKey "
        "AND b.EditSetPKey = c.PKey AND c.EditSetTag = " + sqlLiteral(tag) + ";",
        [&] {
          char name[100] = {0}, editTag[100] = {0};
          bool ok = functions.Edit_GetCursorDataByName(handle, cursor, "EditName", name, 100) == 0;
          ok = functions.Edit_GetCursorDataByName(handle, cursor, "EditTag", editTag, 100) == 0 && ok;
          // Both buffers must be terminated before they become strings below, since the engine was
          // told their full size.
          terminated(name);
          terminated(editTag);
          // emplace keeps the first edit stored under a name, so an edit that belongs to two sets
          // enters once, with the tag read from the set listed earlier. Names are matched byte for
          // byte here: "V1" and "v1" stay two edits.
          if (ok) byName.emplace(name, Edit{name, editTag});
          return ok;
        });
    if (rc != 0) result = -1;
  }
  for (const auto& entry : byName) edits->push_back(entry.second);
  // The map yields names in byte order and the stable sort keeps that order among names differing
  // only in case, so "AB" comes before "Ab" whatever the order of the tags.
  std::stable_sort(edits->begin(), edits->end(),
                   [](const Edit& a, const Edit& b) {
                     return lessIgnoringCase(a.name, b.name);
                   });
  return result;
}

int EditEngine::getLayoutFields(int handle, const std::string& layoutTag,
                                std::map<std::string, LayoutField>* fields) {
  fields->clear();
  const char* cursor = "Layout_Fields";
  int result = readCursorInTransaction(functions, handle, cursor,
      "SELECT b.FieldPKey as FieldPKey, a.FieldName as FieldName, "
      "a.FieldNumber as FieldNumber, b.StartPos as StartPos, a.DataType as "
      "DataType, a.FieldLength as FieldLength FROM EE_Fields a, "
      "EE_LayoutFieldsPivot b, EE_Layouts c WHERE b.FieldPKey = a.PKey AND "
      "b.LayoutPKey = c.PKey AND c.LayoutTag = " + sqlLiteral(layoutTag) + ";",
      [&] {
        char name[100] = {0}, number[10] = {0}, start[10] = {0},
             length[10] = {0}, dataType[10] = {0};
        bool ok = functions.Edit_GetCursorDataByName(handle, cursor, "FieldName", name, 100) == 0;
        ok = functions.Edit_GetCursorDataByName(handle, cursor, "FieldNumber", number, 10) == 0 && ok;
        ok = functions.Edit_GetCursorDataByName(handle, cursor, "StartPos", start, 10) == 0 && ok;
        ok = functions.Edit_GetCursorDataByName(handle, cursor, "FieldLength", length, 10) == 0 && ok;
        ok = functions.Edit_GetCursorDataByName(handle, cursor, "DataType", dataType, 10) == 0 && ok;
        terminated(name);
        terminated(number);
        terminated(start);
        terminated(length);
        terminated(dataType);
        if (ok)
          fields->emplace(name, LayoutField(name, leadingNumber(number),
                                            leadingNumber(start),
                                            leadingNumber(length), "", dataType));
        return ok;
      });
  return result;
}

int EditEngine::declareOverrideFields(int handle, const std::string& layoutTag,
                                      std::vector<OverrideProblem>* problems) {
  const char* cursor = "NeverSkipEmptyField";
  QueryBuffer sql(
      "SELECT a.FieldNumber as FieldNumber FROM EE_Fields a, "
      "EE_LayoutFieldsPivot b, EE_Layouts c WHERE b.LayoutPKey = c.PKey AND "
      "b.FieldPKey = a.PKey AND c.LayoutTag = " + sqlLiteral(layoutTag) +
      " AND a.FieldName LIKE '%Over-ride%';");
  size_t before = problems->size();
  // Read to the cursor's end rather than to a row count: every row the
  // engine hands out is declared.
  if (functions.Edit_OpenCursor(handle, cursor, sql.sql_buffer) == 0) {
    for (;;) {
      int is_eof = 0;
      int fieldNumber = 0;
      if (functions.Edit_CursorEof(handle, cursor, &is_eof) != 0) {
        problems->push_back(OverrideProblem::kCursorUnreadable);
        break;
      }
      if (is_eof == 1) break;
      if (functions.Edit_GetCursorIntByName(handle, cursor, "FieldNumber", &fieldNumber) != 0)
        problems->push_back(OverrideProblem::kFieldNumberUnreadable);
      else if (functions.Edit_NeverSkipEmptyField(handle, fieldNumber, 1) != 0)
        problems->push_back(OverrideProblem::kNotDeclared);
      // A cursor that cannot move on would never reach its end.
      if (functions.Edit_CursorNext(handle, cursor) != 0) {
        int at_end = 0;
        if (functions.Edit_CursorEof(handle, cursor, &at_end) != 0 || at_end != 1) break;
      }
    }
  }
  functions.Edit_CloseCursor(handle, cursor);
  return problems->size() == before ? 0 : -1;
}

}  // namespace quillark

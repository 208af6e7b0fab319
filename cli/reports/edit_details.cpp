#include "cli/reports/edit_details.h"

#include "database/sqlite_database.h"

namespace quillark_cli {

bool readEditDetails(const std::string& path, TextDecoder* decoder,
                     std::map<std::string, EditDetail>* details, std::string* error) {
  namespace db = quillark::db;
  db::Connection connection;
  bool ok = connection.open(path, db::OpenMode::kReadOnly);
  if (ok) {
    // The display text as a run stores it for the edit; decoded as the
    // page's edit names are, so that the two meet.
    db::Statement edits(connection,
                        "SELECT ifnull(EditName, '') || ' [' || ifnull(EditTag, '') || '] [' || "
                        "ifnull(EditQualifier, '') || ']', "
                        "Description, Logic FROM EE_Edits;");
    db::Step step;
    while ((step = edits.step()) == db::Step::kRow) {
      EditDetail& d = (*details)[decoder->decode(edits.columnView(0))];
      d.description = decoder->decode(edits.columnView(1));
      d.logic = decoder->decode(edits.columnView(2));
    }
    ok = step == db::Step::kDone;
  }
  if (!ok) *error = "cannot read the edits of the metafile " + path + ": " + connection.error();
  return ok;
}

}  // namespace quillark_cli

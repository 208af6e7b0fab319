// What the HTML page says of an edit beyond its name: the description and
// the logic the metafile holds for it.  The error database stores neither,
// so they come from the metafile named with --metafile, read read-only as
// the SQLite file that ORVEN50's metafile is (docs/metafile.md, EE_Edits).
#ifndef QUILLARK_CLI_REPORTS_EDIT_DETAILS_H_
#define QUILLARK_CLI_REPORTS_EDIT_DETAILS_H_

#include <map>
#include <string>

#include "cli/reports/text_encoding.h"

namespace quillark_cli {

struct EditDetail {
  std::string description, logic;
};

// Reads every edit of the metafile at `path`, keyed by the display text a
// run stores for it ("NAME [TAG] [QUALIFIER]"), texts decoded by `decoder`.
// False with *error naming the file and SQLite's reason when the file
// cannot be read or holds no EE_Edits table.
bool readEditDetails(const std::string& path, TextDecoder* decoder,
                     std::map<std::string, EditDetail>* details, std::string* error);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_REPORTS_EDIT_DETAILS_H_

// What is wrong with the edits of a metafile, as the engine sees it: each
// edit set loaded against its layout through the engine's exports, and one
// finding for each thing an edit author has to know about.
#ifndef QUILLARK_CLI_METAFILE_CHECK_H_
#define QUILLARK_CLI_METAFILE_CHECK_H_

#include <string>
#include <vector>

#include "cli/engine_library.h"

namespace quillark_cli {

// One finding, printed as "where: kind: text".  where is "SET/EDIT" for an
// edit and "SET" for the set as a whole; kind is one of "not loaded",
// "message type", "syntax error", "unknown field", "no messages", "not
// checked" and "suppressed"; text is the engine's own text where the engine
// has one.  Only "suppressed" is information: the author meant it.
struct Finding {
  std::string where;
  std::string kind;
  std::string text;
  bool information = false;

  std::string line() const { return where + ": " + kind + ": " + text; }
};

// What to check: the edit sets (every set of the metafile when empty) and
// the layout (when empty, the layouts of each set's agency, or every layout
// when its agency has none).
struct CheckRequest {
  std::string metafilePath;
  std::string layoutTag;
  std::vector<std::string> editSetTags;
};

// Opens the metafile with `engine`, checks what `request` names and closes
// it.  False with *error set when the metafile cannot be opened or its
// catalogue read (then *error is the engine's reason); findings come in set
// order, and within a set in the set's order of edits.
bool checkMetafile(const quillark_host::EngineLibrary& engine, const CheckRequest& request,
                   std::vector<Finding>* findings, std::string* error);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_METAFILE_CHECK_H_

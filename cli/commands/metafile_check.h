// What is wrong with a metafile, as the engine sees it and as its tables
// say: each edit set loaded against its layouts through the engine's
// exports, every diagnostic of each edit's logic from the engine's trace,
// and the faults of the catalogue's structure that the engine passes over
// in silence (duplicate tags, missing edits, empty sets, fields that
// overlap or run past the record).
#ifndef QUILLARK_CLI_COMMANDS_METAFILE_CHECK_H_
#define QUILLARK_CLI_COMMANDS_METAFILE_CHECK_H_

#include <string>
#include <vector>

#include "cli/commands/diagnostics.h"
#include "cli/host/engine_library.h"

namespace quillark_cli {

// What to check: the edit sets (every set of the metafile when empty) and
// the layout (when empty, the layouts of each set's agency, or every layout
// when its agency has none); with dataPath, also the lengths of the data
// file's lines.  format and strict are the command's, for printing.
struct CheckRequest {
  std::string metafilePath;
  std::string layoutTag;
  std::vector<std::string> editSetTags;
  std::string dataPath;
  std::string format = "text";
  bool strict = false;
};

// Opens the metafile with `engine`, checks what `request` names and closes
// it.  Findings come with the layouts' first, then set by set in the order
// of the sets, within a set in the set's order of edits, then the data
// file's.  False with *error set when the check cannot be made: the
// metafile cannot be opened (*error is then the engine's reason alone) or
// its catalogue read, a set or layout named does not exist, the data file
// cannot be read, or --data leaves the layout to use open; *code (when
// given) is then the exit code of the command.
bool checkMetafile(const quillark_host::EngineLibrary& engine, const CheckRequest& request,
                   std::vector<Finding>* findings, std::string* error, int* code = nullptr);

// What check says about one edit of a set loaded against a layout, for
// `quillark run`'s list of the edits that did not run: each finding of the
// edit's logic as check prints it without the file's name (the line
// "SET/EDIT: severity: at column C: text [EE_Edits PKey N]", the logic's
// line with its caret, the notes), one string per finding with "\n" after
// each of its lines.  Empty when the engine finds nothing or cannot be
// asked.  Opens the metafile for the call.
std::vector<std::string> editFindingTexts(const quillark_host::EngineLibrary& engine,
                                          const std::string& metafilePath,
                                          const std::string& setTag,
                                          const std::string& layoutTag,
                                          const std::string& editTag);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_METAFILE_CHECK_H_

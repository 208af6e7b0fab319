// The engine's verdict on one edit against one layout, read from its trace
// (Edit_DebugEdit): every error and warning of the logic with its place and
// notes, as findings.
#ifndef QUILLARK_CLI_COMMANDS_METAFILE_CHECK_TRACE_H_
#define QUILLARK_CLI_COMMANDS_METAFILE_CHECK_TRACE_H_

#include <string>
#include <vector>

#include "cli/commands/diagnostics.h"
#include "cli/commands/metafile_check_catalogue.h"
#include "cli/host/engine_library.h"

namespace quillark_cli {

// Adds the findings of `edit` of set `setTag` against `layout`.  An unknown
// field that the metafile holds in other layouts only is a warning (the
// engine skips the edit on this layout, by design of multi-layout sets);
// one the metafile lacks is an error.  An engine whose trace names only the
// first problem ("Reason: ...") gives that one.
void traceEdit(const quillark_host::EngineLibrary& engine, int handle, const Catalogue& catalogue,
               const std::string& setTag, const SetMember& edit, const LayoutInfo& layout,
               std::vector<Finding>* findings);

// Reads "at column C: rest" or "at line L, column C: rest" at the start of
// text; false when text does not start so.
bool readPlace(const std::string& text, int* line, int* column, std::string* rest);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_METAFILE_CHECK_TRACE_H_

// Turning a metafile written as SQL text into a metafile file: what the tests,
// the tools and integrators use, since only SQL text lives in the repository.
#ifndef ORVEN_SAMPLES_METAFILE_BUILDER_H_
#define ORVEN_SAMPLES_METAFILE_BUILDER_H_

#include <string>

namespace orven_samples {

// Deletes the file at `path` (when there is one), creates an empty SQLite
// database there and runs every statement of `sqlText` in order (the text may
// manage its own transactions).  On failure the half-built file is deleted
// and *error (when given) names the line of the failing statement and
// SQLite's reason, e.g. "line 12: no such table: EE_Edit".  `path` is in the
// engine's encoding (the ANSI code page on Windows).
bool buildMetafile(const std::string& sqlText, const std::string& path,
                   std::string* error);

// CREATE TABLE statements of every catalogue table: prepend them to a text
// that holds only rows.
const std::string& metafileSchemaSql();

// Text of the file orven/samples/<name>.sql as it was when the library was
// built (e.g. embeddedSampleSql("personnel")); empty when there was none.
const std::string& embeddedSampleSql(const std::string& name);

}  // namespace orven_samples

#endif  // ORVEN_SAMPLES_METAFILE_BUILDER_H_

// The command line's arguments: `quillark run` takes every RunORVEN argument
// as an option, `quillark report` every WriteEditsReport argument.
#ifndef QUILLARK_CLI_ARGUMENTS_H_
#define QUILLARK_CLI_ARGUMENTS_H_

#include <string>
#include <vector>

#include "quillark.h"

namespace quillark_cli {

// The report request as options (--report, --summary, --title, --subtitle,
// --format, --select, --lines, --first-error, --last-error,
// --errors-only-summary, --stop-on-clean).  The texts live here; options()
// points into them, so it is valid while this object lives.
struct ReportArguments {
  std::string reportFileName, summaryFileName, title, subtitle;
  bool haveReport = false, haveSummary = false, haveTitle = false,
       haveSubtitle = false;
  int reportFormat = QUILLARK_REPORT_TEXT;
  // "html" or "jsonl": a report the command line writes itself from the
  // error database; empty for the library's own formats.
  std::string hostFormat;
  int reportSelection = QUILLARK_SELECT_BOTH;
  int linesPerPage = 60;
  int firstErrorRecord = 0;
  int lastErrorRecord = -1;
  bool errorsOnlySummary = false;
  bool stopOnCleanRecord = false;

  ReportOptions options() const;
};

struct RunArguments {
  std::string configuration;
  std::string dataFileName;
  std::string metafilePath;
  std::string metafileName;  // the metafile's file name when not given
  std::string layoutTag;
  std::vector<std::string> editSetTags;
  std::vector<int> identifierTags;
  std::vector<int> sortedIdentifierTags;
  int runFlags = 0;
  std::vector<EditOption> editOptions;
  int firstRecord = 0;
  int lastRecord = -1;
  bool lastGiven = false;  // otherwise the last record of the data file
  bool suppressErrorRecords = false;
  int detailedErrorLimit = 0;
  bool quiet = false;  // no progress display
  ReportArguments report;
};

// Parses `quillark run` options (args excludes "run").  False with *error
// set for an unknown option, a missing value or a value that is not what
// the option takes; also when a required option is missing.
bool parseRunArguments(const std::vector<std::string>& args, RunArguments* out,
                       std::string* error);

// Parses `quillark report DATABASE [options]`.
bool parseReportArguments(const std::vector<std::string>& args,
                          std::string* database, ReportArguments* out,
                          std::string* error);

// The number of lines of a data file (a last line without its line feed
// counts), which is what a run over all of it reads.  0 when the file
// cannot be read.
int countRecords(const std::string& dataFileName);

// Text of `quillark --help`.
const char* usageText();

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_ARGUMENTS_H_

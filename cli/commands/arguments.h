// The command line's arguments: `quillark run` takes every RunORVEN argument
// as an option, `quillark report` every WriteEditsReport argument.
#ifndef QUILLARK_CLI_COMMANDS_ARGUMENTS_H_
#define QUILLARK_CLI_COMMANDS_ARGUMENTS_H_

#include <string>
#include <vector>

#include "quillark.h"

namespace CLI {
class App;
}

namespace quillark_cli {

// A report or CSV name that means standard output.
inline bool isStandardOutput(const std::string& name) { return name == "-"; }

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
  // What a run itself is handed: options() without files, titles or a
  // selection.  The command line writes the reports afterwards through
  // WriteEditsReport, which says whether each could be written.
  ReportOptions duringRunOptions() const;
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
  std::vector<std::string> editOptionTexts;  // as given, one per --option
  std::vector<EditOption> editOptions;
  int firstRecord = 0;
  int lastRecord = -1;
  bool lastGiven = false;  // otherwise the last record of the data file
  bool suppressErrorRecords = false;
  int detailedErrorLimit = 0;
  bool quiet = false;  // no progress display
  // The run folder (--run-dir): the run log, the lock and the error
  // database; empty for the current directory.
  std::string runFolder;
  int jobs = 0;  // processes of a parallel run; 0: the command line decides
  ReportArguments report;
};

// Adds the options of `quillark run` (the report options included) to
// `app`, each writing into *a.
void addRunOptions(CLI::App& app, RunArguments* a);

// Adds the report options to `app`, each writing into *r.
void addReportOptions(CLI::App& app, ReportArguments* r);

// What the parser alone cannot do once the options are read: the required
// options, the edit options from their texts, the default metafile name.
// False with *error set (naming the option) when something is missing.
bool completeRunArguments(RunArguments* a, std::string* error);

// Parses `quillark run` options (args excludes "run") as the command line
// does.  False with *error set to the one line the command line prints.
bool parseRunArguments(const std::vector<std::string>& args, RunArguments* out,
                       std::string* error);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_ARGUMENTS_H_

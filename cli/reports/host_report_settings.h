// What `quillark report --format html|jsonl` takes beyond the library's
// report options: the encoding of the stored texts and a metafile to take
// the edits' descriptions and logic from.
#ifndef QUILLARK_CLI_REPORTS_HOST_REPORT_SETTINGS_H_
#define QUILLARK_CLI_REPORTS_HOST_REPORT_SETTINGS_H_

#include <string>

#include "cli/reports/text_encoding.h"

namespace quillark_cli {

struct HostReportSettings {
  TextEncoding encoding = TextEncoding::kAuto;
  // Empty: no metafile (the page then shows no descriptions or logic).
  std::string metafilePath;
};

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_REPORTS_HOST_REPORT_SETTINGS_H_

#include "cli/demo.h"

#include <cstdio>
#include <cstdlib>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "metafile_builder.h"
#include "personnel_data.h"
#include "platform/platform.h"

namespace quillark_cli {

bool parseDemoArguments(const std::vector<std::string>& args, DemoArguments* out,
                        std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (i + 1 >= args.size()) {
      *error = "unknown option or missing value: " + args[i];
      return false;
    }
    const std::string& value = args[i + 1];
    char* end = nullptr;
    if (args[i] == "--records") {
      long v = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || v < 0 || v > 100000000) return *error = "bad --records " + value, false;
      out->records = static_cast<int>(v);
    } else if (args[i] == "--error-rate") {
      double v = std::strtod(value.c_str(), &end);
      if (*end != '\0' || v < 0 || v > 1) return *error = "bad --error-rate " + value, false;
      out->errorRate = v;
    } else if (args[i] == "--dir") {
      out->folder = value;
    } else {
      *error = "unknown option " + args[i];
      return false;
    }
    ++i;
  }
  return true;
}

int demoCommand(quillark_host::QuillarkLibrary& lib, const DemoArguments& d) {
  const char sep = quillark::platform::pathSeparator();
  if (!quillark::platform::createDirectory(d.folder)) {
    std::fprintf(stderr, "quillark: cannot create %s\n", d.folder.c_str());
    return 4;
  }
  const std::string base = d.folder + sep;
  RunArguments a;
  a.configuration = "Quillark demo";
  a.metafilePath = base + "personnel.meta";
  a.metafileName = "personnel.meta";
  a.dataFileName = base + "personnel.dat";
  a.layoutTag = "PERSONNEL";
  a.editSetTags = {"PERS_CORE", "PERS_AUDIT"};
  a.identifierTags = {1, 2, 3};
  a.sortedIdentifierTags = {2, 1};
  a.report.reportFileName = base + "personnel_report.txt";
  a.report.summaryFileName = base + "personnel_summary.txt";
  a.report.title = "Personnel edits";
  a.report.subtitle = "Sample metafile, generated records";
  a.report.haveReport = a.report.haveSummary = a.report.haveTitle =
      a.report.haveSubtitle = true;

  std::string error;
  if (!orven_samples::buildMetafile(orven_samples::personnelMetafileSql(),
                                    a.metafilePath, &error)) {
    std::fprintf(stderr, "quillark: the sample metafile: %s\n", error.c_str());
    return 4;
  }
  orven_samples::PersonnelDataStats stats;
  if (!orven_samples::writePersonnelData(a.dataFileName, d.records, d.errorRate,
                                         20261222u, &stats)) {
    std::fprintf(stderr, "quillark: cannot write %s\n", a.dataFileName.c_str());
    return 4;
  }
  std::printf("Sample metafile: %s\nData file: %s (%d records, %d with a fault)\n",
              a.metafilePath.c_str(), a.dataFileName.c_str(), stats.records,
              stats.faultyRecords);
  int rc = runCommand(lib, a);
  if (rc == 4) return rc;

  // The same failures as a CSV export, from the error database the run left.
  std::string database = quillark::platform::executablePath();
  size_t cut = database.find_last_of("\\/");
  database = (cut == std::string::npos ? std::string() : database.substr(0, cut + 1)) +
             sep + "ORVEN Databases" + sep + "errors.db";
  ReportArguments csv;
  csv.reportFormat = 1;
  csv.reportFileName = base + "personnel_report.csv";
  csv.haveReport = true;
  int csvResult = reportCommand(lib, database, csv);
  std::printf("Error database: %s\nDetailed report: %s\nSummary report: %s\nCSV export: %s\n",
              database.c_str(), a.report.reportFileName.c_str(),
              a.report.summaryFileName.c_str(), csv.reportFileName.c_str());
  return rc != 0 ? rc : csvResult;
}

}  // namespace quillark_cli

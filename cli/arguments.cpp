#include "cli/arguments.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

#include "platform/platform.h"

namespace quillark_cli {

namespace {

// The whole text must be one number that fits an int; on failure *value keeps what it had. An
// empty text is refused first because strtoll would stop at its end at once, which looks the same
// as a complete read of 0.
bool toInt(const std::string& text, int* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  // Base 0 lets the prefix choose the base: "0x80" is 128, "010" is 8 and "10" is 10.
  long long v = std::strtoll(text.c_str(), &end, 0);
  // errno reports a value too big even for long long, *end catches trailing characters as in
  // "12x", and the two bounds keep the cast to int exact.
  if (errno != 0 || *end != '\0' || v < -2147483647LL - 1 || v > 2147483647LL)
    return false;
  *value = static_cast<int>(v);
  return true;
}

// A comma-separated list of ints.
bool toInts(const std::string& text, std::vector<int>* values) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    int v = 0;
    if (!toInt(piece, &v)) return false;
    values->push_back(v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

// An option table: each option either takes a value (its handler returns
// false for a bad one) or is a switch.
struct Option {
  bool takesValue;
  std::function<bool(const std::string&)> apply;
};

bool parseOptions(const std::vector<std::string>& args, size_t first,
                  const std::map<std::string, Option>& table,
                  std::string* error) {
  for (size_t i = first; i < args.size(); ++i) {
    auto it = table.find(args[i]);
    if (it == table.end()) {
      *error = "unknown option " + args[i];
      return false;
    }
    std::string value;
    if (it->second.takesValue) {
      if (i + 1 >= args.size()) {
        *error = args[i] + " needs a value";
        return false;
      }
      value = args[++i];
    }
    if (!it->second.apply(value)) {
      *error = "bad value for " + args[i - (it->second.takesValue ? 1 : 0)] +
               ": " + value;
      return false;
    }
  }
  return true;
}

void addReportOptions(ReportArguments* r, std::map<std::string, Option>* table) {
  auto text = [](std::string* field, bool* have) {
    return Option{true, [field, have](const std::string& v) {
                    *field = v;
                    *have = true;
                    return true;
                  }};
  };
  auto number = [](int* field) {
    return Option{true, [field](const std::string& v) { return toInt(v, field); }};
  };
  auto flag = [](bool* field) {
    return Option{false, [field](const std::string&) {
                    *field = true;
                    return true;
                  }};
  };
  (*table)["--report"] = text(&r->reportFileName, &r->haveReport);
  (*table)["--summary"] = text(&r->summaryFileName, &r->haveSummary);
  (*table)["--title"] = text(&r->title, &r->haveTitle);
  (*table)["--subtitle"] = text(&r->subtitle, &r->haveSubtitle);
  (*table)["--format"] = Option{true, [r](const std::string& v) {
    r->hostFormat.clear();
    if (v == "text") r->reportFormat = QUILLARK_REPORT_TEXT;
    else if (v == "csv") r->reportFormat = QUILLARK_REPORT_CSV;
    else if (v == "html" || v == "jsonl") r->hostFormat = v;
    else return false;
    return true;
  }};
  (*table)["--select"] = Option{true, [r](const std::string& v) {
    if (v == "detailed") r->reportSelection = QUILLARK_SELECT_DETAILED;
    else if (v == "summary") r->reportSelection = QUILLARK_SELECT_SUMMARY;
    else if (v == "both") r->reportSelection = QUILLARK_SELECT_BOTH;
    else if (v == "none") r->reportSelection = 3;
    else return false;
    return true;
  }};
  (*table)["--lines"] = number(&r->linesPerPage);
  (*table)["--first-error"] = number(&r->firstErrorRecord);
  (*table)["--last-error"] = number(&r->lastErrorRecord);
  (*table)["--errors-only-summary"] = flag(&r->errorsOnlySummary);
  (*table)["--stop-on-clean"] = flag(&r->stopOnCleanRecord);
}

}  // namespace

// The name and title pointers borrow this object's strings, so the result must not be used after
// the object is gone or those strings change. Null means the option was not given, which differs
// from one given as an empty text.
ReportOptions ReportArguments::options() const {
  ReportOptions o = {};
  o.reportFileName = haveReport ? reportFileName.c_str() : nullptr;
  o.summaryFileName = haveSummary ? summaryFileName.c_str() : nullptr;
  o.title = haveTitle ? title.c_str() : nullptr;
  o.subtitle = haveSubtitle ? subtitle.c_str() : nullptr;
  o.reportFormat = reportFormat;
  o.reportSelection = reportSelection;
  o.linesPerPage = linesPerPage;
  o.firstErrorRecord = firstErrorRecord;
  o.lastErrorRecord = lastErrorRecord;
  o.errorsOnlySummary = errorsOnlySummary ? 1 : 0;
  o.stopOnCleanRecord = stopOnCleanRecord ? 1 : 0;
  return o;
}

bool parseRunArguments(const std::vector<std::string>& args, RunArguments* out,
                       std::string* error) {
  RunArguments& a = *out;
  auto text = [](std::string* field) {
    return Option{true, [field](const std::string& v) {
                    *field = v;
                    return true;
                  }};
  };
  auto number = [](int* field) {
    return Option{true, [field](const std::string& v) { return toInt(v, field); }};
  };
  std::map<std::string, Option> table = {
      {"--config", text(&a.configuration)},
      {"--data", text(&a.dataFileName)},
      {"--metafile", text(&a.metafilePath)},
      {"--metafile-name", text(&a.metafileName)},
      {"--layout", text(&a.layoutTag)},
      {"--editset", Option{true, [&a](const std::string& v) {
         a.editSetTags.push_back(v);
         return !v.empty();
       }}},
      {"--id", Option{true, [&a](const std::string& v) { return toInts(v, &a.identifierTags); }}},
      {"--sort", Option{true, [&a](const std::string& v) { return toInts(v, &a.sortedIdentifierTags); }}},
      {"--flags", number(&a.runFlags)},
      {"--option", Option{true, [&a](const std::string& v) {
         std::vector<int> words;
         if (!toInts(v, &words) || words.empty() || words.size() > 6) return false;
         words.resize(6, 0);
         a.editOptions.push_back({words[0], words[1], words[2], words[3], words[4], words[5]});
         return true;
       }}},
      {"--first", number(&a.firstRecord)},
      {"--last", Option{true, [&a](const std::string& v) {
         a.lastGiven = true;
         return toInt(v, &a.lastRecord);
       }}},
      {"--suppress-error-records", Option{false, [&a](const std::string&) {
         a.suppressErrorRecords = true;
         return true;
       }}},
      {"--detail-limit", number(&a.detailedErrorLimit)},
      {"--quiet", Option{false, [&a](const std::string&) {
         a.quiet = true;
         return true;
       }}},
  };
  addReportOptions(&a.report, &table);
  if (!parseOptions(args, 0, table, error)) return false;
  for (const auto& required : {std::make_pair(&a.dataFileName, "--data"),
                               std::make_pair(&a.metafilePath, "--metafile"),
                               std::make_pair(&a.layoutTag, "--layout")}) {
    if (required.first->empty()) {
      *error = std::string("missing ") + required.second;
      return false;
    }
  }
  if (!a.report.hostFormat.empty()) {
    *error = "--format " + a.report.hostFormat + " is written by quillark report from the error database";
    return false;
  }
  if (a.metafileName.empty()) {
    size_t cut = a.metafilePath.find_last_of("\\/");
    a.metafileName = cut == std::string::npos ? a.metafilePath : a.metafilePath.substr(cut + 1);
  }
  return true;
}

bool parseReportArguments(const std::vector<std::string>& args,
                          std::string* database, ReportArguments* out,
                          std::string* error) {
  if (args.empty() || args[0].rfind("--", 0) == 0) {
    *error = "missing the error database";
    return false;
  }
  *database = args[0];
  std::map<std::string, Option> table;
  addReportOptions(out, &table);
  return parseOptions(args, 1, table, error);
}

int countRecords(const std::string& dataFileName) {
  std::FILE* file = std::fopen(dataFileName.c_str(), "rb");
  if (file == nullptr) return 0;
  long long lines = 0;
  int last = '\n';
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    for (size_t i = 0; i < n; ++i)
      if (buffer[i] == '\n') ++lines;
    last = buffer[n - 1];
  }
  std::fclose(file);
  if (last != '\n') ++lines;  // a last line without its line feed
  return lines > 2147483647LL ? 2147483647 : static_cast<int>(lines);
}

const char* usageText() {
  return
      "usage: quillark run --metafile PATH --layout TAG --data FILE [options]\n"
      "       quillark report ERROR_DATABASE [report options]\n"
      "       quillark demo [--records N] [--error-rate R] [--dir FOLDER]\n"
      "\n"
      "run options:\n"
      "  --editset TAG          an edit set to run (repeat for several, in order)\n"
      "  --id N[,N...]          identifier field numbers (repeatable)\n"
      "  --sort N[,N...]        sort field numbers, among the identifiers\n"
      "  --flags N              run flags: 0x01 skip edits with empty fields,\n"
      "                         0x02 skip multi-field edits after a single-field\n"
      "                         failure, 0x80 suppress warnings\n"
      "  --option V1[,V2..V6]   an edit option for the engine (repeatable)\n"
      "  --first N, --last N    zero-based range of records (default: all)\n"
      "  --suppress-error-records   store no error-record rows\n"
      "  --detail-limit N       stop storing failures in detail after N errors\n"
      "  --config TEXT, --metafile-name NAME   stored in the run information\n"
      "  --quiet                no progress display\n"
      "report options:\n"
      "  --report FILE, --summary FILE, --title TEXT, --subtitle TEXT\n"
      "  --format text|csv|html|jsonl, --select detailed|summary|both|none,\n"
      "  --lines N (html and jsonl: quillark report only; --report - for\n"
      "  standard output)\n"
      "  --first-error N, --last-error N, --errors-only-summary, --stop-on-clean\n"
      "\n"
      "exit codes: 0 done without problems; 1 done or halted with problems;\n"
      "2 halted; 3 stopped after a record without errors; 4 the run failed or\n"
      "the library could not start; 5 reports could not be written; 64 usage.\n";
}

}  // namespace quillark_cli

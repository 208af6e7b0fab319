#include "cli/commands/arguments.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdlib>
#include <map>

#include "cli/commands/command_line.h"

namespace quillark_cli {

namespace {

bool toInt(const std::string& text, int* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || v < -2147483647LL - 1 || v > 2147483647LL)
    return false;
  *value = static_cast<int>(v);
  return true;
}

// A comma-separated list of ints.
bool toInts(const std::string& text, std::vector<int>* values) {
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    int v = 0;
    if (!toInt(text.substr(start, comma == std::string::npos ? std::string::npos
                                                              : comma - start),
               &v))
      return false;
    values->push_back(v);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// An edit option: one to six words, the rest 0.
bool toEditOption(const std::string& text, EditOption* option) {
  std::vector<int> words;
  if (!toInts(text, &words) || words.size() > 6) return false;
  words.resize(6, 0);
  *option = {words[0], words[1], words[2], words[3], words[4], words[5]};
  return true;
}

// Checks that a text is what `parse` accepts, so that a bad value is a
// usage error naming its option while the command line is read.
template <typename Parse>
CLI::Validator accepted(const std::string& what, Parse parse) {
  return CLI::Validator(
      [what, parse](std::string& text) {
        return parse(text) ? std::string() : "'" + text + "' is not " + what;
      },
      "");
}

// An option that takes one of a few words, each standing for a number.
void choice(CLI::App& app, const char* name, int* field, const char* help,
            const std::vector<std::pair<std::string, int>>& words) {
  std::string names;
  for (const auto& w : words) names += (names.empty() ? "" : "|") + w.first;
  auto find = [words](const std::string& text, int* value) {
    for (const auto& w : words)
      if (w.first == text) return *value = w.second, true;
    return false;
  };
  std::string shown = names;
  for (size_t bar; (bar = shown.find('|')) != std::string::npos;) shown.replace(bar, 1, ", ");
  app.add_option_function<std::string>(name, [field, find](const std::string& t) { find(t, field); }, help)
      ->option_text(names)
      ->check(accepted("one of " + shown, [find](const std::string& t) {
        int v;
        return find(t, &v);
      }));
}

// A number option that must be at least `least`: a text that reads as a
// smaller number is refused naming the bound; any other text is left to
// the option's own conversion, which names what it could not read.
CLI::Validator atLeast(long long least, const std::string& what) {
  return CLI::Validator(
      [least, what](std::string& text) {
        int v = 0;
        if (toInt(text, &v) && v < least)
          return "'" + text + "' is not " + what + " (" + std::to_string(least) + " or more)";
        return std::string();
      },
      "");
}

}  // namespace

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

ReportOptions ReportArguments::duringRunOptions() const {
  ReportOptions o = options();
  o.reportFileName = o.summaryFileName = o.title = o.subtitle = nullptr;
  o.reportFormat = QUILLARK_REPORT_TEXT;
  o.reportSelection = QUILLARK_SELECT_NONE;
  return o;
}

void addReportOptions(CLI::App& app, ReportArguments* r) {
  auto text = [&app](const char* name, const char* shown, std::string* field, bool* have,
                     const char* help) {
    app.add_option_function<std::string>(
           name, [field, have](const std::string& v) { *field = v, *have = true; }, help)
        ->option_text(shown);
  };
  text("--report", "FILE", &r->reportFileName, &r->haveReport,
       "the detailed report, or the CSV file\n('-': standard output)");
  text("--summary", "FILE", &r->summaryFileName, &r->haveSummary,
       "the summary report ('-': standard output)");
  text("--title", "TEXT", &r->title, &r->haveTitle, "heading of every detailed report page");
  text("--subtitle", "TEXT", &r->subtitle, &r->haveSubtitle, "second heading line");
  // html and jsonl are not the library's: the command line writes them from
  // the error database itself.
  const auto format = [r](const std::string& t) {
    if (t != "text" && t != "csv" && t != "html" && t != "jsonl") return false;
    r->hostFormat = t == "html" || t == "jsonl" ? t : std::string();
    r->reportFormat = t == "csv" ? QUILLARK_REPORT_CSV : QUILLARK_REPORT_TEXT;
    return true;
  };
  app.add_option_function<std::string>(
         "--format", [format](const std::string& t) { format(t); },
         "text (the default), csv, or html or jsonl (quillark report only)")
      ->option_text("text|csv|html|jsonl")
      ->check(accepted("one of text, csv, html, jsonl", [](const std::string& t) {
        return t == "text" || t == "csv" || t == "html" || t == "jsonl";
      }));
  choice(app, "--select", &r->reportSelection, "the text reports to write (default both)",
         {{"detailed", QUILLARK_SELECT_DETAILED}, {"summary", QUILLARK_SELECT_SUMMARY},
          {"both", QUILLARK_SELECT_BOTH}, {"none", QUILLARK_SELECT_NONE}});
  app.add_option("--lines", r->linesPerPage, "lines per page of the detailed report (60)")
      ->option_text("N")
      ->check(atLeast(1, "a number of lines"));
  app.add_option("--first-error", r->firstErrorRecord, "error records passed over first")->option_text("N");
  app.add_option("--last-error", r->lastErrorRecord, "last error record written, from 0")->option_text("N");
  app.add_flag("--errors-only-summary", r->errorsOnlySummary,
               "the summary lists only the edits that failed or\nwere skipped");
  app.add_flag("--stop-on-clean", r->stopOnCleanRecord,
               "stop the run after a record without errors");
}

void addRunOptions(CLI::App& app, RunArguments* a) {
  app.add_option("--metafile", a->metafilePath, "the metafile (required)")->option_text("PATH");
  app.add_option("--layout", a->layoutTag, "the record layout's tag (required)")->option_text("TAG");
  app.add_option("--data", a->dataFileName, "the data file (required; - reads standard\ninput)")
      ->option_text("FILE");
  app.add_option("--run-dir", a->runFolder,
                 "the folder of the run log, the lock and\n'ORVEN Databases/errors.db' (the current\ndirectory)")
      ->option_text("DIR");
  app.add_option("--editset", a->editSetTags,
                 "an edit set to run (at least one; repeat for several,\nin order)")
      ->option_text("TAG")->check(CLI::Validator([](std::string& t) {
        return t.empty() ? std::string("an edit set tag is not empty") : std::string();
      }, ""));
  app.add_option("--id", a->identifierTags, "identifier field numbers (repeatable)")
      ->option_text("N[,N...]")->delimiter(',');
  app.add_option("--sort", a->sortedIdentifierTags, "sort field numbers, among the identifiers")
      ->option_text("N[,N...]")->delimiter(',');
  app.add_option("--flags", a->runFlags,
                 "run flags: 0x01 skip edits with empty fields,\n"
                 "0x02 skip multi-field edits after a single-field\n"
                 "failure, 0x80 suppress warnings")->option_text("N");
  app.add_option("--option", a->editOptionTexts, "an edit option for the engine (repeatable)")
      ->option_text("V1[,V2..V6]")
      ->check(accepted("one to six numbers V1[,V2..V6]", [](const std::string& t) {
        EditOption o;
        return toEditOption(t, &o);
      }));
  app.add_option("--first", a->firstRecord, "first record, from 0 (default 0)")
      ->option_text("N")
      ->check(atLeast(0, "a record number"));
  app.add_option_function<int>("--last", [a](int v) { a->lastRecord = v, a->lastGiven = true; },
                               "last record, from 0 (default: the file's last; one\n"
                               "past the file's end is cut back to it, saying so)")
      ->option_text("N")
      ->check(atLeast(0, "a record number"));
  app.add_flag("--suppress-error-records", a->suppressErrorRecords, "store no error-record rows");
  app.add_option("--detail-limit", a->detailedErrorLimit,
                 "stop storing failures in detail after N errors")->option_text("N");
  app.add_option("--config", a->configuration, "stored in the run information")->option_text("TEXT");
  app.add_option("--metafile-name", a->metafileName,
                 "stored in the run information (default: the\nmetafile's file name)")
      ->option_text("NAME");
  app.add_flag("--quiet,-q", a->quiet, "no progress display");
  app.add_option("--jobs,-j", a->jobs,
                 "processes that share the run (default: one per core\n"
                 "for files of 100,000 records or more, else 1);\n"
                 "--stop-on-clean, --errors-only-summary, --first,\n"
                 "--last and --data - run as one job")
      ->option_text("N")->check(CLI::Range(1, 1024));
  addReportOptions(app, &a->report);
}

bool completeRunArguments(RunArguments* a, std::string* error) {
  if (!a->report.hostFormat.empty()) {
    *error = "--format " + a->report.hostFormat +
             " is written by quillark report from the error database";
    return false;
  }
  for (const auto& required : {std::make_pair(&a->metafilePath, "--metafile"),
                               std::make_pair(&a->layoutTag, "--layout"),
                               std::make_pair(&a->dataFileName, "--data")}) {
    if (required.first->empty()) {
      *error = std::string(required.second) + " is required";
      return false;
    }
  }
  if (a->lastGiven && a->firstRecord > a->lastRecord) {
    *error = "--first " + std::to_string(a->firstRecord) + " is after --last " +
             std::to_string(a->lastRecord) + ": the range holds no record";
    return false;
  }
  a->editOptions.clear();
  for (const std::string& text : a->editOptionTexts) {
    EditOption option;
    toEditOption(text, &option);  // checked while parsing
    a->editOptions.push_back(option);
  }
  if (a->metafileName.empty()) {
    size_t cut = a->metafilePath.find_last_of("\\/");
    a->metafileName = cut == std::string::npos ? a->metafilePath : a->metafilePath.substr(cut + 1);
  }
  return true;
}

bool parseRunArguments(const std::vector<std::string>& args, RunArguments* out,
                       std::string* error) {
  return parseCommandArguments(
      "run", [out](CLI::App& run) { addRunOptions(run, out); }, args, error,
      [out](std::string* why) { return completeRunArguments(out, why); });
}

}  // namespace quillark_cli

#include "cli/commands/check_command.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "cli/commands/exit_codes.h"
#include "cli/host/engine_library.h"

namespace quillark_cli {

namespace {

const char* const kCheckDescription =
    "Loads every edit set of a metafile (or those named) against its layouts, as a\n"
    "run would, and reports what is wrong as a compiler does: FILE: SET/EDIT:\n"
    "severity: text, the logic's line with a caret, then notes.  Also checks the\n"
    "metafile's structure (tags, missing edits, empty sets, layout fields) and,\n"
    "with --data, the lengths of a data file's lines.";

void addCheckOptions(CLI::App& app, CheckRequest* request) {
  app.add_option("metafile", request->metafilePath, "the metafile")
      ->required()
      ->option_text("METAFILE");
  app.add_option("--layout", request->layoutTag,
                 "the layout to check against (default: those of the set's agency)")
      ->option_text("TAG");
  app.add_option("--editset", request->editSetTags, "an edit set to check (repeatable; default all)")
      ->option_text("TAG")
      ->allow_extra_args(false);
  app.add_option("--data", request->dataPath,
                 "also check that every line of this data file is a record's length")
      ->option_text("FILE");
  app.add_option("--format", request->format,
                 "text (the default) or json: one JSON object a line per finding")
      ->option_text("text|json")
      ->check(CLI::Validator(
          [](std::string& t) {
            return t == "text" || t == "json" ? std::string()
                                              : "'" + t + "' is not one of text, json";
          },
          "", ""));
  app.add_flag("--strict", request->strict, "warnings fail the check too (exit 1)");
}

}  // namespace

Command defineCheckCommand(CLI::App& program) {
  auto request = std::make_shared<CheckRequest>();
  CLI::App* app = program.add_subcommand("check", kCheckDescription);
  addCheckOptions(*app, request.get());
  app->footer("Exit status: 0 no errors (warnings and notes allowed); 1 errors, or warnings\n"
              "with --strict; 5 the engine, the metafile or the data file could not be read,\n"
              "or a set or layout named does not exist; 64 the command line was not understood.");
  return {app, [request]() { return checkCommand(*request); }};
}

bool parseCheckArguments(const std::vector<std::string>& args, CheckRequest* out,
                         std::string* error) {
  return parseCommandArguments(
      "check", [out](CLI::App& check) { addCheckOptions(check, out); }, args, error);
}

std::string metafileRefusedLine(const std::string& reason) {
  return "Could not initialize metafile. The engine says: " + reason;
}

std::vector<std::string> explainedMessages(const std::vector<std::string>& messages,
                                           const std::string& metafilePath) {
  std::vector<std::string> out;
  for (const std::string& message : messages) {
    if (message != "Could not initialize metafile.") {
      out.push_back(message);
      continue;
    }
    quillark_host::EngineLibrary engine;
    const std::string reason = quillark_host::metafileRefusal(engine, metafilePath);
    out.push_back(reason.empty() ? message : metafileRefusedLine(reason));
  }
  return out;
}

int checkCommand(const CheckRequest& request) {
  quillark_host::EngineLibrary engine;
  if (!engine.complete()) {
    std::fprintf(stderr, "quillark: cannot load %s\n", quillark::platform::kEngineLibraryFile);
    return kFailed;
  }
  // A metafile the engine refuses is said as a run says it.
  const std::string refusal = quillark_host::metafileRefusal(engine, request.metafilePath);
  if (!refusal.empty()) {
    std::fprintf(stderr, "quillark: %s\n", metafileRefusedLine(refusal).c_str());
    return kFailed;
  }
  std::vector<Finding> findings;
  std::string error;
  int code = kFailed;
  if (!quillark_cli::checkMetafile(engine, request, &findings, &error, &code)) {
    std::fprintf(stderr, "quillark: %s\n", error.c_str());
    return code;
  }
  int errors = 0, warnings = 0, notes = 0;
  const bool json = request.format == "json";
  for (const Finding& finding : findings) {
    const std::string text = json ? findingJson(request.metafilePath, finding) + "\n"
                                  : findingText(request.metafilePath, finding);
    std::fwrite(text.data(), 1, text.size(), stdout);
    ++(finding.severity == Severity::Error     ? errors
       : finding.severity == Severity::Warning ? warnings
                                               : notes);
  }
  if (!json) std::printf("%s\n", countLine(errors, warnings, notes).c_str());
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return kFailed;
  return errors > 0 || (request.strict && warnings > 0) ? kRecordsFailed : kPassed;
}

}  // namespace quillark_cli

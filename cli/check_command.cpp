#include "cli/check_command.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "cli/engine_library.h"
#include "cli/exit_codes.h"

namespace quillark_cli {

namespace {

const char* const kCheckDescription =
    "Loads every edit set of a metafile (or those named) against its layout, as a\n"
    "run would, and prints one line per finding, SET/EDIT: kind: text, with the\n"
    "engine's own text.  Kinds: not loaded, message type, syntax error, unknown\n"
    "field, no messages, not checked, and suppressed (information only).";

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
}

}  // namespace

Command defineCheckCommand(CLI::App& program) {
  auto request = std::make_shared<CheckRequest>();
  CLI::App* app = program.add_subcommand("check", kCheckDescription);
  addCheckOptions(*app, request.get());
  app->footer("Exit status: 0 nothing but information; 1 findings; 5 the engine or the\n"
              "metafile could not be opened; 64 the command line was not understood.");
  return {app, [request]() { return checkCommand(*request); }};
}

bool parseCheckArguments(const std::vector<std::string>& args, CheckRequest* out,
                         std::string* error) {
  CLI::App program("", "quillark");
  program.allow_windows_style_options(false);
  CLI::App* check = program.add_subcommand("check", "");
  addCheckOptions(*check, out);
  // The subcommand's name goes in front so that the arguments reach its options and a usage error
  // points to `quillark check --help`.
  std::vector<std::string> all = {"check"};
  all.insert(all.end(), args.begin(), args.end());
  return parseCommandLine(program, all, error);
}

std::string metafileRefusedLine(const std::string& reason) {
  return "Could not initialize metafile. The engine says: " + reason;
}

std::vector<std::string> explainedMessages(const std::vector<std::string>& messages,
                                           const std::string& metafilePath) {
  std::vector<std::string> out;
  for (const std::string& message : messages) {
    // The match is on the exact text, so a message that differs at all passes through unchanged.
    // The result keeps the order and number of the messages.
    if (message != "Could not initialize metafile.") {
      out.push_back(message);
      continue;
    }
    // The engine is loaded only when a refusal has to be explained. An empty reason leaves the
    // library's message as it was.
    quillark_host::EngineLibrary engine;
    const std::string reason = quillark_host::metafileRefusal(engine, metafilePath);
    out.push_back(reason.empty() ? message : metafileRefusedLine(reason));
  }
  return out;
}

int checkCommand(const CheckRequest& request) {
  quillark_host::EngineLibrary engine;
  if (!engine.complete()) {
    std::fprintf(stderr, "quillark: cannot load " ORVEN_LIBRARY_NAME "\n");
    return kFailed;
  }
  std::vector<Finding> findings;
  std::string error;
  if (!quillark_cli::checkMetafile(engine, request, &findings, &error)) {
    std::fprintf(stderr, "quillark: %s\n", metafileRefusedLine(error).c_str());
    return kFailed;
  }
  bool problems = false;
  for (const Finding& finding : findings) {
    std::printf("%s\n", finding.line().c_str());
    problems = problems || !finding.information;
  }
  return std::fflush(stdout) == 0 ? (problems ? kRecordsFailed : kPassed) : kFailed;
}

}  // namespace quillark_cli

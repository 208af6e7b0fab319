#include "cli/check_command.h"

#include <cstdio>

#include "cli/engine_library.h"
#include "cli/exit_codes.h"

namespace quillark_cli {

namespace {

// Takes the value of `name` at args[*i], as "--name=VALUE" or "--name VALUE".
// False when args[*i] is not that option; *error is set when it is but has
// no value.
bool optionValue(const std::vector<std::string>& args, size_t* i, const std::string& name,
                 std::string* value, std::string* error) {
  const std::string& arg = args[*i];
  if (arg.compare(0, name.size() + 1, name + "=") == 0) {
    *value = arg.substr(name.size() + 1);
  } else if (arg == name) {
    if (*i + 1 >= args.size()) {
      *error = name + " needs a value";
      return true;
    }
    *value = args[++*i];
  } else {
    return false;
  }
  if (value->empty()) *error = name + " needs a value";
  return true;
}

}  // namespace

bool parseCheckArguments(const std::vector<std::string>& args, CheckRequest* out,
                         std::string* error) {
  error->clear();
  for (size_t i = 0; i < args.size() && error->empty(); ++i) {
    std::string value;
    if (optionValue(args, &i, "--layout", &value, error)) {
      out->layoutTag = value;
    } else if (optionValue(args, &i, "--editset", &value, error)) {
      out->editSetTags.push_back(value);
    } else if (args[i].compare(0, 1, "-") == 0 || !out->metafilePath.empty()) {
      *error = "unknown argument " + args[i];
    } else {
      out->metafilePath = args[i];
    }
  }
  if (error->empty() && out->metafilePath.empty()) *error = "missing the metafile";
  return error->empty();
}

const char* checkUsageText() {
  return "usage: quillark check METAFILE [--layout TAG] [--editset TAG ...]\n"
         "\n"
         "Loads every edit set of METAFILE (or those named) against its layout\n"
         "(the layouts of the set's agency, or TAG) and prints one line per\n"
         "finding, SET/EDIT: kind: text, with the engine's own text.  Kinds:\n"
         "not loaded, message type, syntax error, unknown field, no messages,\n"
         "not checked, and suppressed (information only).\n"
         "\n"
         "exit codes: 0 nothing but information; 1 findings; 4 the engine or\n"
         "the metafile could not be opened; 64 usage.\n";
}

std::string metafileRefusedLine(const std::string& reason) {
  return "Could not initialize metafile. The engine says: " + reason;
}

std::string explainedMessage(const std::string& message, const std::string& metafilePath) {
  if (message != "Could not initialize metafile.") return message;
  quillark_host::EngineLibrary engine;
  const std::string reason = quillark_host::metafileRefusal(engine, metafilePath);
  return reason.empty() ? message : metafileRefusedLine(reason);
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
  return std::fflush(stdout) == 0 ? (problems ? kProblems : kDone) : kFailed;
}

}  // namespace quillark_cli

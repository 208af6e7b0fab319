// What ChildProcess shares on every system.
#include "platform/child_process.h"

namespace quillark {
namespace platform {

namespace {

// One argument as the Windows runtime reads it back: quoted when it holds a
// blank, a tab or a quote (or is empty); inside the quotes each quote is
// escaped, and backslashes are doubled where they come before a quote.
std::string quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos)
    return argument;
  std::string text = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') backslashes = backslashes * 2 + 1;
    text.append(backslashes, '\\');
    backslashes = 0;
    text += c;
  }
  text.append(backslashes * 2, '\\');
  return text + "\"";
}

}  // namespace

std::string windowsCommandLine(const std::string& program,
                               const std::vector<std::string>& arguments) {
  std::string line = quoted(program);
  for (const std::string& argument : arguments) line += " " + quoted(argument);
  return line;
}

ChildProcess::~ChildProcess() {
  if (!running()) return;
  closeInput();
  int code = 0;
  while (!wait(1000, &code)) {
  }
}

}  // namespace platform
}  // namespace quillark

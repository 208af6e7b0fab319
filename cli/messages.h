// The messages the command line prints on standard error, each once: the
// library repeats a message for every record it concerns, and thousands of
// equal lines hide the one that differs.
#ifndef QUILLARK_CLI_MESSAGES_H_
#define QUILLARK_CLI_MESSAGES_H_

#include <string>
#include <vector>

namespace quillark_cli {

// The lines for `messages`: each distinct text once, in the order first
// met, as "quillark: TEXT", followed by " (N times)" when it came N > 1
// times.
std::vector<std::string> groupedMessages(const std::vector<std::string>& messages);

// Prints groupedMessages(messages) on standard error.
void printMessages(const std::vector<std::string>& messages);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_MESSAGES_H_

// The messages the command line prints on standard error, each once: the
// library repeats a message for every record it concerns, and thousands of
// equal lines hide the one that differs.
#ifndef QUILLARK_CLI_TERMINAL_MESSAGES_H_
#define QUILLARK_CLI_TERMINAL_MESSAGES_H_

#include <map>
#include <string>
#include <vector>

namespace quillark_cli {

// How often each text came, where a fuller count than the message list's is
// known: the library keeps a text in its list only its first 100 times and
// counts every time in the error database (runproblems).
using ExactCounts = std::map<std::string, long long>;

// The lines for `messages`: each distinct text once, in the order first
// met, as "quillark: TEXT", followed by " (N times)" when it came N > 1
// times; N is the larger of the list's count and `exact`'s.
std::vector<std::string> groupedMessages(const std::vector<std::string>& messages,
                                         const ExactCounts& exact = ExactCounts());

// Prints groupedMessages(messages, exact) on standard error.
void printMessages(const std::vector<std::string>& messages,
                   const ExactCounts& exact = ExactCounts());

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_TERMINAL_MESSAGES_H_

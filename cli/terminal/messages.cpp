#include "cli/terminal/messages.h"

#include <cstdio>
#include <map>

namespace quillark_cli {

std::vector<std::string> groupedMessages(const std::vector<std::string>& messages,
                                         const ExactCounts& exact) {
  std::vector<std::string> order;
  std::map<std::string, long long> counts;
  for (const std::string& text : messages)
    if (counts[text]++ == 0) order.push_back(text);
  std::vector<std::string> lines;
  for (const std::string& text : order) {
    std::string line = "quillark: " + text;
    long long n = counts[text];
    const auto known = exact.find(text);
    if (known != exact.end() && known->second > n) n = known->second;
    if (n > 1) line += " (" + std::to_string(n) + " times)";
    lines.push_back(line);
  }
  return lines;
}

void printMessages(const std::vector<std::string>& messages, const ExactCounts& exact) {
  for (const std::string& line : groupedMessages(messages, exact))
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace quillark_cli

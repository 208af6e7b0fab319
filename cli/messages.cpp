#include "cli/messages.h"

#include <cstdio>
#include <map>

namespace quillark_cli {

std::vector<std::string> groupedMessages(const std::vector<std::string>& messages) {
  std::vector<std::string> order;
  std::map<std::string, int> counts;
  for (const std::string& text : messages)
    if (counts[text]++ == 0) order.push_back(text);
  std::vector<std::string> lines;
  for (const std::string& text : order) {
    std::string line = "quillark: " + text;
    int n = counts[text];
    if (n > 1) line += " (" + std::to_string(n) + " times)";
    lines.push_back(line);
  }
  return lines;
}

void printMessages(const std::vector<std::string>& messages) {
  for (const std::string& line : groupedMessages(messages))
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace quillark_cli

#include "cli/commands/input_guard.h"

#include <cstdio>

#include "platform/platform.h"

namespace platform = quillark::platform;

namespace quillark_cli {

namespace {

bool isSeparator(char c) { return c == '/' || (platform::kWindows && c == '\\'); }

// The folder part of a path ("." for a bare name) and the name after it.
void split(const std::string& path, std::string* folder, std::string* name) {
  size_t cut = path.size();
  while (cut > 0 && !isSeparator(path[cut - 1])) --cut;
  *name = path.substr(cut);
  if (cut == 0) {
    *folder = ".";
    return;
  }
  *folder = path.substr(0, cut);
  // "/" and "C:\" keep their separator: without it they name another folder.
  while (folder->size() > 1 && isSeparator(folder->back()) &&
         !(platform::kWindows && folder->size() == 3 && (*folder)[1] == ':'))
    folder->pop_back();
}

bool sameName(const std::string& a, const std::string& b) {
  if (!platform::kWindows) return a == b;
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool exists(const std::string& path) {
  std::uint64_t size = 0;
  return platform::fileSize(path.c_str(), &size);
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (platform::isSameFile(a.c_str(), b.c_str())) return true;
  if (exists(a) || exists(b)) return false;
  std::string folderA, nameA, folderB, nameB;
  split(a, &folderA, &nameA);
  split(b, &folderB, &nameB);
  return !nameA.empty() && sameName(nameA, nameB) &&
         platform::isSameFile(folderA.c_str(), folderB.c_str());
}

std::string outputOverInput(const std::vector<NamedFile>& outputs,
                            const std::vector<NamedFile>& inputs) {
  for (const NamedFile& output : outputs)
    for (const NamedFile& input : inputs)
      if (sameFile(output.path, input.path))
        return output.what + " " + output.path + " would overwrite " + input.what + " " +
               input.path;
  return "";
}

}  // namespace quillark_cli

// A report must never replace a file the run reads or keeps: the data file,
// the metafile, the run log or an error database.  Paths are compared as
// files, not as texts, so that "./x", "dir/../x" or a link to x all name x.
#ifndef QUILLARK_CLI_COMMANDS_INPUT_GUARD_H_
#define QUILLARK_CLI_COMMANDS_INPUT_GUARD_H_

#include <string>
#include <vector>

namespace quillark_cli {

// A file with what it is, as a message names it ("--summary", "the
// metafile").
struct NamedFile {
  std::string what;
  std::string path;
};

// True when `a` and `b` name the same file: the same file where both exist;
// where neither exists yet, the same name in the same existing folder (the
// name compared without regard to case on Windows).
bool sameFile(const std::string& a, const std::string& b);

// The usage error for the first of `outputs` that names one of `inputs`
// ("--summary p.meta would overwrite the metafile dir/p.meta"), or "" when
// none does.
std::string outputOverInput(const std::vector<NamedFile>& outputs,
                            const std::vector<NamedFile>& inputs);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_INPUT_GUARD_H_

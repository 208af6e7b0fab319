#include "cli/commands/run_preflight.h"

#include <algorithm>
#include <set>

#include "cli/commands/check_command.h"
#include "platform/system_reason.h"

namespace quillark_cli {

namespace {

using quillark_host::EngineLibrary;

std::string joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& text : texts) all += (all.empty() ? "" : "; ") + text;
  return all.empty() ? std::string("the engine gives no reason") : all;
}

void addOnce(std::vector<std::string>* lines, const std::string& line) {
  if (std::find(lines->begin(), lines->end(), line) == lines->end()) lines->push_back(line);
}

// The metafile open for the life of the object.
class MetafileHandle {
 public:
  MetafileHandle(const EngineLibrary& engine, const std::string& path) : engine_(engine) {
    reason_ = quillark_host::openMetafile(engine, path, &handle_);
  }
  ~MetafileHandle() {
    if (handle_ >= 0) engine_.Edit_Exit(handle_);
  }
  MetafileHandle(const MetafileHandle&) = delete;
  MetafileHandle& operator=(const MetafileHandle&) = delete;
  int handle() const { return handle_; }
  const std::string& reason() const { return reason_; }

 private:
  const EngineLibrary& engine_;
  int handle_ = -1;
  std::string reason_;
};

// The edit tag of a finding.
std::string editOf(const Finding& finding) { return finding.edit; }

}  // namespace

bool editDoesNotRun(const Finding& finding) {
  return finding.kind == "syntax error" || finding.kind == "unknown field";
}

RunPreflight preflightRun(const EngineLibrary& engine, const std::string& metafilePath,
                          const std::string& layoutTag,
                          const std::vector<std::string>& editSetTags) {
  RunPreflight out;
  if (!engine.complete()) {
    // Why, as the system says it (or what the engine lacks).
    std::string reason = quillark::platform::loadRefusal(quillark::platform::kEngineLibraryFile);
    for (const std::string& name : engine.missing())
      reason += (reason.empty() ? "it lacks " : ", ") + name;
    out.refusals.push_back(std::string("cannot load ") + quillark::platform::kEngineLibraryFile +
                           (reason.empty() ? "" : ": " + reason));
    return out;
  }
  {
    MetafileHandle metafile(engine, metafilePath);
    if (metafile.handle() < 0) {
      out.refusals.push_back(metafileRefusedLine(metafile.reason()));
      return out;
    }
    if (editSetTags.empty()) {
      out.refusals.push_back(
          "no edit set named (--editset TAG): the run would check nothing; "
          "'quillark check METAFILE' lists the metafile's edit sets");
      return out;
    }
    // A reason shared by every set (a layout that does not exist) is said
    // once, about the layout.
    std::vector<std::pair<std::string, std::string>> failed;  // set, reason
    for (const std::string& tag : editSetTags) {
      engine.Edit_UnloadEditSet(metafile.handle(), tag.c_str(), layoutTag.c_str());
      if (engine.Edit_LoadEditSet(metafile.handle(), tag.c_str(), layoutTag.c_str()) != 0) {
        failed.push_back({tag, joined(engine.errors(metafile.handle()))});
        continue;
      }
      engine.Edit_UnloadEditSet(metafile.handle(), tag.c_str(), layoutTag.c_str());
    }
    const bool shared =
        failed.size() == editSetTags.size() && failed.size() > 1 &&
        std::all_of(failed.begin(), failed.end(),
                    [&](const auto& f) { return f.second == failed.front().second; });
    if (shared) {
      out.refusals.push_back("no edit set can be loaded for layout " + layoutTag + ": " +
                             failed.front().second);
      return out;
    }
    for (const auto& f : failed)
      addOnce(&out.refusals, "edit set " + f.first + " cannot be loaded for layout " +
                                 layoutTag + ": " + f.second);
    if (!out.refusals.empty()) return out;
  }
  CheckRequest request;
  request.metafilePath = metafilePath;
  request.layoutTag = layoutTag;
  request.editSetTags = editSetTags;
  // A set named twice is run twice but checked once.
  std::vector<std::string> once;
  for (const std::string& tag : editSetTags)
    if (std::find(once.begin(), once.end(), tag) == once.end()) once.push_back(tag);
  request.editSetTags = once;
  std::vector<Finding> findings;
  std::string error;
  if (!checkMetafile(engine, request, &findings, &error)) {
    out.refusals.push_back(metafileRefusedLine(error));
    return out;
  }
  std::set<std::string> edits;
  for (const Finding& finding : findings) {
    if (finding.kind == "not checked") out.notChecked.push_back(finding);
    if (!editDoesNotRun(finding)) continue;
    out.editsNotRun.push_back(finding);
    edits.insert(editOf(finding));
  }
  out.editsNotRunCount = static_cast<int>(edits.size());
  return out;
}

}  // namespace quillark_cli

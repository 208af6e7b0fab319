#include "cli/commands/metafile_check.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "cli/commands/check_data_lines.h"
#include "cli/commands/exit_codes.h"
#include "cli/commands/metafile_check_catalogue.h"
#include "cli/commands/metafile_check_trace.h"

namespace quillark_cli {

namespace {

using quillark_host::EngineLibrary;

// The metafile open for the life of the object.
class OpenMetafile {
 public:
  OpenMetafile(const EngineLibrary& engine, const std::string& path, std::string* error)
      : engine_(engine) {
    *error = quillark_host::openMetafile(engine, path, &handle_);
  }
  ~OpenMetafile() {
    if (handle_ >= 0) engine_.Edit_Exit(handle_);
  }
  OpenMetafile(const OpenMetafile&) = delete;
  OpenMetafile& operator=(const OpenMetafile&) = delete;
  int handle() const { return handle_; }

 private:
  const EngineLibrary& engine_;
  int handle_ = -1;
};

std::string pivotKey(int setKey, const std::string& seq) {
  return "EditSetPKey " + std::to_string(setKey) + ", Seq " + (seq.empty() ? "NULL" : seq);
}

Finding setFinding(Severity severity, const char* kind, const SetInfo& set, std::string text) {
  Finding f;
  f.severity = severity;
  f.kind = kind;
  f.set = set.tag;
  f.text = std::move(text);
  f.table = "EE_EditSets";
  f.key = "PKey " + std::to_string(set.key);
  return f;
}

// The texts of a refused load that name one of the set's edits ("Edit TAG:
// ..."), by tag; false when some text is about the set as a whole.
bool editRefusals(const std::vector<std::string>& texts, const std::vector<SetMember>& edits,
                  std::map<std::string, std::vector<std::string>>* byEdit) {
  for (const std::string& text : texts) {
    const auto edit = std::find_if(edits.begin(), edits.end(), [&](const SetMember& e) {
      return e.exists && text.compare(0, e.tag.size() + 7, "Edit " + e.tag + ": ") == 0;
    });
    if (edit == edits.end()) return false;
    (*byEdit)[edit->tag].push_back(text.substr(edit->tag.size() + 7));
  }
  return true;
}

// The members of the set that the trace can speak for, and a finding for
// each that it cannot: a missing edit, a tag the set holds twice, a tag
// that an earlier edit of the metafile has.
std::vector<SetMember> traceableMembers(const Catalogue& catalogue, const SetInfo& set,
                                        const std::vector<SetMember>& members,
                                        std::vector<Finding>* findings) {
  std::vector<SetMember> traceable;
  std::map<std::string, std::string> seqOfTag;
  for (const SetMember& m : members) {
    Finding f;
    f.severity = Severity::Error;
    f.kind = "structure";
    f.set = set.tag;
    f.table = "EE_EditSetEditsPivot";
    f.key = pivotKey(set.key, m.seq);
    if (!m.exists) {
      f.text = "the set lists edit PKey " + m.editKey + ", which EE_Edits lacks";
      findings->push_back(std::move(f));
      continue;
    }
    f.edit = m.tag;
    const auto seen = seqOfTag.find(m.tag);
    if (seen != seqOfTag.end()) {
      f.text = "the set holds edit " + m.tag + " twice (also at Seq " + seen->second + ")";
      f.notes.push_back({0, 0, "failures of the two cannot be told apart"});
      findings->push_back(std::move(f));
      continue;
    }
    seqOfTag.emplace(m.tag, m.seq);
    const auto first = catalogue.firstEditKeyByTag.find(m.tag);
    if (first != catalogue.firstEditKeyByTag.end() && first->second != m.editKey) {
      f.text = "EE_Edits PKey " + m.editKey + " has the tag of PKey " + first->second +
               ": the engine's own look-ups by tag find only the first";
      f.table = "EE_Edits";
      f.key = "PKey " + m.editKey;
      findings->push_back(std::move(f));
      continue;
    }
    traceable.push_back(m);
  }
  return traceable;
}

void checkAgainstLayout(const EngineLibrary& engine, int handle, const Catalogue& catalogue,
                        const SetInfo& set, const std::vector<SetMember>& edits,
                        const LayoutInfo& layout, bool showLayout,
                        std::vector<Finding>* findings) {
  std::map<std::string, std::vector<std::string>> refusals;
  const size_t first = findings->size();
  if (engine.Edit_LoadEditSet(handle, set.tag.c_str(), layout.tag.c_str()) != 0) {
    const std::vector<std::string> texts = engine.errors();
    if (texts.empty() || !editRefusals(texts, edits, &refusals)) {
      findings->push_back(
          setFinding(Severity::Error, "not loaded", set,
                     "the engine does not load the set: " + engineReason(engine)));
      findings->back().layout = layout.tag;
      findings->back().showLayout = showLayout;
      return;
    }
  } else if (engine.Edit_UnloadEditSet(handle, set.tag.c_str(), layout.tag.c_str()) != 0) {
    findings->push_back(setFinding(Severity::Error, "not checked", set,
                                   "the engine could not unload the set: " + engineReason(engine)));
  }
  for (const SetMember& edit : edits) {
    std::vector<std::string> badKeys;
    if (!refusals[edit.tag].empty()) badKeys = badMessageKeys(engine, handle, edit.editKey);
    for (size_t i = 0; i < refusals[edit.tag].size(); ++i) {
      Finding f;
      f.severity = Severity::Error;
      f.kind = "message type";
      f.set = set.tag;
      f.edit = edit.tag;
      f.text = refusals[edit.tag][i];
      f.notes.push_back({0, 0, "the engine refuses the whole set for it"});
      f.table = "EE_EditMessages";
      if (badKeys.size() == refusals[edit.tag].size()) f.key = "PKey " + badKeys[i];
      findings->push_back(std::move(f));
    }
    traceEdit(engine, handle, catalogue, set.tag, edit, layout, findings);
    if (edit.messages == 0) {
      Finding f;
      f.severity = Severity::Note;
      f.kind = "no messages";
      f.set = set.tag;
      f.edit = edit.tag;
      f.text = "the edit has no messages: a failure reports \"" + edit.name + " failed\"";
      f.table = "EE_EditMessages";
      f.key = "EditPKey " + edit.editKey;
      findings->push_back(std::move(f));
    }
    if (edit.suppressed) {
      Finding f;
      f.severity = Severity::Note;
      f.kind = "suppressed";
      f.set = set.tag;
      f.edit = edit.tag;
      f.text = "suppressed: listed in the set, never run";
      f.table = "EE_EditSetEditsPivot";
      f.key = pivotKey(set.key, edit.seq);
      findings->push_back(std::move(f));
    }
  }
  for (size_t i = first; i < findings->size(); ++i) {
    (*findings)[i].layout = layout.tag;
    (*findings)[i].showLayout = showLayout;
  }
}

// The layouts a set is checked against.
std::vector<const LayoutInfo*> layoutsOf(const Catalogue& catalogue, const SetInfo& set,
                                         const LayoutInfo* named) {
  std::vector<const LayoutInfo*> layouts;
  if (named != nullptr) return {named};
  std::set<std::string> tags;
  for (const LayoutInfo& l : catalogue.layouts)
    if (l.agency == set.agency && tags.insert(l.tag).second) layouts.push_back(&l);
  if (layouts.empty())
    for (const LayoutInfo& l : catalogue.layouts)
      if (tags.insert(l.tag).second) layouts.push_back(&l);
  return layouts;
}

const SetInfo* findSet(const Catalogue& catalogue, const std::string& tag) {
  for (const SetInfo& s : catalogue.sets)
    if (s.tag == tag) return &s;
  return nullptr;
}

const LayoutInfo* findLayout(const Catalogue& catalogue, const std::string& tag) {
  for (const LayoutInfo& l : catalogue.layouts)
    if (l.tag == tag) return &l;
  return nullptr;
}

bool refuse(const std::string& text, int exitCode, std::string* error, int* code) {
  *error = text;
  if (code != nullptr) *code = exitCode;
  return false;
}

}  // namespace

bool checkMetafile(const EngineLibrary& engine, const CheckRequest& request,
                   std::vector<Finding>* findings, std::string* error, int* code) {
  findings->clear();
  if (code != nullptr) *code = kFailed;
  OpenMetafile metafile(engine, request.metafilePath, error);
  if (metafile.handle() < 0) return refuse(*error, kFailed, error, code);
  const int handle = metafile.handle();
  Catalogue catalogue;
  if (!readCatalogue(engine, handle, &catalogue, error))
    return refuse("cannot read the catalogue of " + request.metafilePath + ": " + *error, kFailed,
                  error, code);

  std::vector<const SetInfo*> sets;
  for (const std::string& tag : request.editSetTags) {
    const SetInfo* set = findSet(catalogue, tag);
    if (set == nullptr) return refuse("Unknown edit set " + tag, kFailed, error, code);
    sets.push_back(set);
  }
  if (request.editSetTags.empty()) {
    std::set<std::string> tags;
    for (const SetInfo& s : catalogue.sets)
      if (tags.insert(s.tag).second) sets.push_back(&s);
  }
  const LayoutInfo* named = nullptr;
  if (!request.layoutTag.empty() &&
      (named = findLayout(catalogue, request.layoutTag)) == nullptr)
    return refuse("Unknown layout " + request.layoutTag, kFailed, error, code);

  // Every layout a set is checked against, each once, in the metafile's order.
  std::vector<std::vector<const LayoutInfo*>> layoutsOfSet;
  std::set<const LayoutInfo*> used;
  if (named != nullptr) used.insert(named);
  for (const SetInfo* set : sets) {
    layoutsOfSet.push_back(layoutsOf(catalogue, *set, named));
    used.insert(layoutsOfSet.back().begin(), layoutsOfSet.back().end());
  }
  const LayoutInfo* dataLayout = named;
  if (!request.dataPath.empty() && dataLayout == nullptr) {
    if (used.size() != 1)
      return refuse("--data needs --layout TAG: the sets are checked against " +
                        std::to_string(used.size()) + " layouts",
                    kUsage, error, code);
    dataLayout = *used.begin();
  }

  checkCatalogueTags(catalogue, findings);
  for (const LayoutInfo& layout : catalogue.layouts)
    if (used.count(&layout) != 0) checkLayoutFields(layout, findings);

  for (size_t i = 0; i < sets.size(); ++i) {
    const SetInfo& set = *sets[i];
    std::vector<SetMember> members;
    if (!readSetMembers(engine, handle, set, &members, error)) {
      findings->push_back(setFinding(Severity::Error, "not checked", set,
                                     "the check could not read the set: " + *error));
      error->clear();
      continue;
    }
    if (members.empty()) {
      findings->push_back(setFinding(Severity::Warning, "structure", set, "the set holds no edit"));
      continue;
    }
    const std::vector<SetMember> edits = traceableMembers(catalogue, set, members, findings);
    if (layoutsOfSet[i].empty()) {
      Finding f = setFinding(Severity::Error, "structure", set,
                             "the metafile has no layout to check it against");
      f.table = "EE_Layouts";
      f.key.clear();
      findings->push_back(std::move(f));
      continue;
    }
    for (const LayoutInfo* layout : layoutsOfSet[i])
      checkAgainstLayout(engine, handle, catalogue, set, edits, *layout,
                         layoutsOfSet[i].size() > 1, findings);
  }
  if (!request.dataPath.empty() &&
      !checkDataLines(request.dataPath, dataLayout->recordLength, dataLayout->tag, findings,
                      error))
    return refuse(*error, kFailed, error, code);
  return true;
}

std::vector<std::string> editFindingTexts(const EngineLibrary& engine,
                                          const std::string& metafilePath,
                                          const std::string& setTag,
                                          const std::string& layoutTag,
                                          const std::string& editTag) {
  std::string error;
  OpenMetafile metafile(engine, metafilePath, &error);
  Catalogue catalogue;
  if (metafile.handle() < 0 || !readCatalogue(engine, metafile.handle(), &catalogue, &error))
    return {};
  const SetInfo* set = findSet(catalogue, setTag);
  const LayoutInfo* layout = findLayout(catalogue, layoutTag);
  std::vector<SetMember> members;
  if (set == nullptr || layout == nullptr ||
      !readSetMembers(engine, metafile.handle(), *set, &members, &error))
    return {};
  std::vector<std::string> texts;
  for (const SetMember& member : members) {
    if (!member.exists || member.tag != editTag) continue;
    std::vector<Finding> findings;
    traceEdit(engine, metafile.handle(), catalogue, setTag, member, *layout, &findings);
    for (const Finding& f : findings) texts.push_back(findingText("", f));
    break;
  }
  return texts;
}

}  // namespace quillark_cli

/*
 * Turns edit definitions into runnable form and lays out a set for running. Compile the edits
 * first: prepareRunOrder picks them by their compiled state and field count. Call it again after
 * changing the edits, because the run order holds positions in set->edits and the tag index holds
 * views of their strings.
 */
#include "runtime_compile.h"

namespace orven {

namespace {

char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

int findFieldIndex(const Layout& layout, std::string_view name) {
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    if (equalsIgnoringCase(layout.fields[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

// Clears the earlier outcome first, so compiling again leaves no old fields or message behind.
// fields is filled only when the status is Ok.
void compileEdit(const Layout& layout, LoadedEdit* edit) {
  edit->program = EditLogic();
  edit->compileMessage.clear();
  edit->fields.clear();
  edit->defaultMessage = edit->def.name + " failed";
  edit->status = edit->program.compile(
      edit->def.logic,
      [&layout](std::string_view name) { return findFieldIndex(layout, name); },
      &edit->compileMessage);
  edit->counters.syntaxError = edit->status == EditLogic::Status::SyntaxError;
  edit->counters.skipped = edit->status == EditLogic::Status::UnknownField;
  if (edit->status == EditLogic::Status::Ok) {
    edit->fields = edit->program.fieldsUsed();
  }
}

void prepareRunOrder(LoadedSet* set) {
  set->runOrder.clear();
  // Single-field edits go first so that their failures are already marked when runEdits decides
  // whether to skip a multi-field one. If edit 0 is multi-field and edits 1 and 2 are
  // single-field, the order is 1, 2, 0.
  for (int pass = 0; pass < 2; ++pass) {
    const bool multi = pass == 1;
    for (size_t i = 0; i < set->edits.size(); ++i) {
      const LoadedEdit& edit = set->edits[i];
      if (edit.runnable() && edit.multiField() == multi)
        set->runOrder.push_back(static_cast<int>(i));
    }
  }
  // The index views the tags in place: rebuilt whenever an edit changes.
  set->editsByTag.clear();
  for (size_t i = 0; i < set->edits.size(); ++i)
    set->editsByTag.emplace(set->edits[i].def.tag, static_cast<int>(i));
  const size_t fieldCount = set->layout.fields.size();
  set->views.assign(fieldCount, std::string_view());
  // Forces viewFields to refill the views just blanked, even if the record buffer has not moved.
  set->viewsOf = nullptr;
  set->facts.resize(fieldCount);
  set->failed.assign(fieldCount, 0);
}

}  // namespace orven

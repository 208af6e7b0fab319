/*
 * Answers which fields an edit uses and what they held in the last record. findLoadedEdit returns
 * the edit with its owning set, and reportDetails needs that same pair, because edit->fields are
 * indexes into the owner's layout. The values come from the record kept in the runtime, whichever
 * set it was run for.
 */
#include "runtime_details.h"

#include "runtime_record.h"

namespace orven {

namespace {

// The index stores positions in set.edits, so the returned pointer lasts only while that vector is
// unchanged.
const LoadedEdit* findIn(const LoadedSet& set, const char* tag) {
  const auto it = set.editsByTag.find(std::string_view(tag));
  return it == set.editsByTag.end() ? nullptr : &set.edits[static_cast<size_t>(it->second)];
}

}  // namespace

const LoadedEdit* findLoadedEdit(const EditRuntime& runtime, const char* tag,
                                 const LoadedSet** owner) {
  // When several sets hold the tag, the set last run wins over load order.
  if (runtime.lastSet != nullptr) {
    if (const LoadedEdit* edit = findIn(*runtime.lastSet, tag)) {
      *owner = runtime.lastSet;
      return edit;
    }
  }
  for (const auto& set : runtime.sets) {
    if (const LoadedEdit* edit = findIn(*set, tag)) {
      *owner = set.get();
      return edit;
    }
  }
  return nullptr;
}

RunStatus reportDetails(EditRuntime* runtime, const LoadedSet* set,
                        const LoadedEdit* edit, void* context,
                        OrvenDetailCallback onDetail) {
  if (onDetail == nullptr) return RunStatus::Done;
  BusyScope busy(runtime);
  int fieldIndex = 0;
  for (int index : edit->fields) {
    const FieldDef& field = set->layout.fields[index];
    // A nested call from inside the callback reuses the scratch buffer, so
    // fill it afresh for every field.
    lastFieldValue(*runtime, field, &runtime->scratch);
    onDetail(context, ++fieldIndex, field.start, field.number, field.length,
             field.title().c_str(), field.name.c_str(), field.start,
             field.dataType.c_str(), runtime->scratch.c_str());
    // Checked after each callback, the last included, so no further field is reported once the
    // handle is closed.
    if (runtime->closed) return RunStatus::Closed;
  }
  return RunStatus::Done;
}

}  // namespace orven

/*
 * Runs one record through a set's compiled edits and reports the failures. The record is loaded
 * and viewed first, then edits are evaluated in runOrder, which prepareRunOrder must have built.
 * Failures of single-field edits leave marks in set->failed that can make later multi-field edits
 * skip. Callbacks run in the middle of this loop and may close the handle, so closed is tested
 * after reporting.
 */
#include "runtime_run.h"

#include <algorithm>

#include "runtime_record.h"

namespace orven {

namespace {

// Matches the whole type: "E" counts as an error, "EX" does not.
bool isType(const char* type, char code) {
  return type[0] == code && type[1] == '\0';
}

// True when the run flags skip `edit` on the current record of `set`.
bool skippedByFlags(const EditRuntime& runtime, LoadedSet& set, const LoadedEdit& edit,
                    int flags) {
  // A single blank field is enough to skip the edit, unless its number is in neverSkip. That list
  // must be sorted for binary_search.
  if (flags & ORVEN_SKIP_EMPTY_FIELD_EDITS) {
    for (int index : edit.fields) {
      if (set.facts.blank(static_cast<size_t>(index), set.views[index]) &&
          !std::binary_search(runtime.neverSkip.begin(), runtime.neverSkip.end(),
                              set.layout.fields[index].number))
        return true;
    }
  }
  if ((flags & ORVEN_SKIP_MULTI_FIELD_AFTER_SINGLE_FAILURE) && edit.multiField()) {
    for (int index : edit.fields) {
      if (set.failed[index]) return true;
    }
  }
  return false;
}

}  // namespace

RunStatus runEdits(EditRuntime* runtime, LoadedSet* set, const char* record,
                   int flags, int* errorCount, void* context,
                   OrvenFailureCallback onFailure) {
  BusyScope busy(runtime);
  // Options changed by a callback apply from the next record on.
  const EffectiveOptions options = runtime->options;
  const bool suppressWarnings = (flags & ORVEN_SUPPRESS_WARNINGS) != 0;

  // Loading may move the buffer, so it must precede viewFields. lastSet and hasRecord are set
  // before any callback, which lets a callback ask for the details of the failing edit.
  loadRecord(record, static_cast<size_t>(set->layout.span), &runtime->record);
  runtime->hasRecord = true;
  runtime->lastSet = set;
  viewFields(runtime->record, set);
  set->facts.nextRecord();
  // Marks belong to one record; stale ones would skip multi-field edits wrongly.
  std::fill(set->failed.begin(), set->failed.end(), 0);

  int editsWithErrors = 0;
  for (int index : set->runOrder) {
    LoadedEdit& edit = set->edits[index];
    if (skippedByFlags(*runtime, *set, edit, flags)) {
      ++edit.counters.skips;
      continue;
    }
    if (edit.program.evaluate(set->views.data(), &set->facts, options.eval)) continue;
    // Logic that names no field has nothing to mark.
    if (!edit.multiField() && !edit.fields.empty()) set->failed[edit.fields[0]] = 1;

    int reported = 0;
    int errors = 0;
    int warnings = 0;
    // Counts even without a callback, so the totals do not depend on onFailure.
    const auto report = [&](const char* type, const char* text) {
      ++reported;
      if (isType(type, 'E')) ++errors;
      if (isType(type, 'W')) ++warnings;
      if (onFailure != nullptr) {
        onFailure(context, edit.def.tag.c_str(), edit.def.name.c_str(),
                  edit.def.qualifier.c_str(), type, text);
      }
    };
    if (edit.def.messages.empty()) {
      report("E", edit.defaultMessage.c_str());
    } else {
      for (const EditMessage& message : edit.def.messages) {
        // Only reported messages use up the limit. With limit 1 and messages W, E, suppressing
        // warnings reports the E; otherwise the W is reported and the E is cut, so the edit does
        // not count as an error.
        if (options.messageLimit > 0 && reported >= options.messageLimit) break;
        if (suppressWarnings && isType(message.type.c_str(), 'W')) continue;
        report(message.type.c_str(), message.text.c_str());
        if (runtime->closed) break;
      }
    }
    // On a close, the edit in progress still counts in *errorCount if it reported an error, but
    // its message counters are not updated.
    if (runtime->closed) {
      *errorCount = editsWithErrors + (errors > 0);
      return RunStatus::Closed;
    }
    edit.counters.errorMessages += errors;
    edit.counters.warningMessages += warnings;
    // Edits are counted here, not messages: E, E, W adds 2 to errorMessages but 1 to errors and to
    // the returned count.
    if (errors > 0) {
      ++edit.counters.errors;
      ++editsWithErrors;
    }
    if (warnings > 0) ++edit.counters.warns;
  }
  *errorCount = editsWithErrors;
  return RunStatus::Done;
}

}  // namespace orven

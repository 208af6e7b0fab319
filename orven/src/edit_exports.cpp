// The exports of the edit runtime: edit sets, runs, summaries, options and
// the views of an edit's fields.  Each checks its arguments, finds the
// session and hands the work to the runtime_* files; no exception leaves.
#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "orven50.h"
#include "runtime_compile.h"
#include "runtime_debug.h"
#include "runtime_details.h"
#include "runtime_metafile.h"
#include "runtime_options.h"
#include "runtime_record.h"
#include "runtime_run.h"
#include "runtime_state.h"
#include "runtime_summary.h"
#include "session.h"

using namespace orven;

namespace {

// Runs body, turning any exception into a failure of `function`.
template <typename Body>
int guarded(const char* function, Body body) {
  // The exports have C linkage and their callers need not be C++, so an exception has to end here.
  // Only types derived from std::exception carry a text that can be passed on.
  try {
    return body();
  } catch (const std::exception& e) {
    return fail(std::string(function) + " failed: " + e.what());
  } catch (...) {
    return fail(std::string(function) + " failed unexpectedly");
  }
}

// what is a noun phrase that completes the sentence: "a record" gives "Edit_RunEdits needs a
// record".
int missingArgument(const char* function, const char* what) {
  return fail(std::string(function) + " needs " + what);
}

// Calls that would free what a callback's caller is walking wait until the
// callback has returned.
int refusedInsideCallback(const char* function, int handle) {
  return fail(std::string(function) + " cannot run on metafile handle " +
              std::to_string(handle) + " from inside one of its callbacks");
}

// Takes just the number, because the session behind the handle may no longer exist when this is
// called.
int closedByCallback(int handle) {
  return fail("Metafile handle " + std::to_string(handle) +
              " was closed by a callback");
}

// A message of another type would be reported by a run that no counter and
// no report knows how to count, so a set holding one does not load.  Every
// such message is named, so that one load tells the author all of them.
std::vector<std::string> badMessageTypes(const std::vector<EditSetMember>& members) {
  std::vector<std::string> texts;
  for (const EditSetMember& member : members) {
    for (const EditMessage& message : member.edit.messages) {
      // The comparison is exact, so a lower-case "e" or an empty type is reported as bad.
      if (message.type == "E" || message.type == "W" || message.type == "M") continue;
      texts.push_back("Edit " + member.edit.tag + ": message type '" + message.type +
                      "' is not E, W or M: " + message.text);
    }
  }
  return texts;
}

int notLoaded(const char* setTag, const char* layoutTag) {
  return fail(std::string("Edit set ") + setTag + " is not loaded for layout " +
              layoutTag);
}

}  // namespace

// Builds the new set completely on the side and puts it in place at the end. A layout or edit set
// that cannot be read, or a bad message type, therefore leaves an already loaded version in use.
extern "C" int ORVEN_CALL Edit_LoadEditSet(int handle, const char* editSetTag,
                                           const char* layoutTag) {
  ORVEN_ENTER("Edit_LoadEditSet");
  return guarded("Edit_LoadEditSet", [&] {
    Session* session = findSession(handle);
    if (session == nullptr) return -1;
    if (editSetTag == nullptr) return missingArgument("Edit_LoadEditSet", "an edit set tag");
    if (layoutTag == nullptr) return missingArgument("Edit_LoadEditSet", "a layout tag");
    EditRuntime& runtime = runtimeOf(session);
    // Replacing a set frees the old one, which may be the very set that the outer call is walking.
    if (runtime.busy > 0) return refusedInsideCallback("Edit_LoadEditSet", handle);

    std::string error;
    auto set = std::make_unique<LoadedSet>();
    std::vector<EditSetMember> members;
    // The edit set is read only if the layout was, so error holds the text of the first step that
    // failed.
    if (!readLayout(session->db, layoutTag, &set->layout, &error) ||
        !readEditSet(session->db, editSetTag, &members, &error))
      return fail(error);
    const std::vector<std::string> badTypes = badMessageTypes(members);
    // The texts go over in one call, because each fail() replaces the texts that were pending
    // before it.
    if (!badTypes.empty()) return failAll(badTypes);
    set->setTag = editSetTag;
    // Sized once before the loop, so the edits are not moved in memory while they are being filled
    // and compiled.
    set->edits.resize(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
      LoadedEdit& edit = set->edits[i];
      // Only the edit part of the member is moved away; its suppressed flag is still valid for the
      // next line.
      edit.def = std::move(members[i].edit);
      edit.counters.suppressed = members[i].suppressed ? 1 : 0;
      // No result is tested here. The outcome of compiling is kept in the edit's status, so one
      // edit with bad logic does not stop the set from loading.
      compileEdit(set->layout, &edit);
    }
    // Comes after the loop, when all edits are compiled; Edit_RecompileEditLogic keeps the same
    // sequence.
    prepareRunOrder(set.get());
    // Room for the set's records up front, so that runs start allocation-free.
    runtime.record.reserve(static_cast<size_t>(set->layout.span) + 2);

    for (auto& loaded : runtime.sets) {
      // A set is identified by its tag together with its layout's tag. Loading A for L1 and then A
      // for L2 gives two sets; loading A for L1 again replaces the first one at its place in the
      // list.
      if (loaded->setTag == editSetTag && loaded->layout.tag == layoutTag) {
        // Has to happen before the assignment below, which frees the old set and would leave
        // lastSet pointing at freed memory.
        if (runtime.lastSet == loaded.get()) runtime.lastSet = nullptr;
        // The old set's counters go with it, so a reload starts counting afresh.
        loaded = std::move(set);
        return 0;
      }
    }
    runtime.sets.push_back(std::move(set));
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_UnloadEditSet(int handle, const char* editSetTag,
                                             const char* layoutTag) {
  ORVEN_ENTER("Edit_UnloadEditSet");
  return guarded("Edit_UnloadEditSet", [&] {
    Session* session = findSession(handle);
    if (session == nullptr) return -1;
    if (editSetTag == nullptr) return missingArgument("Edit_UnloadEditSet", "an edit set tag");
    if (layoutTag == nullptr) return missingArgument("Edit_UnloadEditSet", "a layout tag");
    EditRuntime& runtime = runtimeOf(session);
    LoadedSet* set = findLoadedSet(runtime, editSetTag, layoutTag);
    // Unloading a set that is not loaded counts as success, even from inside a callback, because
    // there is nothing to free.
    if (set == nullptr) return 0;
    if (runtime.busy > 0) return refusedInsideCallback("Edit_UnloadEditSet", handle);
    // Cleared before the erase for the same reason as in Edit_LoadEditSet: lastSet does not own
    // the set it points to.
    if (runtime.lastSet == set) runtime.lastSet = nullptr;
    // Matches by address and not by tags, so exactly the set found above is removed.
    runtime.sets.erase(std::find_if(runtime.sets.begin(), runtime.sets.end(),
                                    [set](const auto& p) { return p.get() == set; }));
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_NeverSkipEmptyField(int handle, int fieldNumber,
                                                   int neverSkip) {
  ORVEN_ENTER("Edit_NeverSkipEmptyField");
  return guarded("Edit_NeverSkipEmptyField", [&] {
    Session* session = findSession(handle);
    if (session == nullptr) return -1;
    bool exists = false;
    std::string error;
    // A failed query and a field number that does not exist are separate failures, each with its
    // own text.
    if (!fieldNumberExists(session->db, fieldNumber, &exists, &error)) return fail(error);
    if (!exists) return fail("No field has field number " + std::to_string(fieldNumber));
    std::vector<int>& fields = runtimeOf(session).neverSkip;
    // The list is kept sorted and without duplicates, which the binary search relies on. With 3
    // and 7 in the list and 5 asked for, at points to 7 and present is false, so inserting there
    // gives 3, 5, 7.
    auto at = std::lower_bound(fields.begin(), fields.end(), fieldNumber);
    const bool present = at != fields.end() && *at == fieldNumber;
    // Repeating a setting changes nothing. The insert makes at invalid, but the erase below needs
    // neverSkip to be 0 and so cannot run after it.
    if (neverSkip != 0 && !present) fields.insert(at, fieldNumber);
    if (neverSkip == 0 && present) fields.erase(at);
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_SetEditOptions(int handle, int value1, int value2,
                                              int value3, int value4, int value5,
                                              int value6) {
  ORVEN_ENTER("Edit_SetEditOptions");
  return guarded("Edit_SetEditOptions", [&] {
    Session* session = findSession(handle);
    if (session == nullptr) return -1;
    std::string error;
    // The six values go over as one set, so a single answer accepts or refuses them together.
    if (!setEditOption(&runtimeOf(session),
                       {value1, value2, value3, value4, value5, value6}, &error))
      return fail(error);
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_GetEditOptions(int handle, int index, int* values,
                                              int valueCount) {
  ORVEN_ENTER("Edit_GetEditOptions");
  return guarded("Edit_GetEditOptions", [&] {
    Session* session = findSession(handle);
    if (session == nullptr) return -1;
    const EditRuntime& runtime = runtimeOf(session);
    // With 2 option sets the valid indexes are 0 and 1; index 2 gives "No edit option set at index
    // 2 (2 set)".
    if (index < 0 || static_cast<size_t>(index) >= runtime.optionSets.size())
      return fail("No edit option set at index " + std::to_string(index) + " (" +
                  std::to_string(runtime.optionSets.size()) + " set)");
    // A null buffer is accepted when valueCount is 0, in which case nothing is copied. Refusing
    // negative counts here keeps the cast below from turning one into a huge size.
    if (valueCount < 0 || (values == nullptr && valueCount > 0))
      return missingArgument("Edit_GetEditOptions", "a buffer for the option values");
    const OptionValues& set = runtime.optionSets[static_cast<size_t>(index)];
    // Copies no more than the smaller of the two sizes. A shorter buffer gets the first values,
    // and the tail of a longer one is left untouched.
    std::copy_n(set.begin(), std::min<size_t>(static_cast<size_t>(valueCount), set.size()),
                values);
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_ClearEditOptions(int handle) {
  ORVEN_ENTER("Edit_ClearEditOptions");
  return guarded("Edit_ClearEditOptions", [&] {
    Session* session = findSession(handle);
    if (session == nullptr) return -1;
    clearEditOptions(&runtimeOf(session));
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_RunEdits(int handle, const char* editSetTag,
                                        const char* layoutTag, const char* record,
                                        int runFlags, int* errorCount, void* context,
                                        OrvenFailureCallback onFailure) {
  ORVEN_ENTER("Edit_RunEdits");
  return guarded("Edit_RunEdits", [&] {
    Session* session = findSession(handle);
    if (session == nullptr) return -1;
    if (editSetTag == nullptr) return missingArgument("Edit_RunEdits", "an edit set tag");
    if (layoutTag == nullptr) return missingArgument("Edit_RunEdits", "a layout tag");
    if (record == nullptr) return missingArgument("Edit_RunEdits", "a record");
    if (errorCount == nullptr)
      return missingArgument("Edit_RunEdits", "somewhere to store the error count");
    EditRuntime& runtime = runtimeOf(session);
    // Looked up before the busy test, so a callback that names a set which is not loaded is told
    // that and not that the call is refused.
    LoadedSet* set = findLoadedSet(runtime, editSetTag, layoutTag);
    if (set == nullptr) return notLoaded(editSetTag, layoutTag);
    // A nested run would overwrite the record the outer run is evaluating.
    if (runtime.busy > 0) return refusedInsideCallback("Edit_RunEdits", handle);
    // After Closed, session, runtime and set may all be gone. Only the handle number is used from
    // there on, and code added after the run must keep to that.
    if (runEdits(&runtime, set, record, runFlags, errorCount, context, onFailure) ==
        RunStatus::Closed)
      return closedByCallback(handle);
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_GetRunEditsSummary(
    int handle, const char* editSetTag, const char* layoutTag, int flag, int* errors,
    int* warnings, int* skips, int* errorMessages, int* warningMessages, void* context,
    OrvenSummaryCallback onSummary) {
  ORVEN_ENTER("Edit_GetRunEditsSummary");
  return guarded("Edit_GetRunEditsSummary", [&] {
    Session* session = findSession(handle);
    if (session == nullptr) return -1;
    if (editSetTag == nullptr) return missingArgument("Edit_GetRunEditsSummary", "an edit set tag");
    if (layoutTag == nullptr) return missingArgument("Edit_GetRunEditsSummary", "a layout tag");
    if (errors == nullptr || warnings == nullptr || skips == nullptr ||
        errorMessages == nullptr || warningMessages == nullptr)
      return missingArgument("Edit_GetRunEditsSummary", "somewhere to store each sum");
    EditRuntime& runtime = runtimeOf(session);
    // There is no busy test in this export: it takes the set as const and replaces nothing in the
    // runtime's list.
    const LoadedSet* set = findLoadedSet(runtime, editSetTag, layoutTag);
    if (set == nullptr) return notLoaded(editSetTag, layoutTag);
    // The sums are gathered in a local, so they can still be handed out when a callback has closed
    // the handle. In that case the caller gets both the sums and a -1.
    SummaryTotals totals;
    const RunStatus status =
        reportSummary(&runtime, set, flag != 0, &totals, context, onSummary);
    *errors = totals.errors;
    *warnings = totals.warnings;
    *skips = totals.skips;
    *errorMessages = totals.errorMessages;
    *warningMessages = totals.warningMessages;
    return status == RunStatus::Closed ? closedByCallback(handle) : 0;
  });
}

extern "C" int ORVEN_CALL Edit_DebugEdit(int handle, const char* editTag,
                                         const char* layoutTag, const char* record,
                                         char* buffer, int size) {
  ORVEN_ENTER("Edit_DebugEdit");
  return guarded("Edit_DebugEdit", [&] {
    Session* session = findSession(handle);
    if (session == nullptr) return -1;
    if (editTag == nullptr) return missingArgument("Edit_DebugEdit", "an edit tag");
    if (layoutTag == nullptr) return missingArgument("Edit_DebugEdit", "a layout tag");
    if (record == nullptr) return missingArgument("Edit_DebugEdit", "a record");
    // size must be at least 1, which leaves room for a terminator. Testing it here spares two
    // database reads whose result could not be returned.
    if (buffer == nullptr || size < 1)
      return missingArgument("Edit_DebugEdit", "a buffer for the trace");
    // The edit and the layout are read afresh from the database, so neither has to be loaded. The
    // trace shows the stored logic, which can differ from what a loaded set runs until that set is
    // reloaded or the edit recompiled.
    EditDef edit;
    Layout layout;
    std::string error;
    if (!readEdit(session->db, editTag, &edit, &error) ||
        !readLayout(session->db, layoutTag, &layout, &error))
      return fail(error);
    // Of the runtime only the options are used, so the trace follows the option settings in force
    // now.
    copyOut(traceEdit(edit, layout, record, runtimeOf(session).options), buffer, size);
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_GetEditDetails(int handle, const char* editTag,
                                              void* context, OrvenDetailCallback onDetail) {
  ORVEN_ENTER("Edit_GetEditDetails");
  return guarded("Edit_GetEditDetails", [&] {
    Session* session = findSession(handle);
    if (session == nullptr) return -1;
    if (editTag == nullptr) return missingArgument("Edit_GetEditDetails", "an edit tag");
    EditRuntime& runtime = runtimeOf(session);
    const LoadedSet* set = nullptr;
    // Searches the loaded sets only, so an edit that exists just in the database is refused below.
    // The set that holds the edit comes back through the last argument, because the report needs
    // both.
    const LoadedEdit* edit = findLoadedEdit(runtime, editTag, &set);
    if (edit == nullptr)
      return fail(std::string("Edit ") + editTag + " is not in a loaded edit set");
    if (reportDetails(&runtime, set, edit, context, onDetail) == RunStatus::Closed)
      return closedByCallback(handle);
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_RecompileEditLogic(int handle, const char* editTag) {
  ORVEN_ENTER("Edit_RecompileEditLogic");
  return guarded("Edit_RecompileEditLogic", [&] {
    Session* session = findSession(handle);
    if (session == nullptr) return -1;
    if (editTag == nullptr) return missingArgument("Edit_RecompileEditLogic", "an edit tag");
    EditRuntime& runtime = runtimeOf(session);
    // Recompiling overwrites edits in place, and the call that is waiting for the callback may be
    // in the middle of one of them.
    if (runtime.busy > 0) return refusedInsideCallback("Edit_RecompileEditLogic", handle);
    EditDef def;
    std::string error;
    // Read once, before any set is touched, so a failure here leaves the loaded edits as they
    // were.
    if (!readEdit(session->db, editTag, &def, &error)) return fail(error);
    for (auto& set : runtime.sets) {
      bool changed = false;
      for (LoadedEdit& edit : set->edits) {
        // Compares with the tag that was read from the database and not with the caller's spelling
        // of it.
        if (edit.def.tag != def.tag) continue;
        // Copied and not moved, because the same edit may sit in several sets. The assignment
        // leaves the edit's counters, and with them its suppressed mark, alone.
        edit.def = def;
        // Each set compiles against its own layout, so the same logic can work in one set and meet
        // an unknown field in another.
        compileEdit(set->layout, &edit);
        changed = true;
      }
      // New logic can make the prepared run order out of date, so it is rebuilt once for each set
      // that changed, after all its edits are compiled.
      if (changed) prepareRunOrder(set.get());
    }
    // Also reached when no loaded set holds the edit, so a 0 does not prove that anything was
    // recompiled.
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_FieldDataByNumber(
    int handle, const char* layoutTag, int fieldNumber, int* key, int* startPos,
    int* length, char* name, int nameSize, char* displayName, int displayNameSize,
    char* dataType, int dataTypeSize, char* value, int valueSize) {
  ORVEN_ENTER("Edit_FieldDataByNumber");
  return guarded("Edit_FieldDataByNumber", [&] {
    Session* session = findSession(handle);
    if (session == nullptr) return -1;
    if (layoutTag == nullptr) return missingArgument("Edit_FieldDataByNumber", "a layout tag");
    // Only the three numbers are demanded here; the four text buffers are handed to copyOut as
    // they come.
    if (key == nullptr || startPos == nullptr || length == nullptr)
      return missingArgument("Edit_FieldDataByNumber",
                             "somewhere to store the key, start and length");
    Layout layout;
    std::string error;
    if (!readLayout(session->db, layoutTag, &layout, &error)) return fail(error);
    // Searches by field number, which is a different value from the key returned to the caller.
    const auto field = std::find_if(layout.fields.begin(), layout.fields.end(),
                                    [&](const FieldDef& f) { return f.number == fieldNumber; });
    if (field == layout.fields.end())
      return fail("Layout " + layout.tag + " has no field number " +
                  std::to_string(fieldNumber));
    // Starts out empty, so the caller gets an empty value when lastFieldValue puts nothing in it.
    // The outputs below are written after the last check, so a failed call leaves them unchanged.
    std::string text;
    lastFieldValue(runtimeOf(session), *field, &text);
    *key = field->key;
    *startPos = field->start;
    *length = field->length;
    copyOut(field->name, name, nameSize);
    copyOut(field->displayName, displayName, displayNameSize);
    copyOut(field->dataType, dataType, dataTypeSize);
    copyOut(text, value, valueSize);
    return 0;
  });
}

extern "C" int ORVEN_CALL Edit_CheckEditSetAgainstLayout(int handle, const char* editSetTag,
                                                         const char* layoutTag,
                                                         int* missingFieldCount) {
  ORVEN_ENTER("Edit_CheckEditSetAgainstLayout");
  return guarded("Edit_CheckEditSetAgainstLayout", [&] {
    Session* session = findSession(handle);
    if (session == nullptr) return -1;
    if (editSetTag == nullptr)
      return missingArgument("Edit_CheckEditSetAgainstLayout", "an edit set tag");
    if (layoutTag == nullptr)
      return missingArgument("Edit_CheckEditSetAgainstLayout", "a layout tag");
    if (missingFieldCount == nullptr)
      return missingArgument("Edit_CheckEditSetAgainstLayout", "somewhere to store the count");
    // A trial compile on local copies: no set has to be loaded, and the counters and logic of
    // loaded sets stay as they are.
    Layout layout;
    std::vector<EditSetMember> members;
    std::string error;
    if (!readLayout(session->db, layoutTag, &layout, &error) ||
        !readEditSet(session->db, editSetTag, &members, &error))
      return fail(error);
    int missing = 0;
    for (EditSetMember& member : members) {
      LoadedEdit edit;
      // The members are thrown away afterwards, so the edit can be moved out of them.
      edit.def = std::move(member.edit);
      compileEdit(layout, &edit);
      // Counts edits and not fields. An edit that names two unknown fields adds 1, and an edit
      // that fails to compile with another status adds nothing.
      if (edit.status == EditLogic::Status::UnknownField) ++missing;
    }
    *missingFieldCount = missing;
    return 0;
  });
}

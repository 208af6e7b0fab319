// The set-up phases of a run, up to the error database: the arguments, the
// folder's lock, the run log, the run's metafile, the data file and the
// catalogue.
#include <cstdio>
#include <ctime>
#include <new>
#include <string>

#include "engine/engine_text.h"
#include "layer/quillarklayer.h"
#include "layer/run_state.h"
#include "platform/local_time.h"

namespace quillark {

namespace {

// The number of records a range asks for: |last - first + 1|, computed
// wide so that extreme arguments cannot overflow.
int rangeTotal(int firstRecord, int lastRecord) {
  // A range of 0 to 9 gives 9 - 0 + 1 = 10. With 0 to 2147483647 the sum is 2147483648, one more
  // than an int holds, so the return below caps it at 2147483647.
  long long total = static_cast<long long>(lastRecord) - firstRecord + 1;
  if (total < 0) total = -total;
  return total > 2147483647LL ? 2147483647 : static_cast<int>(total);
}

// The first argument the run cannot work with, in argument order, or null.
const char* refusedArgument(const RunRequest& request) {
  if (request.metafilePath == nullptr) return "Metafile path is NULL.";
  if (request.layoutTag == nullptr) return "Layout tag is NULL.";
  // Tested before the loop because a null array leaves its list empty, and the loop would then
  // find nothing to refuse. The single tags need their own test since the list holds the host's
  // pointers as given.
  if (request.editSetTagsNull) return "Edit set tag list is NULL.";
  for (const char* tag : request.editSetTagList)
    if (tag == nullptr) return "Edit set tag is NULL.";
  if (request.identifierTagsNull) return "Identifier tag list is NULL.";
  if (request.sortedIdentifierTagsNull)
    return "Sorted identifier tag list is NULL.";
  if (request.editOptionsNull) return "Edit option list is NULL.";
  return nullptr;
}

}  // namespace

// Clears what the layer kept from before, then copies into the run the values that need no file or
// engine. The status turns to running only after that.
void EditsLayer::beginRun(const RunRequest& request, Run* state) {
  reset();
  state->detailedErrorLimit = request.detailedErrorLimit;
  state->total = rangeTotal(request.firstRecord, request.lastRecord);
  runStatus = QUILLARK_STATUS_RUNNING;
}

// Ends the run on the first unusable argument. The data file name is not among these:
// openRunMetafile tests it once the metafile is open.
EditsLayer::Phase EditsLayer::checkArguments(const RunRequest& request,
                                             Run* state) {
  const char* refused = refusedArgument(request);
  if (refused == nullptr) return Phase::kGoOn;
  fatal(state, refused, nullptr);
  return Phase::kEnded;
}

EditsLayer::Phase EditsLayer::claimFolder(Run* state) {
  // Kept in the run, so the lock and the log use the same folder from one reading of the setting.
  state->folder = runFolder();
  // Without it the log and the database would land in whatever folder is
  // current: the run refuses instead.
  if (state->folder.empty()) {
    fatal(state, "Could not find the folder of the host executable.", nullptr);
    return Phase::kEnded;
  }
  // Must come before openRunLog, which truncates the log and would wipe that of a run still going.
  // Only kBusy ends the run; kNoFile passes and the run goes on unlocked. The lock is released
  // with the Run.
  if (state->lock.take(state->folder) == platform::LockResult::kBusy) {
    fatal(state, "Another run is using the error database.", nullptr);
    return Phase::kEnded;
  }
  return Phase::kGoOn;
}

// Needs the folder set by claimFolder. A log that cannot be opened is a problem but does not end
// the run, as later writes to it are ignored.
void EditsLayer::openRunLog(Run* state) {
  if (!state->log.open(runLogPath(state->folder)))
    problem(state, "Could not open run log.", nullptr);
  state->startTicks = platform::tickMillis();
  state->startTime = std::time(nullptr);
  std::printf("Start time: %s", platform::calendarText(state->startTime).c_str());
}

EditsLayer::Phase EditsLayer::openRunMetafile(const RunRequest& request,
                                              Run* state) {
  // The metafile object keeps the address of engineHandle, so it closes the handle on every later
  // exit, including the null data file name below. On refusal the handle is -1.
  if (!state->metafile.open(engine->functions, &state->engineHandle,
                            request.metafilePath)) {
    fatal(state, "Could not initialize metafile.",
          "Could not initialize metafile.\n");
    return Phase::kEnded;
  }
  state->log.line("Metafile initialized.\n");
  if (request.dataFileName == nullptr) {
    fatal(state, "Data file name is NULL.", "Data file name is NULL.");
    return Phase::kEnded;
  }
  return Phase::kGoOn;
}

// Takes the length of the first line as the size of every record, then derives the record count
// from the file size alone, without reading the rest.
EditsLayer::Phase EditsLayer::measureDataFile(const RunRequest& request,
                                              Run* state) {
  Run& s = *state;
  {
    // The record size is what comes before the first line feed (a carriage
    // return before it is part of the record).
    DataFile measure;
    if (!measure.open(request.dataFileName)) {
      fatal(state, "Could not open data file.", "Could not open data file.");
      return Phase::kEnded;
    }
    s.log.line("Data file opened.\n");
    int c;
    // Capped so that the record buffer's size stays an int.
    while ((c = std::fgetc(measure.file)) != EOF && c != '\n' &&
           s.recordSize < 2147483647 - 3)
      ++s.recordSize;
    // fgetc answers EOF both at the end of the file and on a read error, and only ferror tells
    // them apart. After an error the run goes on with the bytes counted so far.
    if (std::ferror(measure.file))
      problem(state, "Could not read data file.", "Could not read data file.\n");
  }
  s.log.line("Record size calculated: " + std::to_string(s.recordSize) + "\n");
  try {
    s.recordBuffer.assign(static_cast<size_t>(s.recordSize) + 3, '\0');
  } catch (const std::bad_alloc&) {
    fatal(state, "Could not allocate enough memory for a record.",
          "Could not allocate enough memory for a record.\n");
    return Phase::kEnded;
  }
  if (!platform::fileSize(request.dataFileName, &s.fileSize)) {
    fatal(state, "Could not retrieve data file attributes.",
          "Could not retrieve data file attributes.\n");
    return Phase::kEnded;
  }
  // The one added byte is the line feed, which also keeps the divisor above zero when the first
  // line is empty.
  const std::uint64_t lineLength = static_cast<std::uint64_t>(s.recordSize) + 1;
  // Rounded up so that a last record without a line feed still counts: with a record size of 10, a
  // file of 32 bytes gives 32 / 11 = 2, remainder 10, so 3 records.
  const std::uint64_t records =
      s.fileSize / lineLength + (s.fileSize % lineLength ? 1 : 0);
  s.recordsInFile = records > 2147483647u ? 2147483647 : static_cast<int>(records);
  s.log.lineNoFlush("File size: " + std::to_string(s.fileSize) + "\n");
  s.log.line("Number of records: " + std::to_string(s.recordsInFile) + "\n");
  return Phase::kGoOn;
}

// Gathers the catalogue's names and versions for the run information. No failure here ends the
// run; each is recorded as a problem and the remaining steps still take place.
void EditsLayer::readCatalogue(const RunRequest& request, Run* state,
                               RunInformation* info) {
  if (engine->getLayoutInfo(state->engineHandle, request.layoutTag,
                            &info->layoutName, &info->layoutAgency) < 0)
    problem(state, "A problem occurred in retrieving record layout information.",
            "A problem occurred in retrieving record layout information.\n");
  info->layoutTag = request.layoutTag;
  if (engine->getEditSets(state->engineHandle, &info->editSets) < 0)
    problem(state, "A problem occurred in retrieving editset information.",
            "A problem occurred in retrieving editset information.\n");

  EngineFunctions& fn = engine->functions;
  // Zeroed so that a call that writes nothing leaves an empty text. The buffer is used even after
  // a non-zero answer, since it may hold a text that was cut.
  char version_buffer[128] = {0};
  if (fn.Edit_GetEngineVersion(version_buffer, sizeof version_buffer) != 0)
    state->engineProblem(state->engineHandle, "Edit_GetEngineVersion failed.",
                         Run::EngineTexts::kWritten);
  info->engineVersion = terminated(version_buffer);
  char metafile_version_buffer[128] = {0};
  if (fn.Edit_GetMetafileVersion(state->engineHandle, metafile_version_buffer,
                                 sizeof metafile_version_buffer) != 0)
    state->engineProblem(state->engineHandle, "Edit_GetMetafileVersion failed.",
                         Run::EngineTexts::kWritten);
  info->metafileVersion = terminated(metafile_version_buffer);
}

EditsLayer::Phase EditsLayer::loadEditSets(const RunRequest& request,
                                           Run* state) {
  Run& s = *state;
  EngineFunctions& fn = engine->functions;
  // A set that fails to load stays in the list and is still run.
  for (const char* tag : request.editSetTagList) {
    fn.Edit_UnloadEditSet(state->engineHandle, tag, request.layoutTag);
    if (fn.Edit_LoadEditSet(state->engineHandle, tag, request.layoutTag) != 0)
      problem(state, std::string("Unable to load edit set ") + tag, nullptr);
  }
  s.log.line("Editsets loaded.\n");

  if (engine->getFieldInfo(state->engineHandle, request.layoutTag,
                           request.identifierTagList, &s.recordIdentifiers) != 0)
    problem(state, "A problem occurred in retrieving report identifiers.",
            "A problem occurred in retrieving report identifiers.\n");
  for (const LayoutField& field : s.recordIdentifiers) {
    long long end = static_cast<long long>(field.startPos) + field.fieldLength;
    if (end > s.identifierEnd && end <= 2147483647LL)
      s.identifierEnd = static_cast<int>(end);
  }
  if (s.identifierEnd > s.recordSize)
    s.paddedBuffer.assign(static_cast<size_t>(s.identifierEnd), ' ');
  if (engine->getFieldInfo(state->engineHandle, request.layoutTag,
                           request.sortedIdentifierTagList,
                           &s.sortedIdentifiers) != 0)
    problem(state, "A problem occurred in retrieving sorted report identifiers.",
            "A problem occurred in retrieving sorted report identifiers.\n");

  setEditOptions(request, state);
  setOverrideFields(state->engineHandle, request.layoutTag);
  state->store.storeSortedIdentifiers(request.identifierTagList,
                                      request.sortedIdentifierTagList);
  if (state->store.failed()) {
    writeFailure(state);
    return Phase::kEnded;
  }
  // The failure callback asks the run's metafile for a failed edit's
  // fields; what goes wrong there is the engine's problem of the run.
  state->store.useEngine(&engine->functions, state->engineHandle,
                         [state](const std::string& fallback) {
                           state->engineProblem(state->engineHandle, fallback);
                         });
  if (!state->store.begin()) {
    fatal(state, "Could not create error database.",
          "Could not create error database.\n");
    return Phase::kEnded;
  }
  return Phase::kGoOn;
}

}  // namespace quillark

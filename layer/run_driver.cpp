// The run driver behind RunORVEN: one run from its set-up to its reports.
//
// A problem appends its text, makes the result -1 and, where it has one,
// writes its log line; the run goes on.  A fatal failure appends its text,
// sets the status to failed, closes the run's metafile handle where one is
// open, writes its log line and ends the run with -1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "layer/library_version.h"
#include "layer/local_time.h"
#include "layer/quillarklayer.h"
#include "layer/run_log.h"
#include "layer/run_state.h"
#include "platform/platform.h"
#include "report/report_dispatcher.h"

namespace quillark {

namespace {

// The number of records a range asks for: |last - first + 1|, computed
// wide so that extreme arguments cannot overflow.
int rangeTotal(int firstRecord, int lastRecord) {
  long long total = static_cast<long long>(lastRecord) - firstRecord + 1;
  if (total < 0) total = -total;
  return total > 2147483647LL ? 2147483647 : static_cast<int>(total);
}

// The folder of the error database: "ORVEN Databases" in the executable's
// folder, created when it is missing.
std::string errorDatabaseDirectory() {
  const char sep = platform::pathSeparator();
  std::string dir = executableDirectory() + sep + "ORVEN Databases";
  platform::createDirectory(dir);
  return dir + sep;
}

}  // namespace

int EditsLayer::run(const RunRequest& request) {
  RunState state;
  try {
    return runSteps(request, &state);
  } catch (const std::exception& e) {
    runStatus = QUILLARK_STATUS_FAILED;
    addMessage(e.what());
  } catch (...) {
    runStatus = QUILLARK_STATUS_FAILED;
    addMessage("An unexpected exception ended the run.");
  }
  // Nothing of the run outlives it: its transaction is rolled back with
  // the connection and its handle closed.
  releaseRunResources();
  return -1;
}

void EditsLayer::collectEngineErrors(RunState* state) {
  int error_count = 0;
  engine->functions.Edit_GetEngineErrorsCount(engineHandle, &error_count);
  for (int i = 1; i <= error_count; ++i) {
    // Cleared first, so that a text that cannot be read is not taken for
    // the one before it.
    char error_buffer[1000] = {0};
    engine->functions.Edit_GetEngineErrorByIndex(engineHandle, i, error_buffer,
                                                 sizeof error_buffer);
    addMessage(error_buffer);
    state->result = -1;
  }
}

int EditsLayer::runSteps(const RunRequest& request, RunState* state) {
  RunState& s = *state;
  EngineFunctions& fn = engine->functions;

  // Step 1.  What an interrupted earlier run left open is closed first.
  releaseRunResources();
  reset();
  detailedErrorLimit = request.detailedErrorLimit;
  s.total = rangeTotal(request.firstRecord, request.lastRecord);
  runStatus = QUILLARK_STATUS_RUNNING;

  // Step 2.
  s.log.open(runLogPath());
  s.startTicks = platform::tickMillis();
  s.startTime = std::time(nullptr);
  std::printf("Start time: %s", calendarText(s.startTime).c_str());

  auto fatal = [&](const char* text, const char* logLine, bool exitEngine) {
    addMessage(text);
    runStatus = QUILLARK_STATUS_FAILED;
    if (exitEngine && engineHandle >= 0) {
      fn.Edit_Exit(engineHandle);
      engineHandle = -1;
    }
    s.log.line(logLine);
    s.log.close();
    return -1;
  };
  auto problem = [&](const char* text, const char* logLine) {
    addMessage(text);
    s.result = -1;
    if (logLine != nullptr) s.log.line(logLine);
  };

  // Step 3: the run's own metafile handle.
  char error_buffer[1000] = {0};
  int version_compare = 0;
  if (fn.Edit_Initialize(&engineHandle, request.metafilePath, error_buffer,
                         sizeof error_buffer, &version_compare) != 0) {
    engineHandle = -1;
    return fatal("Could not initialize metafile.",
                 "Could not initialize metafile.\n", false);
  }
  s.log.line("Metafile initialized.\n");

  // Step 4.
  if (request.dataFileName == nullptr)
    return fatal("Data file name is NULL.", "Data file name is NULL.", true);

  // Steps 5 and 6: the record size is what comes before the first line feed
  // (a carriage return before it is part of the record).
  {
    DataFile measure;
    if (!measure.open(request.dataFileName))
      return fatal("Could not open data file.", "Could not open data file.", true);
    s.log.line("Data file opened.\n");
    int c;
    // Capped so that the record buffer's size stays an int.
    while ((c = std::fgetc(measure.file)) != EOF && c != '\n' &&
           s.recordSize < 2147483647 - 3)
      ++s.recordSize;
  }
  s.log.line("Record size calculated: " + std::to_string(s.recordSize) + "\n");
  const int lineLength = s.recordSize + 1;

  // Step 7.
  try {
    s.recordBuffer.assign(static_cast<size_t>(s.recordSize) + 3, '\0');
  } catch (const std::bad_alloc&) {
    return fatal("Could not allocate enough memory for a record.",
                 "Could not allocate enough memory for a record.\n", true);
  }

  // Steps 8 and 9.
  std::uint64_t fileSize = 0;
  if (!platform::fileSize(request.dataFileName, &fileSize))
    return fatal("Could not retrieve data file attributes.",
                 "Could not retrieve data file attributes.\n", true);
  std::uint64_t records = fileSize / static_cast<std::uint64_t>(lineLength) +
                          (fileSize % static_cast<std::uint64_t>(lineLength) ? 1 : 0);
  s.recordsInFile = records > 2147483647u ? 2147483647 : static_cast<int>(records);
  s.log.lineNoFlush("File size: " + std::to_string(fileSize) + "\n");
  s.log.line("Number of records: " + std::to_string(s.recordsInFile) + "\n");

  // Steps 10 and 11: the catalogue.
  RunInformation info;
  if (engine->getLayoutInfo(engineHandle, request.layoutTag, &info.layoutName,
                            &info.layoutAgency) < 0)
    problem("A problem occurred in retrieving record layout information.",
            "A problem occurred in retrieving record layout information.\n");
  info.layoutTag = request.layoutTag;
  if (engine->getEditSets(engineHandle, &info.editSets) < 0)
    problem("A problem occurred in retrieving editset information.",
            "A problem occurred in retrieving editset information.\n");

  // Steps 12 and 13: versions.
  char version_buffer[128] = {0};
  if (fn.Edit_GetEngineVersion(version_buffer, sizeof version_buffer) != 0)
    collectEngineErrors(&s);
  char metafile_version_buffer[128] = {0};
  if (fn.Edit_GetMetafileVersion(engineHandle, metafile_version_buffer,
                                 sizeof metafile_version_buffer) != 0)
    collectEngineErrors(&s);

  // Steps 14 and 15: the error database.
  const std::string db_filename = errorDatabaseDirectory() + "errors.db";
  createErrorDatabase(db_filename);
  s.log.line("Error database prepared.\n");
  openErrorDatabase(db_filename);

  // Step 16: a set that fails to load stays in the list and is still run.
  for (const char* tag : request.editSetTagList) {
    fn.Edit_UnloadEditSet(engineHandle, tag, request.layoutTag);
    if (fn.Edit_LoadEditSet(engineHandle, tag, request.layoutTag) != 0)
      problem((std::string("Unable to load edit set ") + (tag ? tag : "")).c_str(),
              nullptr);
  }
  s.log.line("Editsets loaded.\n");

  // Steps 17 to 19: identifier and sort fields.
  if (engine->getFieldInfo(engineHandle, request.layoutTag,
                           request.identifierTagList, &s.recordIdentifiers) != 0)
    problem("A problem occurred in retrieving report identifiers.",
            "A problem occurred in retrieving report identifiers.\n");
  for (const LayoutField& field : s.recordIdentifiers) {
    long long end = static_cast<long long>(field.startPos) + field.fieldLength;
    if (end > s.identifierEnd && end <= 2147483647LL)
      s.identifierEnd = static_cast<int>(end);
  }
  if (s.identifierEnd > s.recordSize)
    s.paddedBuffer.assign(static_cast<size_t>(s.identifierEnd), ' ');
  if (engine->getFieldInfo(engineHandle, request.layoutTag,
                           request.sortedIdentifierTagList,
                           &s.sortedIdentifiers) != 0)
    problem("A problem occurred in retrieving sorted report identifiers.",
            "A problem occurred in retrieving sorted report identifiers.\n");

  // Steps 20 to 23.
  setEditOptions(request, &s);
  setOverrideFields(engineHandle, request.layoutTag);
  storeSortedIdentifiers(request.identifierTagList,
                         request.sortedIdentifierTagList);
  beginErrorTransaction();

  // Step 24.
  if (recordLoop(request, &s) == -2) {
    // The stop after a clean record: no summaries, run information or
    // reports, and the run's rows are not committed.
    releaseRunResources();
    return -2;
  }

  // Step 25: the engine's counters, once per edit set.
  const int summaryFlag = request.reportOptions.errorsOnlySummary ? 0 : 1;
  int temp_errors = 0, temp_warnings = 0, temp_skips = 0,
      temp_error_messages = 0, temp_warning_messages = 0;
  for (const char* tag : request.editSetTagList) {
    fn.Edit_GetRunEditsSummary(engineHandle, tag, request.layoutTag,
                               summaryFlag, &temp_errors, &temp_warnings,
                               &temp_skips, &temp_error_messages,
                               &temp_warning_messages, this, onEditSummary);
  }
  fn.Edit_Exit(engineHandle);
  engineHandle = -1;
  const std::time_t endTime = std::time(nullptr);
  std::printf("End time: %s", calendarText(endTime).c_str());
  s.log.line("Finished running edits: " + clockText(endTime) + "\n");

  // Step 26.
  char elapsedTimeBuf[100] = {0};
  formatElapsedTime(s.startTime, endTime, elapsedTimeBuf, sizeof elapsedTimeBuf);
  info.startText = dateTimeText(s.startTime);
  info.endText = dateTimeText(endTime);
  info.elapsedText = elapsedTimeBuf;
  info.configuration = request.configuration ? request.configuration : "";
  info.libraryVersion = kLibraryVersion;
  info.engineVersion = version_buffer;
  info.dataFileName = request.dataFileName;
  info.recordsInFile = s.recordsInFile;
  info.firstRecord = request.firstRecord;
  info.lastRecord = request.lastRecord;
  info.metafileName = request.metafileName ? request.metafileName : "";
  info.metafileVersion = metafile_version_buffer;
  // A null tag (the host's slip) reads as empty rather than ending the run.
  for (const char* tag : request.editSetTagList)
    info.editSetTags.push_back(tag ? tag : "");
  info.sortedIdentifiers = s.sortedIdentifiers;
  info.runFlags = request.runFlags;
  info.processed = s.processed;
  info.errorRecords = s.errorRecords;
  info.totalErrorMessages = totalErrorMessages;
  info.totalWarningMessages = totalWarningMessages;
  info.detailedErrorLimit = request.detailedErrorLimit;
  storeRunInformation(info);

  // Steps 27 and 28.
  endErrorTransaction();
  closeErrorDatabase();
  writeReports(db_filename.c_str(), request.reportOptions);
  s.log.line("Finished writing edits report.");
  s.log.close();

  // Step 29: a halted run keeps its status.
  if (runStatus == QUILLARK_STATUS_RUNNING) runStatus = QUILLARK_STATUS_FINISHED;
  return s.result;
}

}  // namespace quillark

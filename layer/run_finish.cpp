// The end of a run: the engine's summaries, the run information, the
// commit, the new database in the place of the old one, and the reports.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "layer/library_version.h"
#include "layer/quillarklayer.h"
#include "layer/run_state.h"
#include "report/report_dispatcher.h"
#include "platform/local_time.h"

namespace quillark {

namespace {

void fillRunInformation(const RunRequest& request, const Run& s,
                        std::time_t endTime, RunInformation* info) {
  char elapsedTimeBuf[100] = {0};
  formatElapsedTime(s.startTime(), endTime, elapsedTimeBuf, sizeof elapsedTimeBuf);
  info->startText = platform::dateTimeText(s.startTime());
  info->endText = platform::dateTimeText(endTime);
  info->elapsedText = elapsedTimeBuf;
  info->configuration = request.configuration ? request.configuration : "";
  info->libraryVersion = kLibraryVersion;
  info->dataFileName = request.dataFileName;
  info->recordsInFile = s.recordsInFile();
  info->firstRecord = request.firstRecord;
  info->lastRecord = request.lastRecord;
  info->metafileName = request.metafileName ? request.metafileName : "";
  info->editSetTags.assign(request.editSetTagList.begin(),
                           request.editSetTagList.end());
  info->sortedIdentifiers = s.sortedIdentifiers();
  info->runFlags = request.runFlags;
  info->processed = s.processed();
  info->errorRecords = s.errorRecords();
  info->detailedErrorLimit = request.detailedErrorLimit;
}

}  // namespace

int EditsLayer::finishRun(const RunRequest& request, Run* state,
                          RunInformation* info) {
  Run& s = *state;
  const int summaryFlag = request.reportOptions.errorsOnlySummary ? 0 : 1;
  int temp_errors = 0, temp_warnings = 0, temp_skips = 0,
      temp_error_messages = 0, temp_warning_messages = 0;
  for (const char* tag : request.editSetTagList) {
    // Its failure loses the set's summaries: a problem, not silence.
    if (engine_->functions.Edit_GetRunEditsSummary(
            s.engineHandle(), tag, request.layoutTag, summaryFlag, &temp_errors,
            &temp_warnings, &temp_skips, &temp_error_messages,
            &temp_warning_messages, &s.store(), &ErrorStore::onEditSummary) != 0)
      s.engineProblem(std::string("Edit_GetRunEditsSummary failed for edit set ") + tag + ".");
  }
  s.closeMetafile();
  const std::time_t endTime = std::time(nullptr);
  std::printf("End time: %s", platform::calendarText(endTime).c_str());
  s.log().line("Finished running edits: " + platform::clockText(endTime) + "\n");

  fillRunInformation(request, s, endTime, info);
  info->totalErrorMessages = s.store().totalErrorMessages();
  info->totalWarningMessages = s.store().totalWarningMessages();
  s.store().storeRunInformation(*info);
  s.store().storeRunProblems(problems_.entries());
  s.store().flush();  // the rows still held, before the check
  if (s.store().failed() || !s.store().commit()) {
    if (!s.store().failed()) s.store().failBecause(s.store().databaseError());
    return writeFailure(state);
  }
  if (!s.store().keep())
    return fatal(state, "Could not create error database.",
                 "Could not create error database.\n");

  // The reports must not take the place of what the run read or wrote.
  const std::vector<std::string> inputs = {request.dataFileName, request.metafilePath,
                                           runLogPath(s.folder())};
  if (writeReports(s.store().finalPath().c_str(), request.reportOptions, inputs) != 0)
    problem(state, "Could not write the edits report.",
            "Could not write the edits report.\n");
  s.log().line("Finished writing edits report.");
  s.log().close();
  // A halted run keeps its status.
  if (runStatus_ == QUILLARK_STATUS_RUNNING) runStatus_ = QUILLARK_STATUS_FINISHED;
  return s.result();
}

int EditsLayer::stopAfterCleanRecord(Run* state) {
  // No summaries, run information or reports, and the run's rows are not
  // committed: the file with only its schema and sort row takes the
  // previous database's place.
  state->store().close();
  state->closeMetafile();
  if (!state->store().keep())
    return fatal(state, "Could not create error database.",
                 "Could not create error database.\n");
  return -2;
}

}  // namespace quillark

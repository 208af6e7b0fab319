// The record loop: every record of the requested range through every edit
// set, counting errors and error records, storing the error-record rows,
// reporting progress and watching for a halt.  A row that cannot be stored
// ends the loop at once: the run then fails instead of claiming it.
#include <cstdio>
#include <ctime>
#include <string>

#include "layer/quillarklayer.h"
#include "layer/run_state.h"
#include "platform/platform.h"
#include "platform/local_time.h"

namespace quillark {

EditsLayer::LoopEnd EditsLayer::recordLoop(const RunRequest& request,
                                           Run* state) {
  Run& s = *state;
  // A file that cannot be opened again is a problem; the run then
  // processes no record and still reaches its end.
  std::FILE* data = s.openData(request.dataFileName);
  if (data == nullptr) problem(state, "Could not open data file.", nullptr);
  char* record = s.recordBuffer();
  // fgets reads at most one less than its size: pieces of up to record
  // size + 2 characters, the line feed included, fill the buffer of record
  // size + 3 bytes to its terminator.
  const int readLimit = s.recordSize() + 3;

  while (data != nullptr && !std::feof(data) &&
         s.currentRecord() < request.firstRecord) {
    if (std::fgets(record, readLimit, data) == nullptr) break;
    s.nextRecord();
  }

  s.log().line("Begin running edits: " + platform::calendarText(std::time(nullptr)) + "\n");
  int errors_count = 0;
  while (data != nullptr && !std::feof(data) &&
         s.currentRecord() <= request.lastRecord) {
    bool recordHasErrors = false;
    if (std::fgets(record, readLimit, data) == nullptr) break;
    s.store().beginRecord(s.currentRecord());
    problems_.atRecord(s.currentRecord());
    runEditSets(request, state, record, &errors_count, &recordHasErrors);
    if (s.store().failed()) return LoopEnd::kWriteFailed;

    if (errors_count == 0 && request.reportOptions.stopOnCleanRecord) {
      runStatus_ = QUILLARK_STATUS_STOPPED_CLEAN;
      return LoopEnd::kStoppedClean;
    }
    s.countProcessed(recordHasErrors);
    if (recordHasErrors) {
      if (!request.suppressErrorRecords && s.store().detailsEnabled())
        s.store().storeErrorRecord(s.withIdentifiers(record), s.recordIdentifiers(),
                                   errors_count);
      if (s.store().failed()) return LoopEnd::kWriteFailed;
    }
    if (reportProgress(request, state)) break;
    if (s.processed() % 50000 == 0)
      s.log().line(platform::clockText(std::time(nullptr)) + " " +
                   std::to_string(s.processed()) + "\n");
    s.nextRecord();
  }
  problems_.atNoRecord();
  checkDataFileRead(request, state);

  if (request.progressCallback != nullptr)
    request.progressCallback(0, s.processed(), s.total(), s.errorRecords(),
                             s.cumulativeErrors(), 0.0);
  return LoopEnd::kFinished;
}

void EditsLayer::runEditSets(const RunRequest& request, Run* state,
                             char* record, int* errors_count,
                             bool* recordHasErrors) {
  Run& s = *state;
  for (const char* tag : request.editSetTagList) {
    // Zeroed first: an engine call that fails without writing the count
    // must not count the previous record's errors again.
    *errors_count = 0;
    if (engine_->functions.Edit_RunEdits(s.engineHandle(), tag, request.layoutTag, record,
                                         request.runFlags, errors_count, &s.store(),
                                         &ErrorStore::onEditFailure) == -1)
      s.engineProblem("Edit_RunEdits failed on record " + std::to_string(s.currentRecord()) +
                      ".");
    s.addErrors(*errors_count);
    if (s.detailedErrorLimit() > 0 && s.cumulativeErrors() >= s.detailedErrorLimit())
      s.store().limitDetailsFrom(s.currentRecord());
    if (*errors_count != 0) *recordHasErrors = true;
  }
}

bool EditsLayer::reportProgress(const RunRequest& request, Run* state) {
  Run& s = *state;
  if (!((request.progressCallback != nullptr && s.processed() % 100 == 0) ||
        haltRequested_))
    return false;
  if (request.progressCallback != nullptr) {
    double elapsed = (platform::tickMillis() - s.startTicks()) / 1000.0;
    // The time left divides by the processed count rounded to single
    // precision: past 2^24 records the figure carries that rounding.
    double remaining = static_cast<double>(s.total() - s.processed()) * elapsed /
                       static_cast<double>(static_cast<float>(s.processed()));
    request.progressCallback(0, s.processed(), s.total(), s.errorRecords(),
                             s.cumulativeErrors(), remaining);
  }
  if (!haltRequested_) return false;
  runStatus_ = QUILLARK_STATUS_HALTED;
  return true;
}

void EditsLayer::checkDataFileRead(const RunRequest& request, Run* state) {
  std::FILE* data = state->data();
  if (data == nullptr) return;
  // A read error, or a file that shrank under the run: the records after
  // that point were never processed, which the run must not pass over.
  std::uint64_t sizeNow = 0;
  const bool cutShort = std::feof(data) &&
                        platform::fileSize(request.dataFileName, &sizeNow) &&
                        sizeNow < state->fileSize();
  if (std::ferror(data) || cutShort)
    problem(state, "Could not read data file.", "Could not read data file.\n");
}

}  // namespace quillark

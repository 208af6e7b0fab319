// The record loop: every record of the requested range through every edit
// set, counting errors and error records, storing the error-record rows,
// reporting progress and watching for a halt.
#include <algorithm>
#include <cstring>

#include "layer/local_time.h"
#include "layer/quillarklayer.h"
#include "layer/run_state.h"
#include "platform/platform.h"

namespace quillark {

int EditsLayer::recordLoop(const RunRequest& request, RunState* state) {
  RunState& s = *state;
  EngineFunctions& fn = engine->functions;

  // Step 1: a file that cannot be opened again is a problem; the run then
  // processes no record and still reaches its end.
  if (!s.data.open(request.dataFileName)) {
    addMessage("Could not open data file.");
    s.result = -1;
  }
  std::FILE* data = s.data.file;
  char* record = s.recordBuffer.data();
  const int readLimit = s.recordSize + 2;

  // Step 2: the records before the range.
  while (data != nullptr && !std::feof(data) &&
         currentRecord < request.firstRecord) {
    std::fgets(record, readLimit, data);
    ++currentRecord;
  }

  // Steps 3 and 4.
  s.log.line("Begin running edits: " + calendarText(std::time(nullptr)) + "\n");
  s.cumulativeErrors = 0;
  int errors_count = 0;

  while (data != nullptr && !std::feof(data) &&
         currentRecord <= request.lastRecord) {
    currentEditTag.clear();
    bool recordHasErrors = false;
    if (std::fgets(record, readLimit, data) == nullptr) break;
    recordFailures.clear();

    for (const char* tag : request.editSetTagList) {
      // Zeroed first: an engine call that fails without writing the count
      // must not count the previous record's errors again.
      errors_count = 0;
      if (fn.Edit_RunEdits(engineHandle, tag, request.layoutTag, record,
                           request.runFlags, &errors_count, this,
                           onEditFailure) == -1) {
        int system_error_count = 0;
        if (fn.Edit_GetEngineErrorsCount(engineHandle, &system_error_count) == 0) {
          for (int i = 1; i <= system_error_count; ++i) {
            char error_buffer[1000] = {0};
            if (fn.Edit_GetEngineErrorByIndex(engineHandle, i, error_buffer,
                                              sizeof error_buffer) == 0)
              addMessage(error_buffer);
          }
        }
        s.result = -1;
      }
      s.cumulativeErrors += errors_count;
      if (detailedErrorLimit > 0 && s.cumulativeErrors >= detailedErrorLimit) {
        detailLimitRecord = currentRecord;
        detailedErrorsEnabled = false;
      }
      if (errors_count != 0) recordHasErrors = true;
    }

    // Stop after a clean record.
    if (errors_count == 0 && request.reportOptions.stopOnCleanRecord) {
      runStatus = QUILLARK_STATUS_STOPPED_CLEAN;
      return -2;
    }

    ++s.processed;
    if (recordHasErrors) {
      ++s.errorRecords;
      if (!request.suppressErrorRecords && detailedErrorsEnabled) {
        if (s.recordSize >= s.identifierEnd) {
          storeErrorRecord(record, s.recordIdentifiers, errors_count);
        } else {
          // Identifier fields past the end of a short record read as blanks.
          std::fill(s.paddedBuffer.begin(), s.paddedBuffer.end(), ' ');
          size_t n = std::min(std::strlen(record), s.paddedBuffer.size());
          std::memcpy(s.paddedBuffer.data(), record, n);
          storeErrorRecord(s.paddedBuffer.data(), s.recordIdentifiers,
                           errors_count);
        }
      }
    }

    // Progress and halt.
    if ((request.progressCallback != nullptr && s.processed % 100 == 0) ||
        haltRequested) {
      if (request.progressCallback != nullptr) {
        double elapsed = (platform::tickMillis() - s.startTicks) / 1000.0;
        // The divisor passes through single precision, as hosts have
        // always seen it.
        double remaining = static_cast<double>(s.total - s.processed) *
                           elapsed /
                           static_cast<double>(static_cast<float>(s.processed));
        request.progressCallback(0, s.processed, s.total, s.errorRecords,
                                 s.cumulativeErrors, remaining);
      }
      if (haltRequested) {
        runStatus = QUILLARK_STATUS_HALTED;
        break;
      }
    }
    if (s.processed % 50000 == 0)
      s.log.line(clockText(std::time(nullptr)) + " " +
                 std::to_string(s.processed) + "\n");
    ++currentRecord;
  }

  if (request.progressCallback != nullptr)
    request.progressCallback(0, s.processed, s.total, s.errorRecords,
                             s.cumulativeErrors, 0.0);
  return 0;
}

}  // namespace quillark

// The run driver's set-up: reset, run log, the run's own metafile handle and
// the data file.  Each fatal failure appends its text, sets the status to
// failed, closes the run's metafile handle where one is open, writes its log
// line and ends the run with -1.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "layer/quillarklayer.h"
#include "layer/run_log.h"
#include "platform/platform.h"

namespace quillark {

namespace {

// The calendar text of a time: asctime's 24 characters and its line feed.
std::string calendarText(std::time_t t) {
  const char* text = std::asctime(std::localtime(&t));
  return text ? text : "\n";
}

}  // namespace

int EditsLayer::runSteps(const RunRequest& request) {
  // Step 1.
  releaseRunResources();
  reset();
  detailedErrorLimit = request.detailedErrorLimit;
  runStatus = QUILLARK_STATUS_RUNNING;

  // Step 2.
  RunLog log;
  log.open(runLogPath());
  const std::uint64_t startTicks = platform::tickMillis();
  (void)startTicks;
  const std::time_t start_time = std::time(nullptr);
  std::printf("Start time: %s", calendarText(start_time).c_str());

  auto fatal = [&](const char* text, const char* logLine, bool exitEngine) {
    addMessage(text);
    runStatus = QUILLARK_STATUS_FAILED;
    if (exitEngine && engineHandle >= 0) {
      engine->functions.Edit_Exit(engineHandle);
      engineHandle = -1;
    }
    log.line(logLine);
    log.close();
    return -1;
  };

  // Step 3: the run's own metafile handle.
  char error_buffer[1000] = {0};
  int version_compare = 0;
  if (engine->functions.Edit_Initialize(&engineHandle, request.metafilePath,
                                        error_buffer, sizeof error_buffer,
                                        &version_compare) != 0) {
    engineHandle = -1;
    return fatal("Could not initialize metafile.",
                 "Could not initialize metafile.\n", false);
  }
  log.line("Metafile initialized.\n");

  // Step 4.
  if (request.dataFileName == nullptr)
    return fatal("Data file name is NULL.", "Data file name is NULL.", true);

  // Step 5.
  std::FILE* data = std::fopen(request.dataFileName, "rb");
  if (data == nullptr)
    return fatal("Could not open data file.", "Could not open data file.", true);
  log.line("Data file opened.\n");
  std::fclose(data);

  // The record loop and everything after it are not part of this build yet.
  return fatal("Running edits is not available in this build.",
               "Running edits is not available in this build.\n", true);
}

}  // namespace quillark

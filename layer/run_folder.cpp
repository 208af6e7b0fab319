// The run folder: where runs keep their log, lock and error database.  By
// default the host executable's folder; SetRunFolder chooses another, so
// that an installed host whose folder is not the user's to write can run,
// and two processes of one install can run at once.
#include <mutex>
#include <string>

#include "layer/quillarklayer.h"
#include "layer/run_log.h"
#include "platform/platform.h"

namespace quillark {

namespace {

// `folder` ending in exactly the separator the path rule of a run expects
// (the executable's folder ends in one too).
std::string withSeparator(std::string folder) {
  if (folder.back() != '/' && folder.back() != '\\')
    folder += platform::pathSeparator();
  return folder;
}

}  // namespace

int EditsLayer::setRunFolder(const char* folder) {
  std::lock_guard<std::mutex> guard(folderMutex_);
  if (running_) {
    // Only the run's own thread may touch its message list.
    if (runThread_.load() == std::this_thread::get_id())
      messages_.push_back("The run folder cannot change while a run is going.");
    return -1;
  }
  messages_.clear();
  if (folder == nullptr || *folder == '\0') {
    chosenFolder_.clear();
    return 0;
  }
  const std::string given = folder;
  if (!platform::isDirectory(given)) {
    messages_.push_back("Run folder is not an existing folder: " + given);
    return -1;
  }
  // Made absolute now, so that a host changing its current directory later
  // still runs in the folder it checked.
  const std::string absolute = platform::absolutePath(given);
  if (absolute.empty()) {
    messages_.push_back("Could not find the current folder for the run folder " + given);
    return -1;
  }
  chosenFolder_ = withSeparator(absolute);
  return 0;
}

std::string EditsLayer::runFolder() {
  std::lock_guard<std::mutex> guard(folderMutex_);
  return chosenFolder_.empty() ? executableDirectory() : chosenFolder_;
}

}  // namespace quillark

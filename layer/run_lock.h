// RunLock: the one-run-at-a-time lock of a host folder, a lock file in the
// host executable's folder that the operating system holds for the run and
// drops when the process ends, however it ends.  Held from before the run
// log is opened to the end of the run.
#ifndef QUILLARK_LAYER_RUN_LOCK_H_
#define QUILLARK_LAYER_RUN_LOCK_H_

#include <string>

#include "platform/platform.h"

namespace quillark {

// Name of the lock file in the executable's folder.
constexpr char kRunLockName[] = "edits_run.lock";

class RunLock {
 public:
  RunLock() = default;
  ~RunLock() { release(); }
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // kLocked: ours until release().  kBusy: another run holds the folder.
  // kNoFile: no lock can be made there (a read-only folder); the run goes
  // on without one.
  platform::LockResult take(const std::string& executableFolder) {
    release();
    platform::LockHandle handle = -1;
    const platform::LockResult result =
        platform::lockFile(executableFolder + kRunLockName, &handle);
    if (result == platform::LockResult::kLocked) handle_ = handle;
    return result;
  }
  void release() {
    if (handle_ == -1) return;
    platform::unlockFile(handle_);
    handle_ = -1;
  }

 private:
  platform::LockHandle handle_ = -1;
};

}  // namespace quillark

#endif  // QUILLARK_LAYER_RUN_LOCK_H_

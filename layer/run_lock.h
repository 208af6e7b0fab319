// RunLock: the one-run-at-a-time lock of a run folder (by default the host
// executable's), a lock file there that the operating system holds for the run and
// drops when the process ends, however it ends.  Held from before the run
// log is opened to the end of the run.
#ifndef QUILLARK_LAYER_RUN_LOCK_H_
#define QUILLARK_LAYER_RUN_LOCK_H_

#include <string>

#include "platform/no_copy.h"
#include "platform/platform.h"

namespace quillark {

// Name of the lock file in the run folder.
constexpr char kRunLockName[] = "edits_run.lock";

class RunLock : NoCopy {
 public:
  RunLock() = default;
  ~RunLock() { release(); }

  // kLocked: ours until release().  kBusy: another run holds the folder.
  // kNoFile: no lock can be made there (a read-only folder); the run goes
  // on without one.
  // `runFolder` ends in its separator.
  platform::LockResult take(const std::string& runFolder) {
    release();
    platform::LockHandle handle = -1;
    const platform::LockResult result =
        platform::lockFile(runFolder + kRunLockName, &handle);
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

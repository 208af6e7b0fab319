// The fault seam: lets a test make the n-th call of one kind that the
// library makes to the outside world fail, so that every failure path is
// run, not only argued.  Three kinds are counted: SQLite calls (through the
// database module), file opens (through platform::openFile and the writers
// that open files) and file removals (platform::removeFile).
//
// Production cost: one relaxed atomic load per call while no test has armed
// the seam; nothing is counted then.  The seam is process-wide (a test
// seam, the one global state besides the layer object); arming and reading
// it is safe from any thread, and a call counts on whichever thread makes
// it.
#ifndef QUILLARK_PLATFORM_FAULT_SEAM_H_
#define QUILLARK_PLATFORM_FAULT_SEAM_H_

namespace quillark {
namespace fault {

enum class Site { kSqlite = 0, kFileOpen = 1, kFileRemove = 2 };

// --- Library side.

// Counts one call at `site` and answers whether it is to fail.  False at
// once while the seam is not armed.
bool shouldFail(Site site);

// --- Test side.

// Arms the seam: counts of both sites start again from 0, and the call
// numbered `n` (from 1) at `site` fails.  With `sticky` every later call at
// that site fails too (a disk that stays full).  n = 0 only counts.
void arm(Site site, long n, bool sticky = false);
// Disarms the seam; the counts keep their values for callCount().
void disarm();
// Calls counted at `site` since the seam was last armed.
long callCount(Site site);
// Failures the seam has produced since it was last armed (both sites).
long injected();

// Arms on construction, disarms when it goes: a test's scope.
class ScopedFault {
 public:
  ScopedFault(Site site, long n, bool sticky = false) { arm(site, n, sticky); }
  ~ScopedFault() { disarm(); }
  ScopedFault(const ScopedFault&) = delete;
  ScopedFault& operator=(const ScopedFault&) = delete;
};

}  // namespace fault
}  // namespace quillark

#endif  // QUILLARK_PLATFORM_FAULT_SEAM_H_

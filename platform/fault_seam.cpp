#include "platform/fault_seam.h"

#include <atomic>

namespace quillark {
namespace fault {

namespace {

struct SiteState {
  std::atomic<long> calls{0};
  std::atomic<long> failAt{0};  // 0: never
  std::atomic<bool> sticky{false};
};

std::atomic<bool> g_armed{false};
SiteState g_sites[3];
std::atomic<long> g_injected{0};

SiteState& state(Site site) { return g_sites[static_cast<int>(site)]; }

}  // namespace

bool shouldFail(Site site) {
  if (!g_armed.load(std::memory_order_relaxed)) return false;
  SiteState& s = state(site);
  const long call = s.calls.fetch_add(1) + 1;
  const long failAt = s.failAt.load();
  // With failAt 3, only call 3 fails, or with sticky 3, 4 and onwards.
  const bool fail = failAt > 0 && (call == failAt || (s.sticky.load() && call > failAt));
  if (fail) g_injected.fetch_add(1);
  return fail;
}

void arm(Site site, long n, bool sticky) {
  g_armed = false;
  for (SiteState& s : g_sites) {
    s.calls = 0;
    s.failAt = 0;
    s.sticky = false;
  }
  g_injected = 0;
  state(site).failAt = n;
  state(site).sticky = sticky;
  g_armed = true;
}

void disarm() { g_armed = false; }

long callCount(Site site) { return state(site).calls.load(); }

long injected() { return g_injected.load(); }

}  // namespace fault
}  // namespace quillark

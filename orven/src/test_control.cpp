// The call guard of every export and the test hook that steers it: call
// counts per function and faults injected by Orven_TestControl.
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "orven50.h"
#include "session.h"

namespace orven {
namespace {

constexpr const char* kFunctionNames[] = {
#define ORVEN_FUNCTION(name, params, argBytes) #name,
#include "orven50_functions.h"
#undef ORVEN_FUNCTION
};
constexpr int kFunctionCount =
    static_cast<int>(sizeof kFunctionNames / sizeof kFunctionNames[0]);
static_assert(kFunctionCount == 65, "the engine exports 65 functions");

// One injected fault.  A function has at most one: a new command replaces it.
struct Fault {
  bool active = false;
  bool everyCall = false;
  int callsLeft = 0;  // for a fault of the n-th call: calls until it strikes
  std::string text;
};

// Every export passes through here, Edit_RunEdits once per record, so the
// common path (no fault anywhere) takes no lock and allocates nothing.
class Guard {
 public:
  Guard() {
    for (int i = 0; i < kFunctionCount; ++i) index_.emplace(kFunctionNames[i], i);
  }

  // Index of the function `name`, or -1.
  int find(const char* name) const {
    if (name == nullptr) return -1;
    auto it = index_.find(std::string_view(name));
    return it == index_.end() ? -1 : it->second;
  }

  // Counts the call; true with *text set when an injected fault strikes it.
  bool strikes(int function, std::string* text) {
    counts_[function].fetch_add(1, std::memory_order_relaxed);
    if (activeFaults_.load(std::memory_order_acquire) == 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    Fault& fault = faults_[function];
    if (!fault.active) return false;
    if (!fault.everyCall && --fault.callsLeft > 0) return false;
    *text = fault.text;
    if (!fault.everyCall) clearLocked(function);
    return true;
  }

  void inject(int function, bool everyCall, int n, const char* text) {
    std::lock_guard<std::mutex> lock(mutex_);
    Fault& fault = faults_[function];
    if (!fault.active) activeFaults_.fetch_add(1, std::memory_order_release);
    fault.active = true;
    fault.everyCall = everyCall;
    fault.callsLeft = n;
    fault.text = text ? text
                      : std::string("Injected failure of ") +
                            kFunctionNames[function];
  }

  // Removes the fault of `function`, or every fault when it is -1.
  void clear(int function) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (function >= 0) {
      clearLocked(function);
      return;
    }
    for (int i = 0; i < kFunctionCount; ++i) clearLocked(i);
  }

  // Calls of `function`, or of every function when it is -1.
  int count(int function) const {
    if (function >= 0) return counts_[function].load(std::memory_order_relaxed);
    int total = 0;
    for (const auto& c : counts_) total += c.load(std::memory_order_relaxed);
    return total;
  }

  void resetCounts() {
    for (auto& c : counts_) c.store(0, std::memory_order_relaxed);
  }

 private:
  void clearLocked(int function) {
    Fault& fault = faults_[function];
    if (fault.active) activeFaults_.fetch_sub(1, std::memory_order_release);
    fault = Fault();
  }

  std::unordered_map<std::string_view, int> index_;
  std::atomic<int> counts_[kFunctionCount] = {};
  std::atomic<int> activeFaults_{0};
  std::mutex mutex_;
  Fault faults_[kFunctionCount];
};

Guard& guard() {
  static Guard instance;
  return instance;
}

}  // namespace

int functionNumber(const char* functionName) { return guard().find(functionName); }

bool callAllowed(int function) {
  Guard& g = guard();
  if (function < 0) return true;
  std::string text;
  if (!g.strikes(function, &text)) return true;
  fail(text);
  return false;
}

}  // namespace orven

extern "C" int ORVEN_CALL Orven_TestControl(int command,
                                            const char* functionName, int n,
                                            const char* errorText) {
  try {
    orven::Guard& g = orven::guard();
    int function = g.find(functionName);
    bool named = functionName != nullptr;
    if (named && function < 0) return -1;
    switch (command) {
      case ORVEN_TEST_FAIL_NTH:
        if (!named || n < 1) return -1;
        g.inject(function, false, n, errorText);
        return 0;
      case ORVEN_TEST_FAIL_ALL:
        if (!named) return -1;
        g.inject(function, true, 0, errorText);
        return 0;
      case ORVEN_TEST_CLEAR:
        g.clear(function);
        return 0;
      case ORVEN_TEST_CALL_COUNT:
        return g.count(function);
      case ORVEN_TEST_RESET_COUNTS:
        g.resetCounts();
        return 0;
      default:
        return -1;
    }
  } catch (...) {
    return -1;
  }
}

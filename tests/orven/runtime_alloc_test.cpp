// A run in the steady state allocates nothing.  The program replaces the
// global operator new and counts its calls; on Linux the engine, loaded
// into the same process, resolves operator new to this replacement too.  A
// Windows DLL keeps the allocator it was linked with, so the count proves
// nothing there and the win32 build leaves this file out.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "personnel_data.h"
#include "runtime_fixture.h"

namespace {
std::atomic<long> newCalls{0};

void* countedAllocation(std::size_t size) {
  ++newCalls;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
}  // namespace

// Exported from the program so that the engine binds to them.
__attribute__((visibility("default"))) void* operator new(std::size_t size) {
  return countedAllocation(size);
}
__attribute__((visibility("default"))) void* operator new[](std::size_t size) {
  return countedAllocation(size);
}
__attribute__((visibility("default"))) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((visibility("default"))) void operator delete[](void* p) noexcept {
  std::free(p);
}
__attribute__((visibility("default"))) void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
__attribute__((visibility("default"))) void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace runtime_tests {
namespace {

class Allocation : public RuntimeTest {
 protected:
  std::string metafileSql() const override {
    return orven_samples::personnelMetafileSql();
  }
};

// A host's failure callback: copies what it gets and asks for the details.
struct HostLike {
  int handle;
  long bytes = 0;
  char copy[256] = {};
  static void ORVEN_CALLBACK onDetail(void* context, int, int, int, int, const char* title,
                                      const char*, int, const char*, const char* value) {
    auto* host = static_cast<HostLike*>(context);
    host->bytes += static_cast<long>(std::strlen(title) + std::strlen(value));
  }
  static void ORVEN_CALLBACK onFailure(void* context, const char* tag, const char*,
                                       const char*, const char*, const char* text) {
    auto* host = static_cast<HostLike*>(context);
    std::snprintf(host->copy, sizeof host->copy, "%s %s", tag, text);
    engine().Edit_GetEditDetails(host->handle, tag, host, &HostLike::onDetail);
  }
};

TEST_F(Allocation, SteadyStateRunsAllocateNothing) {
  std::vector<std::string> records;
  orven_samples::PersonnelGenerator generator(11, 0.5);
  for (int i = 0; i < 300; ++i) records.push_back(generator.next());
  records.push_back("");  // shortest of all
  ASSERT_EQ(0, lib().Edit_NeverSkipEmptyField(handle_, 11, 1));

  const long beforeLoad = newCalls.load();
  ASSERT_EQ(0, lib().Edit_LoadEditSet(handle_, "PERS_CORE", "PERSONNEL"));
  ASSERT_EQ(0, lib().Edit_LoadEditSet(handle_, "PERS_AUDIT", "PERSONNEL"));
  // The counter sees the engine's allocations: loading allocates.
  ASSERT_GT(newCalls.load() - beforeLoad, 0);

  HostLike host{handle_};
  const char* sets[] = {"PERS_CORE", "PERS_AUDIT"};
  const int flags[] = {0, 0x01, 0x02, 0x80, 0x83};
  auto runAll = [&](int rounds) {
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
      for (size_t i = 0; i < records.size(); ++i) {
        int errors = 0;
        const int rc = lib().Edit_RunEdits(
            handle_, sets[(i + round) % 2], "PERSONNEL", records[i].c_str(),
            flags[(i + round) % 5], &errors, &host, &HostLike::onFailure);
        failures += rc != 0;
      }
    }
    return failures;
  };
  ASSERT_EQ(0, runAll(5));  // warm-up: every record under every set and flag

  const long before = newCalls.load();
  EXPECT_EQ(0, runAll(4));
  EXPECT_EQ(0, newCalls.load() - before) << "allocations in "
                                         << 4 * records.size() << " runs";
  EXPECT_GT(host.bytes, 0);
}

}  // namespace
}  // namespace runtime_tests

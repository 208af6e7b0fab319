// Every one of the 65 functions called with null for every pointer and 0
// for every number, on an open handle with an edit set loaded: a host that
// gets an argument wrong must get a refusal, never a crash.
#include <string>
#include <tuple>
#include <type_traits>

#include "core_fixture.h"

namespace core_tests {
namespace {

// Calls fn with value-initialised arguments, the first replaced by
// `handle` when it is the int handle that most functions take first.
template <typename... Args>
int callWithNulls(int(ORVEN_CALL* fn)(Args...), int handle) {
  std::tuple<std::decay_t<Args>...> args{};
  if constexpr (sizeof...(Args) > 0) {
    using First = std::tuple_element_t<0, std::tuple<std::decay_t<Args>...>>;
    if constexpr (std::is_same_v<First, int>) std::get<0>(args) = handle;
  }
  return std::apply(fn, args);
}

class NullArgumentsTest : public CoreTest {};

TEST_F(NullArgumentsTest, EveryFunctionRefusesNullsWithoutHarm) {
  // The sample's sets make the edit runtime's paths reachable too.
  ScopedMetafile sample(testFileName(".sample.meta"),
                        orven_samples::embeddedSampleSql("personnel"));
  ASSERT_TRUE(sample.built());
  char error[300] = {0};
  int handle = -1, version = 0;
  ASSERT_EQ(0, lib().Edit_Initialize(&handle, sample.path().c_str(), error,
                                     sizeof error, &version));
  ASSERT_EQ(0, lib().Edit_LoadEditSet(handle, "PERS_CORE", "PERSONNEL"));

  // Edit_Exit goes last, so that every other function meets an open handle.
#define ORVEN_FUNCTION(name, params, argBytes)                          \
  if (std::string(#name) != "Edit_Exit") {                              \
    int rc = callWithNulls(lib().name, handle);                         \
    /* A refusal leaves a text that reads back whole. */                \
    if (rc != 0) {                                                      \
      EXPECT_FALSE(errors().empty()) << #name;                          \
    }                                                                   \
  }
#include "orven50/orven50_functions.h"
#undef ORVEN_FUNCTION

  // The handle came through all of it.
  int h = handle;
  ASSERT_EQ(0, lib().Edit_LoadEditSet(h, "PERS_AUDIT", "PERSONNEL"));
  EXPECT_EQ(0, callWithNulls(lib().Edit_Exit, h));
  EXPECT_NE(0, lib().Edit_Exit(h));
}

}  // namespace
}  // namespace core_tests

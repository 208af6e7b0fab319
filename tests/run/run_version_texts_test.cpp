// The engine's texts after a failed version step: each text the engine
// wrote is appended whatever Edit_GetEngineErrorByIndex answered (an engine
// may answer non-zero for a text it had to cut), an empty one is skipped,
// and a failure without any text still names the call.
#include <cstring>
#include <string>
#include <vector>

#include "layer/run_state.h"
#include "run/run_fixture.h"

namespace {

using namespace run_test;

// The engine's own reading of a text, answered as a refusal; or nothing
// written and a refusal.
using ErrorByIndex = int(ORVEN_CALL*)(int, int, char*, int);
ErrorByIndex g_engineErrorByIndex = nullptr;

int ORVEN_CALL textButRefused(int handle, int index, char* buffer, int size) {
  g_engineErrorByIndex(handle, index, buffer, size);
  return 1;
}

int ORVEN_CALL nothingAndRefused(int, int, char* buffer, int size) {
  if (size > 0) buffer[0] = '\0';
  return -1;
}

int ORVEN_CALL fillsAndRefused(int, int, char* buffer, int size) {
  std::memset(buffer, 'v', static_cast<size_t>(size));
  return 1;
}

TEST_F(RunTest, AFailedVersionStepAppendsEveryTextTheEngineWrote) {
  writeData(3);
  request.editSetTagList = {"PERS_CORE"};
  g_engineErrorByIndex = layer.engine()->functions.Edit_GetEngineErrorByIndex;
  const struct {
    const char* function;
    ErrorByIndex errorByIndex;
    std::vector<std::string> messages;
  } cases[] = {
      {"Edit_GetEngineVersion", textButRefused, {"no version"}},
      {"Edit_GetMetafileVersion", textButRefused, {"no version"}},
      {"Edit_GetEngineVersion", nothingAndRefused, {"Edit_GetEngineVersion failed."}},
      {"Edit_GetMetafileVersion", nothingAndRefused, {"Edit_GetMetafileVersion failed."}},
      // A text as long as its buffer ends inside it.
      {"Edit_GetEngineVersion", fillsAndRefused, {std::string(999, 'v')}},
  };
  for (const auto& c : cases) {
    probe.resetFaults();
    probe.Orven_TestControl(ORVEN_TEST_FAIL_NTH, c.function, 1, "no version");
    layer.engine()->functions.Edit_GetEngineErrorByIndex = c.errorByIndex;
    EXPECT_EQ(layer.run(request), -1) << c.function;
    EXPECT_EQ(layer.messages(), c.messages) << c.function;
    EXPECT_EQ(layer.status(), QUILLARK_STATUS_FINISHED) << c.function;
  }
  layer.engine()->functions.Edit_GetEngineErrorByIndex = g_engineErrorByIndex;
}

}  // namespace

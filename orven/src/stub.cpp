// Placeholder engine: every function refuses.  Replaced by the real engine.
#include "orven50.h"

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif

#define ORVEN_FUNCTION(name, params, argBytes) \
  extern "C" int ORVEN_CALL name params { return -1; }
#include "orven50_functions.h"
#undef ORVEN_FUNCTION

extern "C" int ORVEN_CALL Orven_TestControl(int, const char*, int, const char*) {
  return -1;
}

// The engine's function table: one pointer per exported engine function, in
// the engine's table order (orven50_functions.h), each typed with the
// engine's own calling convention.
#ifndef QUILLARK_ENGINE_ENGINE_FUNCTIONS_H_
#define QUILLARK_ENGINE_ENGINE_FUNCTIONS_H_

#include "orven50/orven50.h"

namespace quillark {

struct EngineFunctions {
#define ORVEN_FUNCTION(name, params, argBytes) int(ORVEN_CALL* name) params = nullptr;
#include "orven50/orven50_functions.h"
#undef ORVEN_FUNCTION
};

// Number of functions in the table.
constexpr int kEngineFunctionCount = 0
#define ORVEN_FUNCTION(name, params, argBytes) +1
#include "orven50/orven50_functions.h"
#undef ORVEN_FUNCTION
    ;
static_assert(kEngineFunctionCount == 65, "the engine table has 65 functions");

}  // namespace quillark

#endif  // QUILLARK_ENGINE_ENGINE_FUNCTIONS_H_

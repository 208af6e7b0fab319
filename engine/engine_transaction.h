// EngineTransaction: one read bracket of the engine (Ew_BeginTrans ...
// Ew_CommitTrans) on a metafile handle, closed on every path out of the
// scope that opened it.
#ifndef QUILLARK_ENGINE_ENGINE_TRANSACTION_H_
#define QUILLARK_ENGINE_ENGINE_TRANSACTION_H_

#include "engine/engine_functions.h"

namespace quillark {

class EngineTransaction {
 public:
  EngineTransaction(const EngineFunctions& functions, int handle)
      : functions_(functions), handle_(handle) {
    functions_.Ew_BeginTrans(handle_);
  }
  ~EngineTransaction() { functions_.Ew_CommitTrans(handle_); }
  EngineTransaction(const EngineTransaction&) = delete;
  EngineTransaction& operator=(const EngineTransaction&) = delete;

 private:
  const EngineFunctions& functions_;
  int handle_;
};

}  // namespace quillark

#endif  // QUILLARK_ENGINE_ENGINE_TRANSACTION_H_

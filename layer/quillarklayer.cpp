#include "layer/quillarklayer.h"

#include <exception>


namespace quillark {

EditsLayer::EditsLayer() { reset(); }

EditsLayer::~EditsLayer() { engine_.reset(); }

void EditsLayer::reset() {
  haltRequested_ = false;
  runStatus_ = QUILLARK_STATUS_IDLE;
  messages_.clear();
  problems_.clear();
}

int EditsLayer::initialise() {
  try {
    engine_.reset(new EditEngine());
    return 0;
  } catch (const std::exception& e) {
    messages_.clear();
    messages_.push_back(e.what());
    engine_.reset();
    return -1;
  }
}

}  // namespace quillark

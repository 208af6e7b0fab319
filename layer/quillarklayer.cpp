/*
 * Builds and clears the layer's lasting state; loading the engine is left to initialise().
 */
#include "layer/quillarklayer.h"

#include <exception>


namespace quillark {

EditsLayer::EditsLayer() { reset(); }

EditsLayer::~EditsLayer() { engine.reset(); }

void EditsLayer::reset() {
  haltRequested = false;
  runStatus = QUILLARK_STATUS_IDLE;
  errorMessages.clear();
  problems.clear();
}

int EditsLayer::initialise() {
  try {
    engine.reset(new EditEngine());
    return 0;
  } catch (const std::exception& e) {
    errorMessages.clear();
    errorMessages.push_back(e.what());
    // When the constructor throws, engine still holds any earlier binding, so it is dropped here.
    engine.reset();
    return -1;
  }
}

}  // namespace quillark

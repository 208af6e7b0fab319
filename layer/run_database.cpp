// The error database phase of a run: the folder, the way cleared for the
// new file, the file built under its temporary name with the schema.
#include <string>

#include "layer/quillarklayer.h"
#include "layer/run_state.h"
#include "platform/platform.h"

namespace quillark {

EditsLayer::Phase EditsLayer::prepareErrorDatabase(Run* state) {
  const std::string folder = errorDatabaseFolder(state->folder);
  ErrorStore& store = state->store;
  // The folder's path without its final separator, which some systems
  // refuse in a directory call.
  const bool ready = platform::createDirectory(folder.substr(0, folder.size() - 1)) &&
                     store.prepare(folder) && store.create(store.temporaryPath());
  if (!ready) {
    fatal(state, "Could not create error database.",
          "Could not create error database.\n");
    return Phase::kEnded;
  }
  state->log.line("Error database prepared.\n");
  return Phase::kGoOn;
}

}  // namespace quillark

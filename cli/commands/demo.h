// `quillark demo`: the sample metafile and a generated data file, run
// through both sample edit sets, with every report written.  It exits 0
// when it ran, whatever the generated records hold: it is a demonstration.
#ifndef QUILLARK_CLI_COMMANDS_DEMO_H_
#define QUILLARK_CLI_COMMANDS_DEMO_H_

#include <string>

#include "cli/host/quillark_library.h"

namespace quillark_cli {

struct DemoArguments {
  int records = 10000;
  double errorRate = 0.1;
  std::string folder = "quillark-demo";
  bool quiet = false;
};

int demoCommand(quillark_host::QuillarkLibrary& lib, const DemoArguments& d);

}  // namespace quillark_cli

#endif  // QUILLARK_CLI_COMMANDS_DEMO_H_

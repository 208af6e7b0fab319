// A host program that makes one run and says how much memory its process
// needed at most:
//   quillark_memory_host METAFILE DATAFILE RESULTFILE [EDITSET ...]
// runs the personnel layout over DATAFILE with the edit sets named (none
// when none is named), no reports, and writes "result messages peakbytes"
// into RESULTFILE.  A process of its own, so that its peak is the run's.
#include <cstdio>
#include <fstream>
#include <string>

#include "layer/quillarklayer.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  quillark::EditsLayer layer;
  if (layer.initialise() != 0) return 3;
  quillark::RunRequest request;
  request.dataFileName = argv[2];
  request.metafilePath = argv[1];
  request.layoutTag = "PERSONNEL";
  for (int i = 4; i < argc; ++i) request.editSetTagList.push_back(argv[i]);
  request.lastRecord = 2147483647;
  request.reportOptions.reportSelection = QUILLARK_SELECT_NONE;
  const int result = layer.run(request);
  std::ofstream out(argv[3], std::ios::binary);
  out << result << " " << layer.messages().size() << " "
      << quillark::platform::peakMemoryBytes() << "\n";
  return out.good() ? 0 : 4;
}

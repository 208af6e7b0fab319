// A host program for the tests that need a run in a process of its own:
//   quillark_run_host METAFILE DATAFILE RESULTFILE REPORTFILE [GATE [RUNFOLDER]]
// runs the personnel layout over DATAFILE with the detailed report into
// REPORTFILE and writes "result status" and one message a line into
// RESULTFILE.  With GATE (other than "-"), the first progress call creates
// GATE.started and waits (at most ten minutes, which only a hung test
// reaches) for GATE.go, so that a test can act while the run is going on.
// With RUNFOLDER the run keeps its files there instead of beside this
// program.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "layer/quillarklayer.h"

namespace {

std::string g_gate;

bool exists(const std::string& path) {
  std::ifstream file(path);
  return file.good();
}

void waitAtTheGate(int, int processed, int, int, int, double) {
  if (g_gate.empty() || processed != 100) return;
  std::ofstream(g_gate + ".started") << "started";
  for (int i = 0; i < 60000 && !exists(g_gate + ".go"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  if (argc > 5 && std::string(argv[5]) != "-") g_gate = argv[5];
  quillark::EditsLayer layer;
  if (layer.initialise() != 0) return 3;
  if (argc > 6 && layer.setRunFolder(argv[6]) != 0) return 4;
  quillark::RunRequest request;
  request.configuration = "host";
  request.dataFileName = argv[2];
  request.metafilePath = argv[1];
  request.metafileName = "personnel";
  request.layoutTag = "PERSONNEL";
  request.editSetTagList = {"PERS_CORE", "PERS_AUDIT"};
  request.identifierTagList = {1, 2};
  request.lastRecord = 1000000;
  request.reportOptions.reportFileName = argv[4];
  request.reportOptions.reportSelection = QUILLARK_SELECT_DETAILED;
  request.reportOptions.linesPerPage = 60;
  request.progressCallback = waitAtTheGate;
  const int result = layer.run(request);
  std::ofstream out(argv[3], std::ios::binary);
  out << result << " " << layer.status() << "\n";
  for (const std::string& message : layer.messages()) out << message << "\n";
  return 0;
}

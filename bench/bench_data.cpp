// bench_data FOLDER RECORDS ERROR_RATE: writes the sample metafile
// (FOLDER/personnel.meta) and RECORDS generated personnel records, the
// share ERROR_RATE of them faulty (FOLDER/personnel.dat), for scripts/bench.
// Prints the number of faulty records.  The metafile leaves out the
// sample's two edits that cannot run (PE23, PE24): a run with them exits 4,
// which the timer takes for a failed command.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "metafile_builder.h"
#include "personnel_data.h"

int main(int argc, char** argv) {
  const long records = argc == 4 ? std::strtol(argv[2], nullptr, 10) : -1;
  const double rate = argc == 4 ? std::strtod(argv[3], nullptr) : -1;
  if (records < 0 || records > 100000000 || rate < 0 || rate > 1) {
    std::fprintf(stderr, "usage: bench_data FOLDER RECORDS ERROR_RATE\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::string error;
  const std::string sql =
      orven_samples::personnelMetafileSql() +
      "\nDELETE FROM EE_EditSetEditsPivot WHERE EditPKey IN "
      "(SELECT PKey FROM EE_Edits WHERE EditTag IN ('PE23', 'PE24'));\n";
  if (!orven_samples::buildMetafile(sql, folder + "/personnel.meta", &error)) {
    std::fprintf(stderr, "bench_data: %s\n", error.c_str());
    return 1;
  }
  orven_samples::PersonnelDataStats stats;
  if (!orven_samples::writePersonnelData(folder + "/personnel.dat", static_cast<int>(records),
                                         rate, 20261223u, &stats)) {
    std::fprintf(stderr, "bench_data: cannot write %s/personnel.dat\n", folder.c_str());
    return 1;
  }
  std::printf("%d\n", stats.faultyRecords);
  return 0;
}

// orven_mkmeta IN.sql OUT: builds the metafile OUT from the SQL text IN.
#include <fstream>
#include <iostream>
#include <sstream>

#include "metafile_builder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: orven_mkmeta IN.sql OUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "orven_mkmeta: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  if (!orven_samples::buildMetafile(text.str(), argv[2], &error)) {
    std::cerr << "orven_mkmeta: " << argv[1] << ": " << error << "\n";
    return 1;
  }
  return 0;
}

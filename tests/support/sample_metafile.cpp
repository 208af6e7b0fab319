/*
 * Builds the personnel metafile from its SQL text.
 */
#include "support/sample_metafile.h"

#include "metafile_builder.h"
#include "personnel_data.h"

namespace testing_support {

std::string buildSampleMetafile(const std::string& path) {
  std::string error;
  if (orven_samples::buildMetafile(orven_samples::personnelMetafileSql(), path,
                                   &error))
    return std::string();
  // A failure without a reason still needs a text, since empty means success.
  return error.empty() ? "the sample metafile could not be built" : error;
}

}  // namespace testing_support

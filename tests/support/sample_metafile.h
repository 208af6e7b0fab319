// The personnel sample metafile, built into a test's folder.
#ifndef QUILLARK_TESTS_SUPPORT_SAMPLE_METAFILE_H_
#define QUILLARK_TESTS_SUPPORT_SAMPLE_METAFILE_H_

#include <string>

namespace testing_support {

// Builds the sample metafile at `path`; returns "" or the builder's reason.
std::string buildSampleMetafile(const std::string& path);

}  // namespace testing_support

#endif  // QUILLARK_TESTS_SUPPORT_SAMPLE_METAFILE_H_

// TempDir: a fresh folder for one test's files, removed with everything in
// it when the object goes.
#ifndef QUILLARK_TESTS_SUPPORT_TEMP_DIR_H_
#define QUILLARK_TESTS_SUPPORT_TEMP_DIR_H_

#include <string>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() joined with `name` by the platform's separator.
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

// Writes `bytes` to `path` exactly (binary); false on failure.
bool writeFile(const std::string& path, const std::string& bytes);
// The whole file as bytes; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace testing_support

#endif  // QUILLARK_TESTS_SUPPORT_TEMP_DIR_H_

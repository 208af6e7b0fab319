// What the engine's test programs share: the engine loaded once for the
// whole program, files named after the running test, and a fixture that
// builds a metafile from SQL text and opens it for each test.
#ifndef QUILLARK_TESTS_ORVEN_ENGINE_FIXTURE_H_
#define QUILLARK_TESTS_ORVEN_ENGINE_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "metafile_builder.h"
#include "platform/library_files.h"
#include "support/orven_library.h"

namespace engine_tests {

// The engine, loaded on first use and kept until the program ends, so that
// its handle numbering and call counts run on across tests as they would in
// a host.
inline testing_support::OrvenLibrary& engine() {
  static testing_support::OrvenLibrary library;
  return library;
}

// A name unique to the running test: prefix, suite, test, suffix.  The
// prefix keeps apart the programs that share a working folder.
inline std::string testFileName(const char* prefix, const char* suffix) {
  const ::testing::TestInfo* info =
      ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name =
      std::string(prefix) + info->test_suite_name() + "_" + info->name() + suffix;
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

// A file in the working folder, removed with the object.
class TestFile {
 public:
  explicit TestFile(std::string path) : path_(std::move(path)) {}
  ~TestFile() { std::remove(path_.c_str()); }
  TestFile(const TestFile&) = delete;
  TestFile& operator=(const TestFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Builds metafileSql() into a file named after the test, opens it under
// handle_ for each test and closes it (and every handle open() added)
// afterwards; injected faults are removed before and after.
class MetafileTest : public ::testing::Test {
 protected:
  explicit MetafileTest(const char* prefix) : prefix_(prefix) {}

  void SetUp() override {
    ASSERT_TRUE(lib().loaded())
        << "engine " << quillark::platform::kEngineLibraryFile << " not found";
    lib().resetFaults();
    meta_ = std::make_unique<TestFile>(testFileName(prefix_, ".meta"));
    std::string error;
    ASSERT_TRUE(orven_samples::buildMetafile(metafileSql(), meta_->path(), &error)) << error;
    handle_ = open();
    ASSERT_GE(handle_, 0);
  }
  void TearDown() override {
    for (int h : extraHandles_) lib().Edit_Exit(h);
    if (handle_ >= 0) lib().Edit_Exit(handle_);
    lib().resetFaults();
    meta_.reset();
  }

  // The SQL of the metafile the test opens.
  virtual std::string metafileSql() const = 0;

  // A handle on the test's metafile; after the first, each is closed after
  // the test.
  int open() {
    char error[300] = {0};
    int handle = -1;
    int version = -1;
    EXPECT_EQ(0, lib().Edit_Initialize(&handle, meta_->path().c_str(), error,
                                       sizeof error, &version))
        << error;
    if (handle_ >= 0) extraHandles_.push_back(handle);
    return handle;
  }

  testing_support::OrvenLibrary& lib() const { return engine(); }

  int handle_ = -1;
  std::unique_ptr<TestFile> meta_;
  std::vector<int> extraHandles_;

 private:
  const char* prefix_;
};

}  // namespace engine_tests

#endif  // QUILLARK_TESTS_ORVEN_ENGINE_FIXTURE_H_

// Creating and compacting metafile files, and the writers a read-only engine
// refuses.
#include <cstring>

#include "core_fixture.h"

namespace core_tests {
namespace {

using MetafileFileTest = CoreTest;

TEST_F(MetafileFileTest, CreatesAnEmptyMetafileOnlyWhereNoneIs) {
  std::string path = testFileName(".new.meta");
  // A file left by an aborted run would make the creation below fail, because an existing path is
  // refused.
  std::remove(path.c_str());
  // The buffer starts with text so that the empty string expected after success must have been
  // written by the call.
  char error[200] = "unset";
  ASSERT_EQ(0, lib().Edit_CreateNewMetafile(path.c_str(), error, sizeof error));
  EXPECT_STREQ("", error);
  int handle = -1;
  ASSERT_EQ(0, lib().Edit_Initialize(&handle, path.c_str(), error,
                                     sizeof error, nullptr))
      << error;
  // rows starts at -1, so the 0 expected below proves that the count was filled in and not merely
  // left alone.
  int tables = 0, rows = -1;
  ASSERT_EQ(0, lib().Edit_GetTablesCount(handle, &tables));
  EXPECT_EQ(9, tables);
  ASSERT_EQ(0, lib().Edit_OpenCursor(handle, "c", "SELECT * FROM EE_Edits"));
  ASSERT_EQ(0, lib().Edit_CursorRowCount(handle, "c", &rows));
  EXPECT_EQ(0, rows);
  // The handle is closed but the file stays on disk: the next call needs it there to be refused,
  // and Windows would not let an open file be removed at the end.
  ASSERT_EQ(0, lib().Edit_Exit(handle));

  EXPECT_EQ(-1, lib().Edit_CreateNewMetafile(path.c_str(), error, sizeof error));
  EXPECT_EQ("Metafile " + path + " already exists", std::string(error));
  EXPECT_EQ(std::string(error), onlyError());
  // The fixture's own metafile exists too, and the refusal must work with no buffer to write its
  // text to.
  EXPECT_EQ(-1, lib().Edit_CreateNewMetafile(meta_->path().c_str(), nullptr, 0));
  EXPECT_EQ(-1, lib().Edit_CreateNewMetafile(nullptr, error, sizeof error));
  std::remove(path.c_str());
}

TEST_F(MetafileFileTest, CompactsOnlyAClosedMetafile) {
  char error[200] = "unset";
  // The fixture still holds this metafile open through handle_, which is what causes the refusal.
  EXPECT_EQ(-1, lib().Edit_CompactMetafile(meta_->path().c_str(), error,
                                           sizeof error));
  EXPECT_EQ("Metafile " + meta_->path() + " is open", std::string(error));
  ASSERT_EQ(0, lib().Edit_Exit(handle_));
  // The old number is dead after Edit_Exit. Edit_Initialize stores a new one here further down, so
  // the metafile is open again for the rest of the test.
  handle_ = -1;
  ASSERT_EQ(0, lib().Edit_CompactMetafile(meta_->path().c_str(), error,
                                          sizeof error));
  EXPECT_STREQ("", error);
  // Still the same metafile afterwards.
  ASSERT_EQ(0, lib().Edit_Initialize(&handle_, meta_->path().c_str(), nullptr,
                                     0, nullptr));
  char version[20];
  ASSERT_EQ(0, lib().Edit_GetMetafileVersion(handle_, version, 20));
  EXPECT_STREQ("7.2", version);

  EXPECT_EQ(-1, lib().Edit_CompactMetafile("core_absent.meta", error, 200));
  // A find result of 0 means that the text starts this way; whatever follows, such as a reason in
  // brackets, is left unchecked.
  EXPECT_EQ(0u, std::string(error).find("Metafile core_absent.meta cannot be opened"));
  std::string text = testFileName(".txt");
  FILE* f = std::fopen(text.c_str(), "wb");
  std::fputs("not a metafile at all, just some text long enough", f);
  std::fclose(f);
  EXPECT_EQ(-1, lib().Edit_CompactMetafile(text.c_str(), error, 200));
  EXPECT_EQ("Metafile " + text + " cannot be compacted (file is not a database)",
            onlyError());
  std::remove(text.c_str());
}

TEST_F(MetafileFileTest, WritersAreRefused) {
  char error[100] = "unset";
  EXPECT_EQ(-1, lib().Edit_UpdateMetafile(handle_, "other.sql", error, 100));
  EXPECT_STREQ("The metafile is opened read-only", error);
  EXPECT_EQ("The metafile is opened read-only", onlyError());
  // This writer takes no error buffer, so its refusal can only be read from the pending texts.
  EXPECT_EQ(-1, lib().Edit_UpdateAllAccessField(handle_, "EE_Edits", "Logic", ""));
  EXPECT_EQ("The metafile is opened read-only", onlyError());
  // The handle is checked before the read-only refusal: the same function that named the read-only
  // metafile above names the bad handle here.
  EXPECT_EQ(-1, lib().Edit_UpdateMetafile(handle_ + 500, "x", error, 100));
  EXPECT_EQ("Invalid metafile handle " + std::to_string(handle_ + 500),
            std::string(error));
}

}  // namespace
}  // namespace core_tests

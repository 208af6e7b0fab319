// An empty error database of the ten schema statements, as readers of older
// files meet it (no runproblems table): the starting point of the tests and
// benchmarks that fill one by hand.
#ifndef QUILLARK_TESTS_SUPPORT_ERROR_DATABASE_H_
#define QUILLARK_TESTS_SUPPORT_ERROR_DATABASE_H_

#include <string>

namespace testing_support {

// Removes whatever file is at `path` and creates it afresh with the schema,
// on a connection of its own that it closes again.  False when the file or
// any table cannot be made.
bool createErrorDatabase(const std::string& path);

}  // namespace testing_support

#endif  // QUILLARK_TESTS_SUPPORT_ERROR_DATABASE_H_

// ErrorDatabaseBuilder: a small error database for one report test, made
// with the layer's own schema and filled row by row.
#ifndef QUILLARK_TESTS_REPORT_ERROR_DATABASE_FIXTURE_H_
#define QUILLARK_TESTS_REPORT_ERROR_DATABASE_FIXTURE_H_

#include <string>
#include <utility>
#include <vector>

#include "quillark.h"

struct sqlite3;

namespace report_testing {

class ErrorDatabaseBuilder {
 public:
  // Creates the file at `path` afresh with the error database schema and
  // keeps a connection to it until the object goes.
  explicit ErrorDatabaseBuilder(const std::string& path);
  ~ErrorDatabaseBuilder();
  ErrorDatabaseBuilder(const ErrorDatabaseBuilder&) = delete;
  ErrorDatabaseBuilder& operator=(const ErrorDatabaseBuilder&) = delete;

  // Runs `sql`; a failing statement fails the test.
  void exec(const std::string& sql);

  void runItem(const std::string& key, const std::string& value);
  // The sortedrecidentifiers row; `sorted` holds up to five column names.
  void sortDefinition(int identifierCount, int sortCount,
                      const std::vector<std::string>& sorted);
  // An errorrecs row with (title, value) pairs for id0.. and "" beyond.
  void record(int recnum,
              const std::vector<std::pair<std::string, std::string>>& ids);
  // An editfailures row; answers its failededitid (1, 2, 3, ...).
  int failure(int recnum, const std::string& editName);
  void message(int failedEditId, const std::string& type,
               const std::string& text);
  void field(int failedEditId, const std::string& title,
             const std::string& value, const std::string& number,
             const std::string& dataType = "A");
  void summary(const std::string& editName, int errors, int warns, int skips,
               int errorMessages, int warningMessages, int skipped = 0,
               int suppressed = 0, int syntaxError = 0);

 private:
  sqlite3* db_ = nullptr;
  int nextFailure_ = 1;
};

// A request for text reports with every field at its neutral value.
ReportOptions textOptions(int selection);

// `text` with every "\n" written as "\r\n", as the report files hold it.
std::string crlf(const std::string& text);

// The fixed date every byte-exact test uses.
std::string fixedDate();

}  // namespace report_testing

#endif  // QUILLARK_TESTS_REPORT_ERROR_DATABASE_FIXTURE_H_

#include "report/error_database_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdarg>

#include "support/error_database.h"

namespace report_testing {

namespace {

// A statement formatted by SQLite, texts quoted through %Q.
std::string sqlFormat(const char* format, ...) {
  // The arguments are not checked against the format, so strings must be passed as c_str(). %Q
  // adds the quotes and doubles inner ones: O'NEIL becomes 'O''NEIL'.
  va_list args;
  va_start(args, format);
  char* text = sqlite3_vmprintf(format, args);
  va_end(args);
  // SQLite returns null when memory runs out; the result is then empty, and sqlite3_free accepts
  // the null.
  std::string result = text != nullptr ? text : "";
  sqlite3_free(text);
  return result;
}

}  // namespace

ErrorDatabaseBuilder::ErrorDatabaseBuilder(const std::string& path) {
  testing_support::createErrorDatabase(path);
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK)
    ADD_FAILURE() << "cannot open " << path;
}

ErrorDatabaseBuilder::~ErrorDatabaseBuilder() { sqlite3_close(db_); }

void ErrorDatabaseBuilder::exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
    ADD_FAILURE() << sql << ": " << (error != nullptr ? error : "");
  sqlite3_free(error);
}

void ErrorDatabaseBuilder::runItem(const std::string& key,
                                   const std::string& value) {
  exec(sqlFormat("INSERT INTO editrun VALUES(%Q, %Q);", key.c_str(),
                 value.c_str()));
}

void ErrorDatabaseBuilder::sortDefinition(int identifierCount, int sortCount,
                                          const std::vector<std::string>& sorted) {
  std::string sql = sqlFormat("INSERT INTO sortedrecidentifiers VALUES(%d, %d",
                              identifierCount, sortCount);
  // The INSERT names no columns, so all five must be given; missing names become "" and names past
  // the fifth are dropped.
  for (size_t k = 0; k < 5; ++k)
    sql += sqlFormat(", %Q", k < sorted.size() ? sorted[k].c_str() : "");
  exec(sql + ");");
}

void ErrorDatabaseBuilder::record(
    int recnum, const std::vector<std::pair<std::string, std::string>>& ids) {
  std::string sql = sqlFormat("INSERT INTO errorrecs VALUES(%d", recnum);
  // The same holds here: one number, 40 pairs and the closing 1 make 82 values. Pairs past the
  // fortieth are dropped.
  for (size_t n = 0; n < 40; ++n) {
    const bool present = n < ids.size();
    sql += sqlFormat(", %Q, %Q", present ? ids[n].first.c_str() : "",
                     present ? ids[n].second.c_str() : "");
  }
  exec(sql + ", 1);");
}

int ErrorDatabaseBuilder::failure(int recnum, const std::string& editName) {
  const int id = nextFailure_++;
  exec(sqlFormat("INSERT INTO editfailures VALUES(%d, %d, %Q);", id, recnum,
                 editName.c_str()));
  return id;
}

void ErrorDatabaseBuilder::message(int failedEditId, const std::string& type,
                                   const std::string& text) {
  // The table takes the text before the type, the reverse of this method's parameters.
  exec(sqlFormat("INSERT INTO editerrors VALUES(0, %d, %Q, %Q);", failedEditId,
                 text.c_str(), type.c_str()));
}

void ErrorDatabaseBuilder::field(int failedEditId, const std::string& title,
                                 const std::string& value,
                                 const std::string& number,
                                 const std::string& dataType) {
  exec(sqlFormat("INSERT INTO editfields VALUES(%d, %Q, %Q, '1', %Q, %Q);",
                 failedEditId, title.c_str(), value.c_str(), dataType.c_str(),
                 number.c_str()));
}

void ErrorDatabaseBuilder::summary(const std::string& editName, int errors,
                                   int warns, int skips, int errorMessages,
                                   int warningMessages, int skipped,
                                   int suppressed, int syntaxError) {
  exec(sqlFormat(
      "INSERT INTO editsummaries VALUES(%Q, %d, %d, %d, %d, %d, %d, %d, %d);",
      editName.c_str(), errors, warns, skips, errorMessages, warningMessages,
      skipped, suppressed, syntaxError));
}

ReportOptions textOptions(int selection) {
  // The braces set the remaining members to zero or null, so the names fall back to their defaults
  // and the range starts at the first record. The -1 below leaves its end open.
  ReportOptions options{};
  options.reportFormat = QUILLARK_REPORT_TEXT;
  options.reportSelection = selection;
  options.linesPerPage = 60;
  options.lastErrorRecord = -1;
  return options;
}

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The input must use a bare "\n"; an existing "\r\n" would become "\r\r\n".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string fixedDate() { return "03/04/2026 05:06:07"; }

}  // namespace report_testing

// Shared pieces of the edit runtime's tests: the engine loaded once, a small
// metafile that shows each runtime rule on a 20-character record, recorders
// for the three callbacks, and a fixture that opens a metafile per test.
#ifndef QUILLARK_TESTS_ORVEN_RUNTIME_FIXTURE_H_
#define QUILLARK_TESTS_ORVEN_RUNTIME_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "metafile_builder.h"
#include "orven/engine_fixture.h"
#include "support/orven_library.h"

namespace runtime_tests {

using engine_tests::engine;

// Layout L: A (1-3), B (4-5), C (6-10, numeric), D (11-20, shown as "Dee").
// Layout L2 is L without C.  Field X exists but is in no layout.
// Set RUN, in set order: M1 (multi: A, C), S1 (three messages, stored out of
// Seq order), SX (does not compile), S2 (no messages), UF (names X), W1
// (warning only), OK1 (never fails), SP (suppressed).  Set DATES: Y1.
inline std::string runtimeFixtureSql() {
  return orven_samples::metafileSchemaSql() + R"sql(
INSERT INTO EE_Agencies VALUES (1, 'T', 'Tests');
INSERT INTO EE_Layouts VALUES (1, 'L', 'Layout', 1, 20), (2, 'L2', 'Without C', 1, 20);
INSERT INTO EE_Fields VALUES
  (101, 1, 'A', NULL, 'A', 3), (102, 2, 'B', NULL, 'A', 2),
  (103, 3, 'C', NULL, 'N', 5), (104, 4, 'D', 'Dee', 'D1', 10),
  (109, 9, 'X', NULL, 'A', 1);
INSERT INTO EE_LayoutFieldsPivot VALUES
  (1, 101, 1), (1, 102, 4), (1, 103, 6), (1, 104, 11),
  (2, 101, 1), (2, 102, 4), (2, 104, 11);
INSERT INTO EE_EditSets VALUES (1, 'RUN', 'Run rules', 1), (2, 'DATES', 'Dates', 1);
INSERT INTO EE_Edits VALUES
  (1, 'M1', 'A and C', 'QM', 'a <> "BAD" OR VAL(C) > 10', NULL),
  (2, 'S1', 'A is AAA', 'QS', 'A = "AAA"', NULL),
  (3, 'SX', 'Broken', '', 'A = (', NULL),
  (4, 'S2', 'B check', NULL, 'B <> "XX"', NULL),
  (5, 'UF', 'Names X', '', 'X = "1" OR A = "AAA"', NULL),
  (6, 'W1', 'D present', '', 'NOT BLANK(D)', NULL),
  (7, 'OK1', 'Always', '', 'LEN(A) <= 3', NULL),
  (8, 'SP', 'Suppressed', '', 'A = "never"', NULL),
  (9, 'Y1', 'D is a date', '', 'ISDATE(D)', NULL);
INSERT INTO EE_EditMessages VALUES
  (1, 1, 1, 'E', 'm1 err'),
  (2, 2, 2, 'W', 's1 warn'), (3, 2, 3, 'M', 's1 note'), (4, 2, 1, 'E', 's1 err'),
  (5, 6, 1, 'W', 'd blank'), (6, 8, 1, 'E', 'sp err'), (7, 9, 1, 'E', 'not a date');
INSERT INTO EE_EditSetEditsPivot VALUES
  (1, 1, 1, 0), (1, 2, 2, 0), (1, 3, 3, 0), (1, 4, 4, 0), (1, 5, 5, 0),
  (1, 6, 6, 0), (1, 7, 7, 0), (1, 8, 8, 1), (2, 9, 1, 0);
)sql";
}

// Records of layout L.
constexpr const char* kCleanRecord = "AAAOK00020DDDDDDDDDD";
constexpr const char* kBadRecord = "BADXX00005          ";

// A file in the working folder named after the running test; removed with
// the object.
class TestFile : public engine_tests::TestFile {
 public:
  explicit TestFile(const char* suffix)
      : engine_tests::TestFile(engine_tests::testFileName("runtime_", suffix)) {}
};

// One reported message.
struct Failure {
  std::string tag, name, qualifier, type, text;
  bool operator==(const Failure& o) const {
    return tag == o.tag && name == o.name && qualifier == o.qualifier &&
           type == o.type && text == o.text;
  }
};
inline std::ostream& operator<<(std::ostream& os, const Failure& f) {
  return os << "{" << f.tag << "," << f.name << "," << f.qualifier << ","
            << f.type << "," << f.text << "}";
}

// Collects failure callbacks; `also` (when set) runs inside each.
struct FailureLog {
  std::vector<Failure> failures;
  void (*also)(FailureLog* log, const char* tag) = nullptr;
  int handle = -1;
  std::vector<std::string> notes;  // what `also` observed

  // "TAG:TYPE:TEXT" per message, the form most tests compare.
  std::vector<std::string> brief() const {
    std::vector<std::string> out;
    for (const Failure& f : failures) out.push_back(f.tag + ":" + f.type + ":" + f.text);
    return out;
  }
  static void ORVEN_CALLBACK record(void* context, const char* tag, const char* name,
                                    const char* qualifier, const char* type,
                                    const char* text) {
    auto* log = static_cast<FailureLog*>(context);
    log->failures.push_back(Failure{tag, name, qualifier, type, text});
    if (log->also != nullptr) log->also(log, tag);
  }
};

// One edit's line of a summary.
struct SummaryLine {
  std::string tag;
  std::vector<int> counters;  // errors, warns, skips, error and warning
                              // messages, skipped, suppressed, syntax error
};
struct SummaryLog {
  std::vector<SummaryLine> lines;
  static void ORVEN_CALLBACK record(void* context, const char* tag, const char*,
                                    const char*, int errors, int warns, int skips,
                                    int errorMessages, int warningMessages, int skipped,
                                    int suppressed, int syntaxError) {
    static_cast<SummaryLog*>(context)->lines.push_back(
        SummaryLine{tag, {errors, warns, skips, errorMessages, warningMessages, skipped,
                          suppressed, syntaxError}});
  }
  std::vector<std::string> tags() const {
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(line.tag);
    return out;
  }
  // Counters of `tag`; empty when it was not reported.
  std::vector<int> of(const std::string& tag) const {
    for (const auto& line : lines)
      if (line.tag == tag) return line.counters;
    return {};
  }
};

// One field of Edit_GetEditDetails.
struct Detail {
  int fieldIndex, columnNumber, fieldNumber, fieldLength;
  std::string title, name;
  int startPos;
  std::string dataType, value;
};
struct DetailLog {
  std::vector<Detail> details;
  static void ORVEN_CALLBACK record(void* context, int fieldIndex, int columnNumber,
                                    int fieldNumber, int fieldLength, const char* title,
                                    const char* name, int startPos, const char* dataType,
                                    const char* value) {
    static_cast<DetailLog*>(context)->details.push_back(
        Detail{fieldIndex, columnNumber, fieldNumber, fieldLength, title, name, startPos,
               dataType, value});
  }
  std::vector<std::string> values() const {
    std::vector<std::string> out;
    for (const auto& d : details) out.push_back(d.name + "=" + d.value);
    return out;
  }
};

// Opens a metafile built from metafileSql() for each test.
class RuntimeTest : public engine_tests::MetafileTest {
 protected:
  RuntimeTest() : MetafileTest("runtime_") {}

  std::string metafileSql() const override { return runtimeFixtureSql(); }

  // The single pending error text ("" when there is not exactly one).
  std::string onlyError() const {
    std::vector<std::string> texts = lib().errors();
    return texts.size() == 1 ? texts[0] : "<" + std::to_string(texts.size()) + " texts>";
  }

  // Runs one record of layout L through `set`, returning the messages.
  FailureLog run(const char* record, int flags = 0, const char* set = "RUN",
                 int* errorCount = nullptr) {
    FailureLog log;
    int count = -1;
    EXPECT_EQ(0, lib().Edit_RunEdits(handle_, set, "L", record, flags, &count, &log,
                                     &FailureLog::record))
        << onlyError();
    if (errorCount != nullptr) *errorCount = count;
    return log;
  }
  SummaryLog summary(int flag, const char* set = "RUN", const char* layout = "L",
                     std::vector<int>* sums = nullptr) {
    return summaryOf(handle_, flag, set, layout, sums);
  }
  SummaryLog summaryOf(int handle, int flag, const char* set, const char* layout,
                       std::vector<int>* sums = nullptr) {
    SummaryLog log;
    std::vector<int> s(5, -1);
    EXPECT_EQ(0, lib().Edit_GetRunEditsSummary(handle, set, layout, flag, &s[0], &s[1],
                                               &s[2], &s[3], &s[4], &log,
                                               &SummaryLog::record))
        << onlyError();
    if (sums != nullptr) *sums = s;
    return log;
  }

  int ignoredCount_ = 0;  // where a test that does not look stores counts
};

}  // namespace runtime_tests

#endif  // QUILLARK_TESTS_ORVEN_RUNTIME_FIXTURE_H_

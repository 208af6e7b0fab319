// What a host learns about edits and fields beyond the failures: details of
// an edit's fields, field data by number, summaries and debug traces.
#include "runtime_fixture.h"

namespace runtime_tests {
namespace {

using Strings = std::vector<std::string>;

class Details : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(0, lib().Edit_LoadEditSet(handle_, "RUN", "L"));
  }
  DetailLog details(const char* tag) {
    DetailLog log;
    EXPECT_EQ(0, lib().Edit_GetEditDetails(handle_, tag, &log, &DetailLog::record))
        << onlyError();
    return log;
  }
};

TEST_F(Details, FieldsInLogicOrderWithValuesOfTheLastRecord) {
  // Before any run the values are empty.
  EXPECT_EQ((Strings{"A=", "C="}), details("M1").values());

  run(kBadRecord);
  DetailLog m1 = details("M1");
  ASSERT_EQ(2u, m1.details.size());
  const Detail& a = m1.details[0];
  EXPECT_EQ(1, a.fieldIndex);
  EXPECT_EQ(1, a.columnNumber);
  EXPECT_EQ(1, a.fieldNumber);
  EXPECT_EQ(3, a.fieldLength);
  EXPECT_EQ("A", a.title);  // no display name: the name
  EXPECT_EQ("BAD", a.value);
  const Detail& c = m1.details[1];
  EXPECT_EQ(2, c.fieldIndex);
  EXPECT_EQ(6, c.columnNumber);
  EXPECT_EQ(6, c.startPos);
  EXPECT_EQ(3, c.fieldNumber);
  EXPECT_EQ("N", c.dataType);
  EXPECT_EQ("00005", c.value);

  run("AAAOK00020DDD\r\n");
  DetailLog w1 = details("W1");
  ASSERT_EQ(1u, w1.details.size());
  EXPECT_EQ("Dee", w1.details[0].title);
  EXPECT_EQ("D", w1.details[0].name);
  EXPECT_EQ("D1", w1.details[0].dataType);
  EXPECT_EQ(10, w1.details[0].fieldLength);
  EXPECT_EQ("DDD       ", w1.details[0].value);  // trailing blanks kept

  // Edits that never compiled have no fields to show.
  EXPECT_TRUE(details("SX").details.empty());
  EXPECT_TRUE(details("UF").details.empty());

  DetailLog none;
  EXPECT_EQ(-1, lib().Edit_GetEditDetails(handle_, "Y1", &none, &DetailLog::record));
  EXPECT_EQ("Edit Y1 is not in a loaded edit set", onlyError());
  EXPECT_TRUE(none.details.empty());
}

// Asks for the details of each failing edit while the run reports it, as a
// host's failure callback does.
void detailsFromInside(FailureLog* log, const char* tag) {
  DetailLog details;
  const int rc = engine().Edit_GetEditDetails(log->handle, tag, &details, &DetailLog::record);
  std::string note = std::string(tag) + (rc == 0 ? "" : " failed");
  for (const std::string& v : details.values()) note += " " + v;
  log->notes.push_back(note);
}

TEST_F(Details, FailureCallbackReadsDetailsOfTheRecordBeingRun) {
  run(kCleanRecord);
  FailureLog log;
  log.handle = handle_;
  log.also = &detailsFromInside;
  ASSERT_EQ(0, lib().Edit_RunEdits(handle_, "RUN", "L", "BADXX00007", 0, &ignoredCount_, &log,
                                   &FailureLog::record));
  EXPECT_EQ((Strings{"S1 A=BAD", "S1 A=BAD", "S1 A=BAD", "S2 B=XX", "W1 D=          ",
                     "M1 A=BAD C=00007"}),
            log.notes);
}

TEST_F(Details, DetailsFollowTheSetLastRun) {
  ASSERT_EQ(0, lib().Edit_LoadEditSet(handle_, "RUN", "L2"));
  run(kBadRecord);
  ASSERT_EQ(0, lib().Edit_RunEdits(handle_, "RUN", "L2", kCleanRecord, 0, &ignoredCount_,
                                   nullptr, nullptr));
  EXPECT_EQ((Strings{"A=AAA"}), details("S1").values());
  // M1 names C, which L2 lacks: in the set last run it has no fields.
  EXPECT_TRUE(details("M1").details.empty());
  run(kBadRecord);
  EXPECT_EQ((Strings{"A=BAD", "C=00005"}), details("M1").values());
}

TEST_F(Details, FieldDataByNumber) {
  int key = -1, start = -1, length = -1;
  char name[200], display[200], type[3], value[2001];
  auto fetch = [&](const char* layout, int number) {
    return lib().Edit_FieldDataByNumber(handle_, layout, number, &key, &start, &length,
                                        name, sizeof name, display, sizeof display, type,
                                        sizeof type, value, sizeof value);
  };
  ASSERT_EQ(0, fetch("L", 4));
  EXPECT_EQ(104, key);
  EXPECT_EQ(11, start);
  EXPECT_EQ(10, length);
  EXPECT_EQ(std::string("D"), name);
  EXPECT_EQ(std::string("Dee"), display);
  EXPECT_EQ(std::string("D1"), type);
  EXPECT_EQ(std::string(""), value);

  run("AAAOK00020DDDDDDDDD\n");
  ASSERT_EQ(0, fetch("L", 4));
  EXPECT_EQ(std::string("DDDDDDDDD "), value);
  ASSERT_EQ(0, fetch("L", 1));
  EXPECT_EQ(std::string(""), display);  // none stored
  // Another layout's view of the same record.
  ASSERT_EQ(0, fetch("L2", 2));
  EXPECT_EQ(std::string("OK"), value);

  struct Refused {
    const char* layout;
    int number;
    const char* text;
  } refused[] = {
      {"L", 9, "Layout L has no field number 9"},
      {"L2", 3, "Layout L2 has no field number 3"},
      {"NOPE", 1, "Unknown layout NOPE"},
  };
  for (const Refused& r : refused) {
    EXPECT_EQ(-1, fetch(r.layout, r.number));
    EXPECT_EQ(r.text, onlyError());
  }
  EXPECT_EQ(-1, lib().Edit_FieldDataByNumber(handle_, "L", 4, &key, nullptr, &length, name,
                                             sizeof name, display, sizeof display, type,
                                             sizeof type, value, sizeof value));
  EXPECT_EQ("Edit_FieldDataByNumber needs somewhere to store the key, start and length",
            onlyError());

  // Small buffers get cut, terminated texts; none is written past its size.
  char small[4] = {'x', 'x', 'x', 'x'};
  char one[2] = {'x', 'x'};
  ASSERT_EQ(0, lib().Edit_FieldDataByNumber(handle_, "L", 4, &key, &start, &length, one, 1,
                                            small, 3, nullptr, 0, value, 5));
  EXPECT_EQ('\0', one[0]);
  EXPECT_EQ('x', one[1]);
  EXPECT_EQ(std::string("De"), small);
  EXPECT_EQ('x', small[3]);
  EXPECT_EQ(std::string("DDDD"), value);
}

TEST_F(Details, SummaryFlagZeroLeavesOutOnlyTheUneventful) {
  run(kBadRecord, 0x01);
  run(kCleanRecord);
  std::vector<int> sums;
  SummaryLog all = summary(1, "RUN", "L", &sums);
  EXPECT_EQ((Strings{"M1", "S1", "SX", "S2", "UF", "W1", "OK1", "SP"}), all.tags());
  // errors, warnings, skips, error messages, warning messages
  EXPECT_EQ((std::vector<int>{3, 1, 1, 3, 1}), sums);

  SummaryLog some = summary(0, "RUN", "L", &sums);
  // OK1 found nothing; W1 was skipped once, so it stays.
  EXPECT_EQ((Strings{"M1", "S1", "SX", "S2", "UF", "W1", "SP"}), some.tags());
  EXPECT_EQ((std::vector<int>{3, 1, 1, 3, 1}), sums);

  // Reloaded, only the edits that cannot run remain worth reporting.
  ASSERT_EQ(0, lib().Edit_LoadEditSet(handle_, "RUN", "L"));
  EXPECT_EQ((Strings{"SX", "UF", "SP"}), summary(0, "RUN", "L", &sums).tags());
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0}), sums);

  // The callback may be left out; a place for each sum may not.
  int a = -1, b = -1, c = -1, d = -1, e = -1;
  EXPECT_EQ(0, lib().Edit_GetRunEditsSummary(handle_, "RUN", "L", 1, &a, &b, &c, &d, &e,
                                             nullptr, nullptr));
  EXPECT_EQ(0, a + b + c + d + e);
  EXPECT_EQ(-1, lib().Edit_GetRunEditsSummary(handle_, "RUN", "L", 1, &a, &b, nullptr, &d,
                                              &e, nullptr, nullptr));
  EXPECT_EQ("Edit_GetRunEditsSummary needs somewhere to store each sum", onlyError());
}

TEST_F(Details, DebugTraceOfOneEdit) {
  char trace[1000];
  ASSERT_EQ(0, lib().Edit_DebugEdit(handle_, "M1", "L", "BADXX00005\r\n", trace,
                                    sizeof trace));
  EXPECT_EQ(std::string("Edit M1 (A and C) on layout L: FAIL\n"
                        "Logic: a <> \"BAD\" OR VAL(C) > 10\n"
                        "Field 1: A (position 1, length 3, type A) = 'BAD'\n"
                        "Field 2: C (position 6, length 5, type N) = '00005'\n"
                        "Message E: m1 err\n"),
            trace);

  struct Case {
    const char* tag;
    const char* layout;
    const char* firstLine;
  } cases[] = {
      {"M1", "L2", "Edit M1 (A and C) on layout L2: SKIPPED"},
      {"SX", "L", "Edit SX (Broken) on layout L: SYNTAX ERROR"},
      {"S1", "L", "Edit S1 (A is AAA) on layout L: PASS"},
      // Edits need not be loaded, nor belong to a set that is.
      {"Y1", "L", "Edit Y1 (D is a date) on layout L: FAIL"},
      {"S2", "L", "Edit S2 (B check) on layout L: PASS"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(0, lib().Edit_DebugEdit(handle_, c.tag, c.layout, "AAAOK", trace,
                                      sizeof trace));
    const std::string text = trace;
    EXPECT_EQ(c.firstLine, text.substr(0, text.find('\n'))) << text;
  }
  ASSERT_EQ(0, lib().Edit_DebugEdit(handle_, "M1", "L2", "AAAOK", trace, sizeof trace));
  EXPECT_NE(std::string::npos, std::string(trace).find("Reason: ")) << trace;

  // Every diagnostic of the logic follows the reason, each with its notes.
  ASSERT_EQ(0, lib().Edit_DebugEdit(handle_, "SX", "L", "AAAOK", trace, sizeof trace));
  EXPECT_EQ(std::string("Edit SX (Broken) on layout L: SYNTAX ERROR\n"
                        "Logic: A = (\n"
                        "Reason: syntax error at column 6: expected a value, found end of logic\n"
                        "Error at column 6: expected a value, found end of logic\n"),
            trace);
  ASSERT_EQ(0, lib().Edit_DebugEdit(handle_, "UF", "L", "AAAOK", trace, sizeof trace));
  EXPECT_EQ(std::string("Edit UF (Names X) on layout L: SKIPPED\n"
                        "Logic: X = \"1\" OR A = \"AAA\"\n"
                        "Reason: unknown field 'X' at column 1\n"
                        "Error at column 1: unknown field 'X'\n"),
            trace);

  // The trace changes nothing: no counters, no last record.
  EXPECT_EQ((Strings{"A=", "C="}), details("M1").values());
  EXPECT_EQ(0, summary(1).of("M1")[0]);

  char small[8] = {0};
  ASSERT_EQ(0, lib().Edit_DebugEdit(handle_, "S1", "L", "AAA", small, 7));
  EXPECT_EQ(std::string("Edit S"), small);

  EXPECT_EQ(-1, lib().Edit_DebugEdit(handle_, "NOPE", "L", "AAA", trace, sizeof trace));
  EXPECT_EQ("Unknown edit NOPE", onlyError());
  EXPECT_EQ(-1, lib().Edit_DebugEdit(handle_, "S1", "L", "AAA", nullptr, 10));
  EXPECT_EQ("Edit_DebugEdit needs a buffer for the trace", onlyError());
}

}  // namespace
}  // namespace runtime_tests

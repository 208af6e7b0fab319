// The personnel sample end to end: the generator's files, and a generated
// file of 100,000 records through both sample sets, whose counters must
// match the faults the generator says it wrote.
#include <cstdint>
#include <fstream>
#include <sstream>

#include "personnel_data.h"
#include "runtime_fixture.h"

namespace runtime_tests {
namespace {

using orven_samples::PersonnelDataOptions;
using orven_samples::PersonnelDataStats;
using orven_samples::PersonnelFault;

// Binary mode keeps CR LF pairs as they are on disk; text mode on Windows would turn them into LF
// and hide the difference the CRLF test looks for. A file that cannot be opened gives an empty
// string, not a failure.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Lines of `text`, each with its line end.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Text after the last line feed becomes a final element without a line end: "a\nb" gives "a\n"
  // and "b". Empty text gives no lines, so no element is ever empty.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// 64-bit FNV-1a: exclusive-or first, then multiply, with the product wrapping modulo 2^64. Reading
// through unsigned char matters, because a signed char of 0x80 or above would be sign-extended and
// change the hash by platform.
std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

TEST(PersonnelGenerator, FilesAreTheSameBytesEverywhere) {
  TestFile lf(".lf"), again(".again"), crlf(".crlf"), other(".other");
  PersonnelDataStats stats;
  // The writes are asserted, since two files that were never written would both read as empty and
  // compare equal.
  ASSERT_TRUE(orven_samples::writePersonnelData(lf.path(), 3000, 0.3, 42, &stats));
  ASSERT_TRUE(orven_samples::writePersonnelData(again.path(), 3000, 0.3, 42));
  PersonnelDataOptions crlfOptions;
  crlfOptions.crlf = true;
  ASSERT_TRUE(orven_samples::writePersonnelData(crlf.path(), 3000, 0.3, 42, nullptr,
                                                crlfOptions));
  // Differs from the first call only in the last number, so the inequality below shows that this
  // number alone changes the bytes.
  ASSERT_TRUE(orven_samples::writePersonnelData(other.path(), 3000, 0.3, 43));

  const std::string bytes = readAll(lf.path());
  EXPECT_EQ(bytes, readAll(again.path()));
  EXPECT_NE(bytes, readAll(other.path()));
  // A fixed fingerprint: Linux and win32 builds must write these very bytes.
  EXPECT_EQ(0x43861400477e292bull, fnv1a(bytes));

  std::string unix = readAll(crlf.path());
  // Drops the CR of each pair and leaves the LF. A lone CR stays in place and would make the
  // comparison fail.
  for (size_t at; (at = unix.find("\r\n")) != std::string::npos;) unix.erase(at, 1);
  EXPECT_EQ(bytes, unix);

  const std::vector<std::string> lines = linesOf(bytes);
  ASSERT_EQ(3000u, lines.size());
  int shortLines = 0;
  int quoted = 0;
  for (const std::string& line : lines) {
    // Stops the test if the line end is missing, because the length below is the size less exactly
    // one character.
    ASSERT_EQ('\n', line.back());
    const size_t length = line.size() - 1;
    if (length != orven_samples::kPersonnelRecordLength) {
      ++shortLines;
      EXPECT_GE(length, 73u) << line;
    }
    // Adds 1 when an apostrophe stands in the 20 characters from offset 6, and at most 1 however
    // many there are.
    quoted += line.substr(6, 20).find('\'') != std::string::npos;
  }
  EXPECT_EQ(stats.records, 3000);
  EXPECT_EQ(stats.shortRecords, shortLines);
  EXPECT_GT(shortLines, 0);
  EXPECT_EQ(stats.quotedNames, quoted);
  EXPECT_GT(quoted, 0);
  int faults = 0;
  // Each kind of fault must occur at least once, and the kinds must add up to the number of faulty
  // records, so a record with two counted faults would break the sum.
  for (int count : stats.faults) {
    EXPECT_GT(count, 0);
    faults += count;
  }
  EXPECT_EQ(stats.faultyRecords, faults);
  EXPECT_GT(stats.acceptedOverGrade, 0);
}

TEST(PersonnelGenerator, ErrorRateBounds) {
  struct Case {
    double rate;
    int lowest, highest;  // faulty records among 2000
  } cases[] = {{0.0, 0, 0}, {1.0, 2000, 2000}, {0.25, 400, 600}, {-3, 0, 0}, {7, 2000, 2000}};
  for (const Case& c : cases) {
    orven_samples::PersonnelGenerator generator(5, c.rate);
    // The records themselves are dropped; only the counters the generator keeps are examined.
    for (int i = 0; i < 2000; ++i) generator.next();
    EXPECT_GE(generator.stats().faultyRecords, c.lowest) << c.rate;
    EXPECT_LE(generator.stats().faultyRecords, c.highest) << c.rate;
  }
}

// Counters of one edit: errors, warns, skips, error messages, warning
// messages, skipped, suppressed, syntax error.
struct Expected {
  const char* set;
  const char* tag;
  std::vector<int> counters;
};

class Sample : public RuntimeTest {
 protected:
  std::string metafileSql() const override {
    return orven_samples::personnelMetafileSql();
  }

  // Runs every record through both sets on `handle`; returns the messages
  // reported by type and the sum of the error counts.
  struct Totals {
    int errors = 0, warnings = 0, notes = 0, errorCounts = 0;
  };
  // Static so that it can be passed as a plain callback; the Totals to update arrives through the
  // context pointer. A type other than "E" or "W" counts as a note.
  static void ORVEN_CALLBACK count(void* context, const char*, const char*, const char*,
                                   const char* type, const char*) {
    auto* totals = static_cast<Totals*>(context);
    const std::string t = type;
    (t == "E" ? totals->errors : t == "W" ? totals->warnings : totals->notes)++;
  }
  // Finishes one set over all the records before loading the next. The counters build up on the
  // handle across calls, which is what check() reads afterwards. Failures use EXPECT because
  // ASSERT cannot be used in a function that returns a value.
  Totals runAll(int handle, const std::vector<std::string>& records, int flags) {
    Totals totals;
    for (const char* set : {"PERS_CORE", "PERS_AUDIT"}) {
      EXPECT_EQ(0, lib().Edit_LoadEditSet(handle, set, "PERSONNEL")) << onlyError();
      for (const std::string& record : records) {
        int errorCount = 0;
        // The record is passed with its line end still on, as linesOf() keeps it.
        EXPECT_EQ(0, lib().Edit_RunEdits(handle, set, "PERSONNEL", record.c_str(), flags,
                                         &errorCount, &totals, &Sample::count));
        totals.errorCounts += errorCount;
      }
    }
    return totals;
  }
  // Compares all eight counters of each listed edit; an edit left out of the list is not looked
  // at.
  void check(int handle, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
      const SummaryLog log = summaryOf(handle, 1, e.set, "PERSONNEL");
      EXPECT_EQ(e.counters, log.of(e.tag)) << e.set << " " << e.tag;
    }
  }
};

TEST_F(Sample, HundredThousandRecordsGiveEveryKindOfOutcome) {
  TestFile data(".dat");
  PersonnelDataStats s;
  ASSERT_TRUE(orven_samples::writePersonnelData(data.path(), 100000, 0.2, 2024, &s));
  const std::vector<std::string> records = linesOf(readAll(data.path()));
  ASSERT_EQ(100000u, records.size());
  auto n = [&s](PersonnelFault f) { return s.count(f); };

  const Totals plain = runAll(handle_, records, 0);
  using F = PersonnelFault;
  // One salary fault shows in three edits: an error in PE08 and in PE21, and a warning in PE09.
  // With 30 over-grade and 20 salary faults, PE21 must count 50 errors.
  const int salary = n(F::Salary);
  // Each of these records gives PE20 both an error and a warning, so the number fills four of its
  // counters.
  const int young = n(F::YoungHire);
  //  err warn skip em wm skipped suppressed syntax
  const std::vector<Expected> expected = {
      {"PERS_CORE", "PE01", {n(F::EmployeeId), 0, 0, n(F::EmployeeId), 0, 0, 0, 0}},
      {"PERS_CORE", "PE02", {n(F::BlankLastName), 0, 0, n(F::BlankLastName), 0, 0, 0, 0}},
      {"PERS_CORE", "PE03", {n(F::Sex), 0, 0, n(F::Sex), 0, 0, 0, 0}},
      {"PERS_CORE", "PE20", {young, young, 0, young, young, 0, 0, 0}},
      {"PERS_CORE", "PE04", {n(F::BirthDate), 0, 0, n(F::BirthDate), 0, 0, 0, 0}},
      {"PERS_CORE", "PE05", {n(F::HireDate), 0, 0, n(F::HireDate), 0, 0, 0, 0}},
      {"PERS_CORE", "PE07", {n(F::Grade), 0, 0, n(F::Grade), 0, 0, 0, 0}},
      {"PERS_CORE", "PE08", {salary, 0, 0, salary, 0, 0, 0, 0}},
      {"PERS_CORE", "PE21",
       {n(F::OverGrade) + salary, 0, 0, n(F::OverGrade) + salary, 0, 0, 0, 0}},
      {"PERS_CORE", "PE23", {0, 0, 0, 0, 0, 1, 0, 0}},
      {"PERS_CORE", "PE25", {0, n(F::SalesNoState), 0, 0, n(F::SalesNoState), 0, 0, 0}},
      {"PERS_AUDIT", "PE06", {n(F::Department), 0, 0, n(F::Department), 0, 0, 0, 0}},
      {"PERS_AUDIT", "PE09",
       {0, n(F::LowSalary) + salary, 0, 0, n(F::LowSalary) + salary, 0, 0, 0}},
      {"PERS_AUDIT", "PE10",
       {0, n(F::State) + n(F::SalesNoState), 0, 0, n(F::State) + n(F::SalesNoState), 0, 0,
        0}},
      {"PERS_AUDIT", "PE11", {n(F::Extension), 0, 0, n(F::Extension), 0, 0, 0, 0}},
      {"PERS_AUDIT", "PE12", {n(F::Override), 0, 0, n(F::Override), 0, 0, 0, 0}},
      {"PERS_AUDIT", "PE22", {0, n(F::SameNames), 0, 0, n(F::SameNames), 0, 0, 0}},
      {"PERS_AUDIT", "PE23", {0, 0, 0, 0, 0, 1, 0, 0}},
      {"PERS_AUDIT", "PE24", {0, 0, 0, 0, 0, 0, 0, 1}},
      {"PERS_AUDIT", "PE25", {0, 0, 0, 0, 0, 0, 1, 0}},
      {"PERS_AUDIT", "PE01", {n(F::EmployeeId), 0, 0, n(F::EmployeeId), 0, 0, 0, 0}},
  };
  check(handle_, expected);
  // Plain messages come from PE03, PE20 and PE21 in both sets.
  EXPECT_EQ(2 * (n(F::Sex) + young + n(F::OverGrade) + salary), plain.notes);
  EXPECT_EQ(plain.errors, plain.errorCounts);  // every error edit has one E

  // The flags on a second handle, with the over-ride flag never skipped.
  const int flagged = open();
  ASSERT_EQ(0, lib().Edit_NeverSkipEmptyField(flagged, 11, 1));
  const Totals quiet = runAll(flagged, records, 0x83);
  EXPECT_EQ(0, quiet.warnings);
  // With these flags a blank last name counts as a skip in PE02 and PE22, where the plain run has
  // an error in PE02.
  const int blankName = n(F::BlankLastName);
  // Likewise a skip in PE25 and PE10, which both warned in the plain run.
  const int noState = n(F::SalesNoState);
  const std::vector<Expected> flaggedExpected = {
      {"PERS_CORE", "PE02", {0, 0, blankName, 0, 0, 0, 0, 0}},
      // A failed date edit skips the age check, a failed salary or grade
      // the salary-within-grade check.
      {"PERS_CORE", "PE20",
       {young, 0, n(F::BirthDate) + n(F::HireDate), young, 0, 0, 0, 0}},
      {"PERS_CORE", "PE21",
       {n(F::OverGrade), 0, salary + n(F::Grade), n(F::OverGrade), 0, 0, 0, 0}},
      {"PERS_CORE", "PE25", {0, 0, noState, 0, 0, 0, 0, 0}},
      {"PERS_AUDIT", "PE09", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"PERS_AUDIT", "PE10", {0, 0, noState, 0, 0, 0, 0, 0}},
      {"PERS_AUDIT", "PE12", {n(F::Override), 0, 0, n(F::Override), 0, 0, 0, 0}},
      {"PERS_AUDIT", "PE22", {0, 0, blankName, 0, 0, 0, 0, 0}},
  };
  check(flagged, flaggedExpected);

  // Blank extensions are common: PE11 is skipped often, and none of its
  // skipped records is counted as a failure.
  const SummaryLog audit = summaryOf(flagged, 0, "PERS_AUDIT", "PERSONNEL");
  const std::vector<int> pe11 = audit.of("PE11");
  // Guards the indexing below, as reading an element of an empty vector is undefined. Index 2
  // holds the skips and index 0 the errors.
  ASSERT_FALSE(pe11.empty());
  // A lower bound, not an exact count: more than a fifth of the 100,000 records must be skipped.
  EXPECT_GT(pe11[2], 20000);
  EXPECT_EQ(n(F::Extension), pe11[0]);
}

}  // namespace
}  // namespace runtime_tests

// A sorted report whose records fall into a few streams of rising record
// number reads the failure tables once and replays the records in report
// order: its bytes must be those of the lookups, record by record, for
// every database, including those the sweep must give up on.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/fault_seam.h"
#include "report/error_database_fixture.h"
#include "report/record_listing.h"
#include "report/report_writers.h"
#include "support/open_descriptors.h"
#include "support/temp_dir.h"

namespace fault = quillark::fault;
using report_testing::ErrorDatabaseBuilder;
using report_testing::textOptions;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

enum class Shape {
  kSweepable,
  kFailureIdsFallInStoredOrder,
  kRecordsStoredBackwards,
  kARecordNumberTwice,
  kKeysOfOtherTypes,
};

std::string padded(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", n);
  return text;
}

// Thirteen records sorted by group, then id: the groups interleave in
// record order, so the report order is three streams of rising record
// number and a stray (record 12, whose blank id sorts first in its group).
void fill(const std::string& path, Shape shape) {
  ErrorDatabaseBuilder db(path);
  db.runItem("Start of run", "10:00");
  db.sortDefinition(2, 2, {"id0val", "id1val"});
  std::vector<int> order;
  for (int r = 0; r <= 12; ++r) order.push_back(r);
  if (shape == Shape::kRecordsStoredBackwards) order.assign(order.rbegin(), order.rend());
  for (int r : order) {
    const std::string group(1, "ABC"[r % 3]);
    db.record(r, {{"Group", group}, {"Id", r == 12 ? "" : padded(r)}});
  }
  if (shape == Shape::kARecordNumberTwice) db.record(4, {{"Group", "C"}, {"Id", "x"}});
  std::vector<int> failing = order;
  if (shape == Shape::kFailureIdsFallInStoredOrder) std::swap(failing[3], failing[8]);
  for (int r : failing) {
    switch (r % 4) {
      case 0: {
        const int a = db.failure(r, "Age check [E1] [AGE]");
        db.message(a, "E", "Too old, \"really\"");
        db.field(a, "Age", "9" + std::to_string(r), "3");
        const int b = db.failure(r, "Hire date [E2] [HIRE]");
        db.message(b, "W", "Hired early");
        db.field(b, "Hire", "20010203", "5", "D1");
        db.field(b, "Note", "a,b", "6");
        break;
      }
      case 1: {
        const int a = db.failure(r, "No messages [E3]");
        db.field(a, "Name", "N" + std::to_string(r), "1");
        db.field(a, "Dept", "", "2");
        break;
      }
      case 2:
        break;  // a record without failure rows
      default: {
        const int a = db.failure(r, "Many messages [E4]");
        db.message(a, "E", "first\nsecond line");
        db.message(a, "X", "of no known type");
        db.message(a, "M", "a message");
        break;
      }
    }
  }
  // Rows no record owns.
  const int orphan = db.failure(50, "Orphan [E9]");
  db.message(orphan, "E", "never shown");
  db.message(999, "E", "a message of no failure");
  db.field(998, "Lost", "1", "1");
  if (shape == Shape::kKeysOfOtherTypes) {
    db.exec("INSERT INTO editfailures VALUES(900, 'seven', 'Text key');");
    db.exec("INSERT INTO editfailures VALUES(901, NULL, 'Null key');");
    db.exec("INSERT INTO editfailures VALUES(902, 2.5, 'Real key');");
    db.exec("INSERT INTO editerrors VALUES(0, 'x', 'text id', 'E');");
    db.exec("INSERT INTO editerrors VALUES(0, 1.5, 'real id', 'E');");
    db.exec("INSERT INTO editfields VALUES(NULL, 'T', 'v', '1', 'A', '1');");
  }
  db.summary("Age check [E1] [AGE]", 4, 0, 0, 4, 0);
}

struct Written {
  int result = -1;
  std::string detailed, csv;
  long opens = 0;  // file opens of the two requests
};

// The two reports written into `out` (which holds nothing else).
Written write(const TempDir& out, const std::string& database, bool sweep, int linesPerPage,
              int first, int last) {
  quillark::allowFailureSweep(sweep);
  const std::string detailed = out.file("d.txt"), csv = out.file("d.csv");
  ReportOptions options = textOptions(QUILLARK_SELECT_DETAILED);
  options.linesPerPage = linesPerPage;
  options.firstErrorRecord = first;
  options.lastErrorRecord = last;
  Written w;
  fault::ScopedFault count(fault::Site::kFileOpen, 0);
  options.reportFileName = detailed.c_str();
  w.result = quillark::writeReportsWith(database.c_str(), options, report_testing::fixedDate);
  options.reportFileName = csv.c_str();
  options.reportFormat = QUILLARK_REPORT_CSV;
  w.result |= quillark::writeReportsWith(database.c_str(), options, report_testing::fixedDate);
  w.opens = fault::callCount(fault::Site::kFileOpen);
  quillark::allowFailureSweep(true);
  w.detailed = readFile(detailed);
  w.csv = readFile(csv);
  // The scratch file is gone with the report.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()),
                          std::filesystem::directory_iterator()),
            2);
  return w;
}

TEST(FailureSweep, GivesTheBytesOfTheLookupsForEveryDatabase) {
  // The sweep serves the first and the last; it gives the others up once
  // it has begun, and the lookups write them from the start.
  const Shape shapes[] = {Shape::kSweepable, Shape::kFailureIdsFallInStoredOrder,
                          Shape::kRecordsStoredBackwards, Shape::kARecordNumberTwice,
                          Shape::kKeysOfOtherTypes};
  // Pages of 7 lines break inside records; a range leaves records out at
  // both ends.
  const struct {
    int linesPerPage, first, last;
    bool streams;  // more than one stream in the range
  } requests[] = {{60, 0, -1, true}, {7, 0, -1, true}, {7, 2, 9, true}, {0, 12, -1, false}};
  for (const Shape shape : shapes) {
    TempDir dir, out;
    const std::string database = dir.file("e.db");
    fill(database, shape);
    for (const auto& r : requests) {
      const std::string what = "shape " + std::to_string(static_cast<int>(shape)) +
                               ", page " + std::to_string(r.linesPerPage) + ", from " +
                               std::to_string(r.first);
      const Written looked = write(out, database, false, r.linesPerPage, r.first, r.last);
      const Written swept = write(out, database, true, r.linesPerPage, r.first, r.last);
      ASSERT_EQ(looked.result, 0) << what;
      EXPECT_EQ(swept.result, 0) << what;
      EXPECT_EQ(swept.detailed, looked.detailed) << what;
      EXPECT_EQ(swept.csv, looked.csv) << what;
      EXPECT_NE(looked.detailed.find("Record #"), std::string::npos) << what;
      // A scratch file for each of the two reports of several streams.
      if (shape == Shape::kSweepable) {
        EXPECT_EQ(swept.opens, looked.opens + (r.streams ? 2 : 0)) << what;
      }
    }
  }
}

// Every SQLite call and file open of a swept report made to fail in turn:
// a failing SQLite call cuts the report short (never a success), a scratch
// file that cannot be made leaves the lookups to write the same report,
// and nothing stays open.
TEST(FailureSweep, AFailingCallIsToldOrLeavesTheSameReport) {
  TempDir dir;
  const std::string database = dir.file("e.db");
  fill(database, Shape::kSweepable);
  const std::string report = dir.file("r.txt");
  auto request = [&]() {
    ReportOptions options = textOptions(QUILLARK_SELECT_DETAILED);
    options.reportFileName = report.c_str();
    std::remove(report.c_str());
    return quillark::writeReportsWith(database.c_str(), options, report_testing::fixedDate);
  };
  ASSERT_EQ(request(), 0);
  const std::string whole = readFile(report);
  for (fault::Site site : {fault::Site::kSqlite, fault::Site::kFileOpen}) {
    long calls = 0;
    {
      fault::ScopedFault count(site, 0);
      ASSERT_EQ(request(), 0);
      calls = fault::callCount(site);
    }
    int sameReports = 0;
    for (long n = 1; n <= calls; ++n) {
      fault::ScopedFault failing(site, n);
      const int descriptors = testing_support::openDescriptors();
      const int result = request();
      EXPECT_EQ(testing_support::openDescriptors(), descriptors) << n;
      if (result == 0) {
        EXPECT_EQ(readFile(report), whole) << n;
        ++sameReports;
      }
    }
    // Only the scratch file's open may fail without a failed report.
    EXPECT_EQ(sameReports, site == fault::Site::kFileOpen ? 1 : 0);
  }
}

}  // namespace

// How the detailed report and the CSV export reach their records' failure
// rows.  Each record's failures are looked up by index, in report order,
// unless the report is sorted by an identifier of few values: its records
// then come as a few interleaved streams of rising record number, a lookup
// per record touches every page of the failure tables once a stream, and
// most of the report's time went to reading the same pages again.  Such a
// report deals its records into those streams (RecordStreams), reads the
// failure tables once, in stored order, keeps each record's rows (their
// values, not yet lines) in its stream in a scratch file beside the report,
// and then formats the records in report order: the same lines, in the
// same order.
//
// A database the sweep cannot serve exactly (failure tables of another
// schema, record numbers or failure ids that do not rise in stored order, a
// scratch file that cannot be made or written) is read by lookups from the
// start, so the report is the same either way.
#ifndef QUILLARK_REPORT_RECORD_LISTING_H_
#define QUILLARK_REPORT_RECORD_LISTING_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "database/report_database.h"
#include "report/failure_sources.h"
#include "report/record_streams.h"
#include "report/report_queries.h"
#include "report/spill_file.h"
#include "report/spilled_record.h"

namespace quillark {

// The most streams a report sweeps: each holds one block of memory (the
// blocks 1 MB in all, and 4 KB each at least: 2 MB at the most) while the
// tables are read and while the records are replayed.
constexpr size_t kMostSweptStreams = 512;

// Lets the tests compare the two readings: false makes every report look
// its failures up.  Not for hosts; true unless a test says otherwise.
void allowFailureSweep(bool allowed);

// The folder of `path` (up to its last separator), "." for a bare name.
std::string folderOf(const std::string& path);

namespace record_listing {

bool sweepAllowed();

enum class Sweep {
  kUntried,   // the range is as it was
  kNotSwept,  // the range was read to its end; rewind it for lookups
  kWritten,   // every record written
  kFailed,    // a query or the scratch file failed: the report is cut short
};

template <typename Sink, typename Format>
Sweep sweep(db::Connection& db, ErrorRecordRange& range, const std::string& scratchFolder,
            Sink& sink, Format& format) {
  if (!sweepAllowed() || !range.sorted() || !range.current()) return Sweep::kUntried;
  const FailureTables tables = readFailureTables(db);
  if (tables == FailureTables::kUnread) return Sweep::kFailed;
  if (tables == FailureTables::kOther) return Sweep::kUntried;
  RecordStreams streams(kMostSweptStreams);
  for (; range.current(); range.next())
    if (!streams.add(range.records.integer64(0))) break;
  if (range.records.failed()) return Sweep::kFailed;
  const bool dealt = !range.current();
  // The sort's memory goes now, not with the range.
  range.records.reset();
  if (!dealt || streams.streams() < 2) return Sweep::kNotSwept;
  streams.shrink();
  SpillFile spill;
  if (!spill.open(scratchFolder, streams.streams())) return Sweep::kNotSwept;
  db::RecordOrder storedOrder;
  storedOrder.identifierCount = range.identifierCount();
  storedOrder.recordQuery = "SELECT * FROM errorrecs;";
  Query stored(db, db::shownRecordQuery(storedOrder));
  SweptFailures failures(db);
  if (stored.failed() || failures.failed()) return Sweep::kFailed;
  // errorrecs in stored order: its record numbers must rise, each number
  // once, or which of two rows the report order meant cannot be told.
  enum class Stored { kRow, kEnd, kFell };
  long long key = 0, last = 0;
  bool any = false;
  auto nextStored = [&]() {
    if (!stored.step()) return Stored::kEnd;
    key = stored.integer64(0);
    if (any && key <= last) return Stored::kFell;
    any = true;
    last = key;
    return Stored::kRow;
  };
  RecordStreams::Merge merge(streams);
  long long recnum = 0;
  size_t stream = 0;
  std::string bytes;
  while (merge.next(&recnum, &stream)) {
    Stored row;
    while ((row = nextStored()) == Stored::kRow && key < recnum) {
    }
    if (row == Stored::kEnd && stored.failed()) return Sweep::kFailed;
    if (row != Stored::kRow || key != recnum) return Sweep::kNotSwept;
    bytes.clear();
    spillRecord(stored, range.identifierCount(), failures, &bytes);
    spill.add(stream, bytes);
    if (failures.failed()) return Sweep::kFailed;
    if (failures.outOfOrder()) return Sweep::kNotSwept;
  }
  // The rows after the last one of the range count too.
  Stored row;
  while ((row = nextStored()) == Stored::kRow) {
  }
  if (stored.failed()) return Sweep::kFailed;
  if (row == Stored::kFell) return Sweep::kNotSwept;
  // A scratch file that could not be written whole (a full disk): the
  // lookups need none.
  if (!spill.ok()) return Sweep::kNotSwept;
  for (size_t n = 0; n < streams.records(); ++n) {
    SpilledRecord record(spill.next(streams.streamOf(n)));
    if (!spill.ok() || !record.ok()) return Sweep::kFailed;
    format(record, record, sink);
  }
  return Sweep::kWritten;
}

}  // namespace record_listing

// Calls format(record, failures, sink) for every record of `range`, in
// report order: `record` has the record query's columns (integer64(0) the
// record number, view(2n+1) the n-th identifier's name, view(2n+2) its
// value), `failures` the calls of failure_sources.h for that record.
// False when the sweep's reading was cut short (the range's own queries
// are judged by its finish()).
template <typename Sink, typename Format>
bool listRecords(db::Connection& db, ErrorRecordRange& range, const std::string& scratchFolder,
                 Sink& sink, Format&& format) {
  using record_listing::Sweep;
  const Sweep swept = record_listing::sweep(db, range, scratchFolder, sink, format);
  if (swept == Sweep::kWritten) return true;
  if (swept == Sweep::kFailed) return false;
  if (swept == Sweep::kNotSwept) range.rewind();
  LookupFailures failures(range);
  for (; range.current(); range.next()) format(range.records, failures, sink);
  return true;
}

}  // namespace quillark

#endif  // QUILLARK_REPORT_RECORD_LISTING_H_

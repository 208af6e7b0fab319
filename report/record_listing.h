// How the detailed report and the CSV export reach their records' failure
// rows.  Each record's failures are looked up by index, in report order,
// unless the report is sorted into a few runs of rising record number (a
// sort by an identifier of few values): then a lookup per record touches
// every page of the failure tables once a run, and most of the report's
// time went to reading the same pages again.  Such a report deals its
// records into a few streams of rising record number (RecordStreams),
// reads the failure tables once, in stored order, formats each record into
// its stream in a scratch file beside the report (its rows' values, not
// yet lines), and then formats the records in report order: the same
// lines, in the same order.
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
// blocks 2 MB in all, and 4 KB at least) while the tables are read and
// while the records are replayed.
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
  if (stored.failed() || !failures.ok()) return Sweep::kFailed;
  RecordStreams::Merge merge(streams);
  long long recnum = 0, last = 0;
  size_t stream = 0;
  bool any = false;
  std::string bytes;
  while (merge.next(&recnum, &stream)) {
    // The stored row of that number: the rows must rise, each number once.
    for (;;) {
      if (!stored.step()) return stored.failed() ? Sweep::kFailed : Sweep::kNotSwept;
      const long long key = stored.integer64(0);
      if (any && key <= last) return Sweep::kNotSwept;
      any = true;
      last = key;
      if (key == recnum) break;
      if (key > recnum) return Sweep::kNotSwept;
    }
    bytes.clear();
    spillRecord(stored, range.identifierCount(), failures, &bytes);
    spill.add(stream, bytes);
    if (failures.failed()) return Sweep::kFailed;
    if (failures.outOfOrder()) return Sweep::kNotSwept;
  }
  // The rows after the last one in the range: a number among them that
  // does not rise names a record twice, and which of the two the report
  // order meant cannot be told.
  while (stored.step()) {
    const long long key = stored.integer64(0);
    if (any && key <= last) return Sweep::kNotSwept;
    any = true;
    last = key;
  }
  if (stored.failed()) return Sweep::kFailed;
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

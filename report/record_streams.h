// RecordStreams: the record numbers of a report's error records in report
// order, dealt into streams in each of which they rise.  A report sorted by
// an identifier of few values (a county, a facility) lists the records of
// each value in record order, bar a few strays: a few streams hold them
// all.  Each number goes to the stream whose last number is the largest
// below it, a new stream only when there is none, which makes as few
// streams as any dealing can.
//
// A reader that sweeps the failure tables once, in stored order, takes the
// records in rising number from every stream at once (Merge), and then
// replays them in report order by taking, for each record, the next one of
// its stream (streamOf).  The numbers are kept as rises of a few bytes
// each, so a report of millions of records holds a few megabytes.
#ifndef QUILLARK_REPORT_RECORD_STREAMS_H_
#define QUILLARK_REPORT_RECORD_STREAMS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quillark {

class RecordStreams {
 public:
  explicit RecordStreams(size_t mostStreams) : mostStreams_(mostStreams) {}

  // Deals the next record number of the report.  False, and nothing
  // dealt, when it would need more streams than the most allowed.
  bool add(long long recnum);
  size_t streams() const { return streams_.size(); }
  size_t records() const { return streamOf_.size(); }
  // Gives back what the vectors reserved beyond their records, once every
  // record is dealt.
  void shrink();
  // The stream of the report's n-th record.
  size_t streamOf(size_t n) const { return streamOf_[n]; }

  // Every stream at once, in rising record number.
  class Merge {
   public:
    explicit Merge(const RecordStreams& streams);
    // The next record number and its stream; false after the last.
    bool next(long long* recnum, size_t* stream);

   private:
    struct Head {
      long long recnum;
      size_t stream;
      size_t at;  // byte of the next rise
    };
    const RecordStreams& streams_;
    std::vector<Head> heap_;
  };

 private:
  struct Stream {
    long long first = 0;
    std::string rises;  // varints, one per record after the first
  };
  size_t mostStreams_;
  std::vector<Stream> streams_;
  // The streams' last numbers in rising order, each with its stream.
  std::vector<std::pair<long long, std::uint16_t>> lasts_;
  std::vector<std::uint16_t> streamOf_;
};

}  // namespace quillark

#endif  // QUILLARK_REPORT_RECORD_STREAMS_H_

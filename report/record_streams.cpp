#include "report/record_streams.h"

#include <algorithm>

#include "report/varint.h"

namespace quillark {

bool RecordStreams::add(long long recnum) {
  // The stream whose last number is the largest below this one: the one
  // before the first whose last is not below it.
  auto at = std::lower_bound(
      lasts_.begin(), lasts_.end(), recnum,
      [](const std::pair<long long, std::uint16_t>& last, long long n) { return last.first < n; });
  size_t stream;
  if (at == lasts_.begin()) {
    // The streams' numbers fit the 16 bits that name them.
    if (streams_.size() >= mostStreams_ || streams_.size() >= 0xffff) return false;
    stream = streams_.size();
    streams_.push_back({recnum, {}});
    lasts_.insert(lasts_.begin(), {recnum, static_cast<std::uint16_t>(stream)});
  } else {
    --at;
    stream = at->second;
    // A rise: positive, and as unsigned it cannot overflow.
    appendVarint(&streams_[stream].rises,
                 static_cast<std::uint64_t>(recnum) - static_cast<std::uint64_t>(at->first));
    // Still in order: the one before was below this number too, and the
    // one after not below it.
    at->first = recnum;
  }
  streamOf_.push_back(static_cast<std::uint16_t>(stream));
  return true;
}

void RecordStreams::shrink() {
  streamOf_.shrink_to_fit();
  for (Stream& s : streams_) s.rises.shrink_to_fit();
}

namespace {

template <typename Head>
bool later(const Head& a, const Head& b) {
  return a.recnum != b.recnum ? a.recnum > b.recnum : a.stream > b.stream;
}

}  // namespace

RecordStreams::Merge::Merge(const RecordStreams& streams) : streams_(streams) {
  for (size_t s = 0; s < streams.streams_.size(); ++s)
    heap_.push_back({streams.streams_[s].first, s, 0});
  std::make_heap(heap_.begin(), heap_.end(), later<Head>);
}

bool RecordStreams::Merge::next(long long* recnum, size_t* stream) {
  if (heap_.empty()) return false;
  std::pop_heap(heap_.begin(), heap_.end(), later<Head>);
  Head& head = heap_.back();
  *recnum = head.recnum;
  *stream = head.stream;
  const std::string& rises = streams_.streams_[head.stream].rises;
  if (head.at == rises.size()) {
    heap_.pop_back();
    return true;
  }
  // Written by add(): whole.
  std::uint64_t rise = 0;
  readVarint(rises, &head.at, &rise);
  head.recnum = static_cast<long long>(static_cast<std::uint64_t>(head.recnum) + rise);
  std::push_heap(heap_.begin(), heap_.end(), later<Head>);
  return true;
}

}  // namespace quillark

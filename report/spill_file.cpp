#include "report/spill_file.h"

#include "platform/platform.h"
#include "report/varint.h"

namespace quillark {

namespace {

// The streams' blocks, in all: the larger each, the fewer the writes and
// reads; the sum is the spill's memory.
constexpr size_t kAllBlocksBytes = 1 << 20;
constexpr size_t kLeastBlockBytes = 4 << 10;
constexpr size_t kMostBlockBytes = 32 << 10;

}  // namespace

SpillFile::~SpillFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool SpillFile::open(const std::string& folder, size_t streams) {
  file_ = platform::openScratchFile(folder);
  if (file_ == nullptr) return false;
  streams_.resize(streams);
  blockBytes_ = streams == 0 ? kMostBlockBytes : kAllBlocksBytes / streams;
  if (blockBytes_ < kLeastBlockBytes) blockBytes_ = kLeastBlockBytes;
  if (blockBytes_ > kMostBlockBytes) blockBytes_ = kMostBlockBytes;
  return true;
}

// Each record goes as its length, then its bytes; blocks end between
// records, so no record is cut between two.
void SpillFile::add(size_t stream, std::string_view record) {
  Stream& s = streams_[stream];
  if (s.pending.capacity() < blockBytes_) s.pending.reserve(blockBytes_ + 256);
  appendVarint(&s.pending, record.size());
  s.pending.append(record.data(), record.size());
  if (s.pending.size() >= blockBytes_) writeBlock(s);
}

std::string_view SpillFile::next(size_t stream) {
  finishWriting();
  Stream& s = streams_[stream];
  if (s.at == s.block.size() && !nextBlock(s)) return std::string_view();
  std::uint64_t size = 0;
  if (!readVarint(s.block, &s.at, &size) || size > s.block.size() - s.at) {
    ok_ = false;
    return std::string_view();
  }
  const std::string_view record(s.block.data() + s.at, static_cast<size_t>(size));
  s.at += static_cast<size_t>(size);
  return record;
}

void SpillFile::writeBlock(Stream& s) {
  if (s.pending.empty()) return;
  if (ok_ && file_ != nullptr) {
    if (std::fwrite(s.pending.data(), 1, s.pending.size(), file_) == s.pending.size()) {
      s.blocks.push_back({end_, s.pending.size()});
      end_ += s.pending.size();
    } else {
      ok_ = false;
    }
  }
  s.pending.clear();
}

void SpillFile::finishWriting() {
  if (!writing_) return;
  writing_ = false;
  for (Stream& s : streams_) {
    writeBlock(s);
    std::string().swap(s.pending);
  }
  if (ok_ && file_ != nullptr && std::fflush(file_) != 0) ok_ = false;
}

bool SpillFile::nextBlock(Stream& s) {
  if (!ok() || s.next == s.blocks.size()) {
    ok_ = false;  // a record asked for that was never written
    return false;
  }
  const Block& b = s.blocks[s.next++];
  s.at = 0;
  s.block.resize(b.size);
  if (!platform::seekFile(file_, b.offset) || std::fread(&s.block[0], 1, b.size, file_) != b.size) {
    ok_ = false;
    return false;
  }
  return true;
}

}  // namespace quillark

// SpillFile: records of bytes put aside in a scratch file, in several
// streams, each read back later in the order it was written.  A report that
// formats its records in the order the database stores them, not in report
// order, keeps each stream of rising record numbers apart and then replays
// the records in report order, each the next one of its stream.
//
// Each stream gathers its records in a block of memory that goes to the
// file when it is full, so memory stays at one block a stream whatever the
// report's size.  The file is made in the folder given and is gone when the
// object goes (or the process ends).  Write and read failures are sticky:
// ok() turns false and stays false.
#ifndef QUILLARK_REPORT_SPILL_FILE_H_
#define QUILLARK_REPORT_SPILL_FILE_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quillark {

class SpillFile {
 public:
  SpillFile() = default;
  ~SpillFile();
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  // Makes the scratch file in `folder` with `streams` streams.  False when
  // it cannot be made.
  bool open(const std::string& folder, size_t streams);

  // Appends one record's bytes to a stream.
  void add(size_t stream, std::string_view record);

  // The next record of `stream`, valid until the next call for that
  // stream; empty with ok() false when it cannot be read back.  After the
  // last add().
  std::string_view next(size_t stream);

  bool ok() const { return ok_ && file_ != nullptr; }

 private:
  struct Block {
    std::uint64_t offset;
    size_t size;
  };
  struct Stream {
    std::string pending;
    std::vector<Block> blocks;
    // Reading back: the block at hand and the place in it.
    size_t next = 0;
    std::string block;
    size_t at = 0;
  };

  void writeBlock(Stream& s);
  void finishWriting();
  bool nextBlock(Stream& s);

  std::FILE* file_ = nullptr;
  size_t blockBytes_ = 0;
  std::uint64_t end_ = 0;
  bool ok_ = true;
  bool writing_ = true;
  std::vector<Stream> streams_;
};

}  // namespace quillark

#endif  // QUILLARK_REPORT_SPILL_FILE_H_

#include "cli/commands/record_count.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace quillark_cli {

namespace {

// Files below this size are counted on one thread.
constexpr long long kChunkBytes = 16 << 20;

// What one stretch of the file holds: its line feeds, and the first line
// wholly inside it (between two of its feeds) whose length differs from the
// first line's.
struct Chunk {
  long long begin = 0, end = 0;
  long long feeds = 0;
  long long firstFeed = -1, lastFeed = -1;  // offsets in the file
  long long other = 0;                      // that line's feed: the how-manieth of the stretch
  long long otherLength = 0;
  int error = 0;  // errno of a failed read
};

// Scans chunk->begin..end.  *firstLength is the first line's length; -1
// for the stretch at the start of the file, which sets it at its first
// feed.
void scan(const std::string& path, long long* firstLength, Chunk* c) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr || !quillark::platform::seekFile(file, c->begin)) {
    c->error = errno != 0 ? errno : EIO;
    if (file != nullptr) std::fclose(file);
    return;
  }
  // Large reads and memchr: the count runs before every run over a whole
  // file, so it must cost little beside the run itself.
  const size_t size = 1 << 20;
  std::unique_ptr<char[]> buffer(new char[size]);
  long long offset = c->begin;
  while (offset < c->end) {
    const size_t want = static_cast<size_t>(std::min<long long>(size, c->end - offset));
    const size_t n = std::fread(buffer.get(), 1, want, file);
    if (n == 0) {
      if (std::ferror(file) != 0) c->error = errno != 0 ? errno : EIO;
      break;  // (a file cut short meanwhile ends here)
    }
    const char* start = buffer.get();
    for (const char* at = start, *end = start + n;
         (at = static_cast<const char*>(std::memchr(at, '\n', end - at))) != nullptr; ++at) {
      const long long feed = offset + (at - start);
      ++c->feeds;
      if (c->firstFeed < 0) {
        c->firstFeed = feed;
        if (*firstLength < 0) *firstLength = feed;
      } else if (c->other == 0 && feed - c->lastFeed - 1 != *firstLength) {
        c->other = c->feeds;
        c->otherLength = feed - c->lastFeed - 1;
      }
      c->lastFeed = feed;
    }
    offset += static_cast<long long>(n);
  }
  c->end = offset;
  std::fclose(file);
}

}  // namespace

bool measureDataFileInChunks(const std::string& dataFileName, long long chunkBytes,
                             DataFileShape* shape) {
  *shape = DataFileShape();
  std::FILE* probe = std::fopen(dataFileName.c_str(), "rb");
  if (probe == nullptr) return false;
  std::fclose(probe);
  std::uint64_t size = 0;
  if (!quillark::platform::fileSize(dataFileName.c_str(), &size)) size = 0;
  const long long bytes = static_cast<long long>(size);
  std::vector<Chunk> chunks(static_cast<size_t>(std::max<long long>(1, (bytes + chunkBytes - 1) / chunkBytes)));
  for (size_t k = 0; k < chunks.size(); ++k) {
    chunks[k].begin = static_cast<long long>(k) * chunkBytes;
    chunks[k].end = std::min(bytes, chunks[k].begin + chunkBytes);
  }
  chunks.back().end = LLONG_MAX;  // to the end, however long the file is now
  // The first stretch finds the first line's length, which the others
  // compare with; a first line longer than the stretch makes the file one
  // stretch.
  long long firstLength = -1;
  scan(dataFileName, &firstLength, &chunks[0]);
  if (chunks[0].error == 0 && chunks[0].feeds == 0 && chunks.size() > 1) {
    chunks.resize(1);
    chunks[0] = Chunk();
    chunks[0].end = LLONG_MAX;
    scan(dataFileName, &firstLength, &chunks[0]);
  }
  {
    std::vector<std::thread> threads;
    for (size_t k = 1; k < chunks.size(); ++k) {
      try {
        threads.emplace_back(scan, std::cref(dataFileName), &firstLength, &chunks[k]);
      } catch (const std::system_error&) {
        scan(dataFileName, &firstLength, &chunks[k]);
      }
    }
    for (std::thread& t : threads) t.join();
  }
  long long lines = 0;
  long long lineStart = 0;  // offset of the current line's first byte
  long long end = 0;
  const auto endLine = [&](long long length) {
    ++lines;
    if (lines == 1) {
      shape->firstLength = length;
    } else if (shape->otherLine == 0 && length != shape->firstLength) {
      shape->otherLine = lines;
      shape->otherLength = length;
    }
  };
  for (const Chunk& c : chunks) {
    if (c.error != 0) {
      *shape = DataFileShape();
      errno = c.error;
      return false;
    }
    if (c.feeds > 0) {
      const long long before = lines;
      endLine(c.firstFeed - lineStart);
      if (shape->otherLine == 0 && c.other > 0) {
        shape->otherLine = before + c.other;
        shape->otherLength = c.otherLength;
      }
      lines = before + c.feeds;
      lineStart = c.lastFeed + 1;
    }
    end = c.end;
    if (c.end < c.begin + chunkBytes && &c != &chunks.back()) break;  // cut short meanwhile
  }
  if (lineStart < end) endLine(end - lineStart);  // a last line without its line feed
  shape->records = lines > INT_MAX ? INT_MAX : static_cast<int>(lines);
  return true;
}

bool measureDataFile(const std::string& dataFileName, DataFileShape* shape) {
  // One stretch a core, none below kChunkBytes.
  std::uint64_t size = 0;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  long long chunk = LLONG_MAX / 2;
  if (quillark::platform::fileSize(dataFileName.c_str(), &size)) {
    const long long bytes = static_cast<long long>(size);
    chunk = std::max(kChunkBytes, (bytes + cores - 1) / cores);
  }
  return measureDataFileInChunks(dataFileName, chunk, shape);
}

std::string otherLengthWarning(long long line, const std::string& dataFileName, long long length,
                               long long firstLength) {
  return "line " + std::to_string(line) + " of " + dataFileName + " is " + std::to_string(length) +
         " characters long, its first line " + std::to_string(firstLength) +
         ": the run counts the file's records by the first line's length";
}

int countRecords(const std::string& dataFileName) {
  DataFileShape shape;
  return measureDataFile(dataFileName, &shape) ? shape.records : -1;
}

}  // namespace quillark_cli

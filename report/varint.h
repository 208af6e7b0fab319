// The unsigned numbers of the report's scratch bytes (record streams and
// spilled records): seven bits a byte, low bits first, the high bit set on
// every byte but the last.
#ifndef QUILLARK_REPORT_VARINT_H_
#define QUILLARK_REPORT_VARINT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillark {

inline void appendVarint(std::string* bytes, std::uint64_t value) {
  for (; value >= 0x80; value >>= 7) *bytes += static_cast<char>((value & 0x7f) | 0x80);
  *bytes += static_cast<char>(value);
}

// Reads the number at *at and moves *at past it; false (*at anywhere
// within) when the bytes end first or it has more than 64 bits.
inline bool readVarint(std::string_view bytes, size_t* at, std::uint64_t* value) {
  *value = 0;
  for (int shift = 0; *at < bytes.size() && shift < 64; shift += 7) {
    const unsigned char byte = static_cast<unsigned char>(bytes[(*at)++]);
    *value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

}  // namespace quillark

#endif  // QUILLARK_REPORT_VARINT_H_

// Byte-level text helpers shared by the compiler and the evaluator.  Texts
// are plain bytes; only the ASCII blank (0x20) counts as a blank and only
// ASCII letters have a case.  Everything here works on views and never
// allocates, so the evaluator can call it once per record.
#ifndef ORVEN_LOGIC_TEXT_OPS_H_
#define ORVEN_LOGIC_TEXT_OPS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace orven {
namespace logic {

// The ASCII upper-case form of byte c; other bytes are returned unchanged.
inline unsigned char foldCase(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

// t without its trailing blanks.  Fixed-length fields are padded with many
// of them, so they are skipped eight at a time first.
inline std::string_view trimRight(std::string_view t) {
  std::size_t n = t.size();
  const std::uint64_t blanks = 0x2020202020202020ull;
  for (std::uint64_t word; n >= 8; n -= 8) {
    std::memcpy(&word, t.data() + n - 8, 8);
    if (word != blanks) break;
  }
  while (n > 0 && t[n - 1] == ' ') --n;
  return t.substr(0, n);
}

// t without its leading and trailing blanks.
inline std::string_view trimBoth(std::string_view t) {
  std::size_t b = 0;
  while (b < t.size() && t[b] == ' ') ++b;
  return trimRight(t.substr(b));
}

// True when t is empty or holds only blanks.  Looks from the left: a text
// that is not blank usually starts with what it holds.
inline bool isBlank(std::string_view t) {
  for (char c : t)
    if (c != ' ') return false;
  return true;
}

// Orders two texts byte-wise (unsigned) with trailing blanks ignored, so a
// text equals itself padded with blanks.  foldA / foldB compare that side as
// if it were upper-cased.  Returns <0, 0 or >0.
inline int compareText(std::string_view a, bool foldA, std::string_view b,
                       bool foldB) {
  a = trimRight(a);
  b = trimRight(b);
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  if (!foldA && !foldB && n >= 16) {
    // Long texts are rare in records; memcmp only pays off for them.
    const int c = std::memcmp(a.data(), b.data(), n);
    if (c != 0) return c;
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      unsigned char x = static_cast<unsigned char>(a[i]);
      unsigned char y = static_cast<unsigned char>(b[i]);
      if (foldA) x = foldCase(x);
      if (foldB) y = foldCase(y);
      if (x != y) return x < y ? -1 : 1;
    }
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace logic
}  // namespace orven

#endif  // ORVEN_LOGIC_TEXT_OPS_H_

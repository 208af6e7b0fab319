#include "logic/number_text.h"

#include <cmath>
#include <cstdint>


namespace orven {
namespace logic {

namespace {

// Powers of ten that a double holds exactly; scaling by one of these is a
// single correctly rounded operation, which keeps everyday values such as
// 12.5 or 0.1 identical to what a C compiler makes of the same digits.
const double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,
                               1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17,
                               1e18, 1e19, 1e20, 1e21, 1e22};
const int kMaxExactPower = 22;

// m * 10^exp10, exact-power fast path first.
double scale(std::uint64_t m, int exp10) {
  double v = static_cast<double>(m);
  if (m == 0) return 0.0;
  while (exp10 > kMaxExactPower) {
    v *= kExactPowers[kMaxExactPower];
    exp10 -= kMaxExactPower;
    if (!std::isfinite(v)) return v;
  }
  while (exp10 < -kMaxExactPower) {
    v /= kExactPowers[kMaxExactPower];
    exp10 += kMaxExactPower;
  }
  return exp10 >= 0 ? v * kExactPowers[exp10] : v / kExactPowers[-exp10];
}

// The common case of parseNumber: at most 19 characters after the sign, so
// every digit fits the mantissa (10^19 - 1 < 2^64) and none is dropped;
// leading zeros add nothing to it, so they need no counting either.
bool readShort(const char* p, const char* end, bool negative, double* out) {
  std::uint64_t mantissa = 0;
  const char* from = p;
  for (; p < end && static_cast<unsigned char>(*p - '0') <= 9; ++p)
    mantissa = mantissa * 10 + static_cast<unsigned char>(*p - '0');
  std::ptrdiff_t digits = p - from;
  int exp10 = 0;
  if (p < end && *p == '.') {
    from = ++p;
    for (; p < end && static_cast<unsigned char>(*p - '0') <= 9; ++p)
      mantissa = mantissa * 10 + static_cast<unsigned char>(*p - '0');
    digits += p - from;
    exp10 = -static_cast<int>(p - from);
  }
  if (p != end || digits == 0) return false;
  const double v = exp10 == 0 ? static_cast<double>(mantissa) : scale(mantissa, exp10);
  *out = negative ? -v : v;
  return true;
}

}  // namespace

bool parseNumber(std::string_view t, double* out) {
  // This runs for nearly every numeric field of every record: one pass,
  // everything in locals.
  const char* p = t.data();
  const char* end = p + t.size();
  while (p < end && *p == ' ') ++p;
  while (end > p && end[-1] == ' ') --end;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (end - p <= 19) return readShort(p, end, negative, out);
  // Up to 19 significant digits fit the mantissa; later integer digits only
  // raise the exponent and later fraction digits are dropped.
  std::uint64_t mantissa = 0;
  int significant = 0, exp10 = 0;
  const char* digitsFrom = p;
  // The digits up to the first byte that is none; a kept fraction digit
  // lowers the exponent by one, a dropped integer digit raises it.
  const auto readDigits = [&](int kept, int dropped) {
    for (; p < end; ++p) {
      const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
      if (d > 9) break;
      if (significant < 19) {
        if (mantissa != 0 || d != 0) {
          mantissa = mantissa * 10 + d;
          ++significant;
        }
        exp10 += kept;
      } else {
        exp10 += dropped;
      }
    }
  };
  readDigits(0, 1);
  std::ptrdiff_t digits = p - digitsFrom;
  if (p < end && *p == '.') {
    digitsFrom = ++p;
    readDigits(-1, 0);
    digits += p - digitsFrom;
  }
  if (p != end || digits == 0) return false;
  const double v = scale(mantissa, exp10);
  if (!std::isfinite(v)) return false;
  *out = negative ? -v : v;
  return true;
}

}  // namespace logic
}  // namespace orven

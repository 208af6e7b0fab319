#include "logic/number_text.h"

#include <cmath>
#include <cstdint>

#include "logic/text_ops.h"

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

}  // namespace

bool parseNumber(std::string_view t, double* out) {
  t = trimBoth(t);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  // Up to 19 significant digits fit the mantissa; later integer digits only
  // raise the exponent and later fraction digits are dropped.
  std::uint64_t mantissa = 0;
  int significant = 0;
  int exp10 = 0;
  int digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '.') {
      if (point) return false;
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    ++digits;
    if (significant < 19) {
      if (mantissa != 0 || c != '0') {
        mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
        ++significant;
      }
      if (point) --exp10;
    } else if (!point) {
      ++exp10;
    }
  }
  if (digits == 0) return false;
  const double v = scale(mantissa, exp10);
  if (!std::isfinite(v)) return false;
  *out = negative ? -v : v;
  return true;
}

}  // namespace logic
}  // namespace orven

// Reading numbers from text, and the leap-year rule, at the helper level
// where exact values can be checked.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "logic/date_text.h"
#include "logic/number_text.h"

namespace {

using orven::logic::isLeapYear;
using orven::logic::parseNumber;

// 9007199254740993 is 2^53 + 1, which a double cannot hold; it lies midway between two doubles and
// rounds to the even one, 2^53. The long runs of zeros check that digits without weight do not
// disturb the value.
TEST(NumberText, ValuesMatchTheCompilersReadingOfTheSameDigits) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"0.1", 0.1},
      {"12.5", 12.5},
      {" -3.25 ", -3.25},
      {"123456789.123", 123456789.123},
      {"0.000001", 0.000001},
      {"9007199254740993", 9007199254740992.0},
      {"0000000000000000000000001.5", 1.5},
      {"1.50000000000000000000000000", 1.5},
      {"99999999999999999999", 1e20},
      {"5.", 5.0},
      {"+.5", 0.5},
  };
  for (const auto& c : cases) {
    // No case expects -1, so a parse that succeeds without storing a value fails the comparison.
    double v = -1;
    ASSERT_TRUE(parseNumber(c.text, &v)) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
  double v = 1;
  ASSERT_TRUE(parseNumber("-0", &v));
  // Negative zero compares equal to 0.0, so either sign passes.
  EXPECT_EQ(v, 0.0);
}

// A double reaches about 1.8e308: 1e300 fits, 1e400 is refused, and 1e-401 is accepted but
// underflows to zero.
TEST(NumberText, TooLargeIsNotANumber) {
  double v = 0;
  EXPECT_TRUE(parseNumber("1" + std::string(300, '0'), &v));
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_FALSE(parseNumber("1" + std::string(400, '0'), &v));
  EXPECT_TRUE(parseNumber("0." + std::string(400, '0') + "1", &v));
  EXPECT_EQ(v, 0.0);
}

TEST(DateText, GregorianLeapYears) {
  const struct {
    int year;
    bool leap;
  } cases[] = {{2024, true}, {2023, false}, {1900, false}, {2000, true},
               {2100, false}, {2400, true}, {4, true},     {1, false}};
  for (const auto& c : cases) EXPECT_EQ(isLeapYear(c.year), c.leap) << c.year;
}

}  // namespace

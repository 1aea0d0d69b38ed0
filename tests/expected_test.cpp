// The result type of fallible calls: a value or a one-line failure, never both.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/expected.h"

namespace ega {
namespace {

// Comparing the remainder with 0, not 1, refuses negative odd numbers too: -7 % 2 is -1 in C++.
Expected<int> Half(int number) {
  if (number % 2 != 0) return Failure{"cannot halve " + std::to_string(number)};
  return number / 2;
}

Expected<void> Check(bool good) {
  if (!good) return Failure{"not good"};
  return Done();
}

TEST(Expected, HoldsAValueOrAFailure) {
  const Expected<int> half = Half(8);
  ASSERT_TRUE(half.ok());
  EXPECT_EQ(*half, 4);
  const Expected<int> odd = Half(7);
  ASSERT_FALSE(odd);
  EXPECT_EQ(odd.message(), "cannot halve 7");
}

TEST(Expected, VoidResultsSayOnlyWhetherAndWhy) {
  EXPECT_TRUE(Check(true).ok());
  const Expected<void> bad = Check(false);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.message(), "not good");
}

TEST(Expected, MoveOnlyValuesComeOut) {
  Expected<std::unique_ptr<int>> made = std::make_unique<int>(5);
  ASSERT_TRUE(made);
  // A unique_ptr cannot be copied, so value() has to be called on a moved Expected to hand the
  // pointer over. From here on taken owns the int, and made should not be read again.
  std::unique_ptr<int> taken = std::move(made).value();
  EXPECT_EQ(*taken, 5);
}

}  // namespace
}  // namespace ega

// The golden-picture check itself: what its failure says when the picture
// shown cannot be kept beside the reference.
#include "tests/golden.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/test_support.h"

namespace ega::testing {
namespace {

TEST(GoldenPicture, AnActualPictureThatCannotBeWrittenIsNamedAsNotWritten) {
  ConsoleFixture fixture;
  // A reference in a folder that does not exist: it is missing, and the
  // picture shown cannot be written beside it.
  const std::string name = "no_such_folder/picture";
  const std::string actual = GoldenPath(name, "-ACTUAL");
  const ::testing::AssertionResult result = MatchesGolden(fixture.console(), name);
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find("could not be kept (cannot write " + actual + ": No such file or directory)"),
            std::string::npos)
      << message;
  EXPECT_EQ(message.find("the picture shown is in"), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(actual));
}

}  // namespace
}  // namespace ega::testing

// Formatted printing: "#" fields, "&" fields, overflow and signs.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/print_using.h"
#include "tests/test_support.h"

namespace ega {
namespace {

TEST(FormatUsing, FieldsAndLiterals) {
  const std::string gray = "Light Gray         ";
  struct Case {
    std::string_view format;
    std::initializer_list<UsingItem> items;
    std::string expected;
  };
  // A number is right-aligned in its "#" field, and its sign takes up a place: -5 fits "##", but
  // -10 needs three characters and is printed whole after a "%".
  const Case cases[] = {
      {"## = &", {7, gray}, " 7 = " + gray},
      {"## = &", {32, gray}, "32 = " + gray},
      {"Background = ##  &", {5, "Black"}, "Background =  5  Black"},
      {"##", {-5}, "-5"},
      {"##", {-10}, "%-10"},
      {"##", {100}, "%100"},
      {"#", {0}, "0"},
      {"(###)", {42}, "( 42)"},
      {"& and &", {"x"}, "x and "},           // after the last item: up to the next field
      {"<##>", {1, 2}, "< 1>< 2>"},          // more items than fields: the format again
      {"plain", {}, "plain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatUsing(c.format, c.items), c.expected) << c.format;
  }
}

TEST(FormatUsing, ItemsThatDoNotSuitTheFormat) {
  // The result is empty when an item's kind differs from its field's, or when there are items but
  // no field to hold them.
  EXPECT_EQ(FormatUsing("##", {"text"}), std::nullopt);
  EXPECT_EQ(FormatUsing("&", {3}), std::nullopt);
  EXPECT_EQ(FormatUsing("no fields", {3}), std::nullopt);
}

TEST(PrintUsing, PrintsWithoutTheItemFitsRuleAndEndsAsAsked) {
  testing::ConsoleFixture fixture;
  Locate(1, 70);
  // The text is 5 + 19 = 24 characters long. Columns 70 to 80 take 11 of them and the other 13
  // wrap to row 2, which leaves the cursor in column 14.
  PrintUsing("## = &", {7, "Light Gray         "}, Ending::kNone);
  const Console& c = fixture.console();
  EXPECT_EQ(testing::RowText(c, 1, 70, 80), " 7 = Light ");
  EXPECT_EQ(testing::RowText(c, 2, 1, 13), "Gray         ");
  EXPECT_EQ(c.screen.cursor_row(), 2);
  EXPECT_EQ(c.screen.cursor_column(), 14);
  EXPECT_THROW(PrintUsing("##", {"x"}), FatalConsoleError);
}

}  // namespace
}  // namespace ega

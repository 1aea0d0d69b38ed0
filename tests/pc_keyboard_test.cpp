/*
 * Passes characters with Alt, Ctrl and Shift to ChordKeyString and checks the KeyString that comes
 * back: an extended key with a scan code for Alt, a control character for Ctrl with a letter, and
 * an empty one where the chord gives nothing.
 */
#include "console/pc_keyboard.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace ega {
namespace {

constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kCtrl{.ctrl = true};

TEST(PcKeyboard, AltWithEachLetterGivesItsOwnScanCodeFromTheLetterRows) {
  std::set<int> scans;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const KeyString key = ChordKeyString(letter, kAlt);
    ASSERT_TRUE(key.extended()) << letter;
    EXPECT_EQ(key, ChordKeyString(static_cast<char>(letter - 'a' + 'A'), kAlt)) << letter;
    const int scan = key.scan();
    // The ranges hold 10, 9 and 7 codes, 26 together, so 26 different scans use each code exactly
    // once.
    EXPECT_TRUE((scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) || (scan >= 44 && scan <= 50)) << letter;
    scans.insert(scan);
  }
  EXPECT_EQ(scans.size(), 26u);
  EXPECT_EQ(ChordKeyString('a', kAlt), KeyString::Extended(30));
  EXPECT_EQ(ChordKeyString('z', kAlt), KeyString::Extended(44));
}

TEST(PcKeyboard, AltWithTheDigitsRunsFrom120InTheOrderOfTheTopRow) {
  // The 0 comes last, as on the keyboard, so '1' gives 120 and '0' gives 129.
  const std::string top_row = "1234567890";
  for (std::size_t i = 0; i < top_row.size(); ++i) {
    EXPECT_EQ(ChordKeyString(top_row[i], kAlt), KeyString::Extended(static_cast<std::uint8_t>(120 + i))) << top_row[i];
  }
}

TEST(PcKeyboard, CtrlWithALetterGivesTheControlCodesAndNothingElseDoes) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    // For example, 'c' gives character 3.
    EXPECT_EQ(ChordKeyString(letter, kCtrl), KeyString::Char(static_cast<std::uint8_t>(letter - 'a' + 1))) << letter;
    EXPECT_EQ(ChordKeyString(letter, {.shift = true, .ctrl = true}), ChordKeyString(letter, kCtrl)) << letter;
    EXPECT_TRUE(ChordKeyString(letter, {}).empty()) << letter;
    EXPECT_TRUE(ChordKeyString(letter, {.shift = true}).empty()) << letter;
  }
  EXPECT_TRUE(ChordKeyString('5', kCtrl).empty());
}

}  // namespace
}  // namespace ega

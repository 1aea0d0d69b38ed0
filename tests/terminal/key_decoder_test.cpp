// The key decoder against what xterm-compatible terminals send: every key
// in xterm's form and the VT220's, with each modifier as a CSI parameter
// and Alt as an Esc before the key; control codes, UTF-8 text, the lone Esc
// and its 50 ms, sequences split across reads, and the terminal's answers
// mixed in with the keys.
#include "hosts/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/pc_keyboard.h"

namespace ega {
namespace {

// Feeds all bytes as one read at time 0, then expires at 1 second, far past the 50 ms wait, so
// that a lone Esc or an unfinished sequence still held by the decoder is counted too. Each call
// uses a fresh decoder, so no state passes from one case to the next.
std::vector<TerminalInput> DecodeAll(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<TerminalInput> inputs = decoder.Feed(bytes, 0.0);
  for (const TerminalInput& input : decoder.Expire(1.0)) inputs.push_back(input);
  return inputs;
}

// Turns expected keys into the decoder's input type, so that a terminal reply or an extra key in
// the result makes the comparison fail.
std::vector<TerminalInput> Keys(std::initializer_list<KeyString> keys) {
  return std::vector<TerminalInput>(keys.begin(), keys.end());
}

// Makes the bytes of a failed case readable in the test output, where a raw Esc would act on the
// terminal that shows it.
std::string Printable(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    if (c == '\x1b') {
      // The cast keeps bytes from 0x80 up positive where char is signed.
      text += "ESC";
    } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
      text += "\\x" + std::to_string(static_cast<unsigned char>(c));
    } else {
      text += c;
    }
  }
  return text;
}

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4, Meta 8.
struct ModifierCase {
  // For example 6 is 1 + 1 + 4, Shift with Ctrl.
  int parameter;
  Modifiers held;
};

// Covers every mix of Shift, Alt and Ctrl, 2 to 8, and then Meta alone, 1 + 8 = 9, which has to
// decode as Alt.
constexpr ModifierCase kModifierCases[] = {
    {2, {.shift = true}},
    {3, {.alt = true}},
    {4, {.shift = true, .alt = true}},
    {5, {.ctrl = true}},
    {6, {.shift = true, .ctrl = true}},
    {7, {.ctrl = true, .alt = true}},
    {8, {.shift = true, .ctrl = true, .alt = true}},
    {9, {.alt = true}},  // Meta
};

// A key's plain form and how a modifier is put into it.
struct KeyForm {
  PcKey key;
  std::string plain;
  // The form with modifier parameter M, written as "M" in the text.
  std::string modified;
};

// Replaces only the first M, which matters for keypad Enter: in its form the first M is the
// placeholder and the second is the final letter, so parameter 5 gives Esc O 5 M. The text must
// hold an M, or replace throws std::out_of_range.
std::string WithModifier(std::string text, int parameter) {
  const std::size_t at = text.find('M');
  return text.replace(at, 1, std::to_string(parameter));
}

// What xterm sends: cursor keys and Home/End as CSI or SS3 letters, F1 to
// F4 as SS3 P to S, the rest as CSI n ~.
// clang-format off
const std::vector<KeyForm> kXtermForms = {
    {PcKey::kUp, "\x1b[A", "\x1b[1;MA"},       {PcKey::kDown, "\x1b[B", "\x1b[1;MB"},
    {PcKey::kRight, "\x1b[C", "\x1b[1;MC"},    {PcKey::kLeft, "\x1b[D", "\x1b[1;MD"},
    {PcKey::kHome, "\x1b[H", "\x1b[1;MH"},     {PcKey::kEnd, "\x1b[F", "\x1b[1;MF"},
    {PcKey::kUp, "\x1bOA", "\x1b[1;MA"},       {PcKey::kDown, "\x1bOB", "\x1b[1;MB"},
    {PcKey::kRight, "\x1bOC", "\x1b[1;MC"},    {PcKey::kLeft, "\x1bOD", "\x1b[1;MD"},
    {PcKey::kHome, "\x1bOH", "\x1b[1;MH"},     {PcKey::kEnd, "\x1bOF", "\x1b[1;MF"},
    {PcKey::kIns, "\x1b[2~", "\x1b[2;M~"},     {PcKey::kDel, "\x1b[3~", "\x1b[3;M~"},
    {PcKey::kPgUp, "\x1b[5~", "\x1b[5;M~"},    {PcKey::kPgDn, "\x1b[6~", "\x1b[6;M~"},
    {PcKey::kF1, "\x1bOP", "\x1b[1;MP"},       {PcKey::kF2, "\x1bOQ", "\x1b[1;MQ"},
    {PcKey::kF3, "\x1bOR", "\x1b[1;MR"},       {PcKey::kF4, "\x1bOS", "\x1b[1;MS"},
    {PcKey::kF5, "\x1b[15~", "\x1b[15;M~"},    {PcKey::kF6, "\x1b[17~", "\x1b[17;M~"},
    {PcKey::kF7, "\x1b[18~", "\x1b[18;M~"},    {PcKey::kF8, "\x1b[19~", "\x1b[19;M~"},
    {PcKey::kF9, "\x1b[20~", "\x1b[20;M~"},    {PcKey::kF10, "\x1b[21~", "\x1b[21;M~"},
    {PcKey::kF11, "\x1b[23~", "\x1b[23;M~"},   {PcKey::kF12, "\x1b[24~", "\x1b[24;M~"},
    {PcKey::kKeypadEnter, "\x1bOM", "\x1bOMM"},
};

// What a VT220 (and xterm in its VT220 keyboard mode, rxvt, the Linux
// console) sends: Home and End as Find and Select, the function keys as
// CSI n ~, with the same modifier parameter.
const std::vector<KeyForm> kVt220Forms = {
    {PcKey::kHome, "\x1b[1~", "\x1b[1;M~"},    {PcKey::kEnd, "\x1b[4~", "\x1b[4;M~"},
    {PcKey::kHome, "\x1b[7~", "\x1b[7;M~"},    {PcKey::kEnd, "\x1b[8~", "\x1b[8;M~"},
    {PcKey::kF1, "\x1b[11~", "\x1b[11;M~"},    {PcKey::kF2, "\x1b[12~", "\x1b[12;M~"},
    {PcKey::kF3, "\x1b[13~", "\x1b[13;M~"},    {PcKey::kF4, "\x1b[14~", "\x1b[14;M~"},
    {PcKey::kIns, "\x1b[2~", "\x1b[2;M~"},     {PcKey::kDel, "\x1b[3~", "\x1b[3;M~"},
    {PcKey::kPgUp, "\x1b[5~", "\x1b[5;M~"},    {PcKey::kPgDn, "\x1b[6~", "\x1b[6;M~"},
    {PcKey::kF1, "\x1b[[A", "\x1bOMP"},     {PcKey::kF2, "\x1b[[B", "\x1bOMQ"},
    {PcKey::kF3, "\x1b[[C", "\x1bOMR"},     {PcKey::kF4, "\x1b[[D", "\x1bOMS"},
    {PcKey::kF5, "\x1b[[E", "\x1b[15;M~"},
};
// clang-format on

void ExpectEveryForm(const std::vector<KeyForm>& forms, const char* terminal) {
  // Runs each form plain, with an Esc in front, and with the modifier parameters. The expected
  // strings come from PcKeyString, so the test checks that the decoder agrees with the keyboard
  // table and does not spell out the strings itself.
  for (const KeyForm& form : forms) {
    const KeyString plain = PcKeyString(form.key, {});
    EXPECT_EQ(DecodeAll(form.plain), Keys({plain})) << terminal << " " << Printable(form.plain);
    // Alt as an Esc before the key.
    EXPECT_EQ(DecodeAll("\x1b" + form.plain), Keys({PcKeyString(form.key, {.alt = true})}))
        << terminal << " ESC " << Printable(form.plain);
    for (const ModifierCase& modifier : kModifierCases) {
      // Old xterms put a lone digit after SS3 and so cannot say Meta.
      if (form.modified.starts_with("\x1bO") && modifier.parameter > 8) continue;
      // With parameter 5 the form for Up, Esc [ 1 ; M A, becomes Esc [ 1 ; 5 A and must give
      // Ctrl+Up.
      const std::string bytes = WithModifier(form.modified, modifier.parameter);
      EXPECT_EQ(DecodeAll(bytes), Keys({PcKeyString(form.key, modifier.held)})) << terminal << " " << Printable(bytes);
    }
  }
}

TEST(KeyDecoder, XtermFormsOfEveryKeyWithEveryModifier) { ExpectEveryForm(kXtermForms, "xterm"); }

TEST(KeyDecoder, Vt220FormsOfEveryKeyWithEveryModifier) { ExpectEveryForm(kVt220Forms, "VT220"); }

struct BytesCase {
  const char* name;
  // A std::string and not a C string, because one case starts with a NUL byte and needs its length
  // given.
  std::string bytes;
  // Empty where the bytes must give no key at all.
  std::vector<KeyString> keys;
};

// Several byte sequences share one result: Alt+letter ignores Shift and Ctrl, so Esc a, Esc A and
// Esc 0x01 all give the Alt+A chord. Some literals are split, as in "\x1b" "a", because a hex
// escape takes in every hex digit that follows and the letter would become part of it.
TEST(KeyDecoder, CharactersControlCodesAndAlt) {
  using keys::kEsc;
  // clang-format off
  const std::vector<BytesCase> cases = {
      {"letters and digits", "aZ7", {KeyString::Char('a'), KeyString::Char('Z'), KeyString::Char('7')}},
      {"Backspace as DEL", "\x7f", {PcKeyString(PcKey::kBackspace, {})}},
      {"Backspace as BS", "\x08", {PcKeyString(PcKey::kBackspace, {})}},
      {"Tab", "\t", {PcKeyString(PcKey::kTab, {})}},
      {"Shift+Tab", "\x1b[Z", {PcKeyString(PcKey::kTab, {.shift = true})}},
      {"Enter", "\r", {PcKeyString(PcKey::kEnter, {})}},
      {"Ctrl+Enter as line feed", "\n", {PcKeyString(PcKey::kEnter, {.ctrl = true})}},
      {"Ctrl+A and Ctrl+Z", "\x01\x1a", {KeyString::Char(1), KeyString::Char(26)}},
      {"Ctrl+backslash", "\x1c", {KeyString::Char(28)}},
      {"Alt+letter", "\x1b" "a", {ChordKeyString('a', {.alt = true})}},
      {"Alt+Shift+letter", "\x1b" "A", {ChordKeyString('a', {.alt = true})}},
      {"Alt+digit", "\x1b" "1\x1b" "0", {ChordKeyString('1', {.alt = true}), ChordKeyString('0', {.alt = true})}},
      {"Alt+Ctrl+letter", "\x1b\x01", {ChordKeyString('a', {.alt = true})}},
      {"Alt+Backspace", "\x1b\x7f", {PcKeyString(PcKey::kBackspace, {.alt = true})}},
      {"Alt+Enter", "\x1b\r", {PcKeyString(PcKey::kEnter, {.alt = true})}},
      {"Alt+Tab", "\x1b\t", {PcKeyString(PcKey::kTab, {.alt = true})}},
      {"Alt+Esc", "\x1b\x1b", {PcKeyString(PcKey::kEsc, {.alt = true})}},
      {"Alt+punctuation types it", "\x1b-", {KeyString::Char('-')}},
      {"UTF-8 in code page 437", "\xc3\xa9\xe2\x96\x91\xce\xb1", {KeyString::Char(130), KeyString::Char(176), KeyString::Char(224)}},
      {"UTF-8 outside code page 437", "\xe2\x82\xac", {}},
      {"a malformed byte is dropped", "\xff" "a\x80", {KeyString::Char('a')}},
      {"NUL is dropped", std::string("\0b", 2), {KeyString::Char('b')}},
      {"xterm's modifyOtherKeys", "\x1b[27;5;9~\x1b[27;3;97~", {PcKeyString(PcKey::kTab, {.ctrl = true}), ChordKeyString('a', {.alt = true})}},
      {"kitty's CSI u", "\x1b[9;5u\x1b[97;3u\x1b[97;2u", {PcKeyString(PcKey::kTab, {.ctrl = true}), ChordKeyString('a', {.alt = true}), KeyString::Char('A')}},
      {"application keypad digits", "\x1bOq\x1bOk", {KeyString::Char('1'), KeyString::Char('+')}},
      {"unknown sequences are dropped whole", "\x1b[99~\x1b[200~\x1b[?1;2$yx", {KeyString::Char('x')}},
      {"keys run together", "a\x1b[Ab\x1bOP", {KeyString::Char('a'), PcKeyString(PcKey::kUp, {}), KeyString::Char('b'), PcKeyString(PcKey::kF1, {})}},
  };
  // clang-format on
  for (const BytesCase& c : cases) {
    std::vector<TerminalInput> expected(c.keys.begin(), c.keys.end());
    // Whole lists are compared, so a stray key left over from a dropped sequence fails the case as
    // well as a missing one.
    EXPECT_EQ(DecodeAll(c.bytes), expected) << c.name << ": " << Printable(c.bytes);
  }
}

// The letters on both sides show that a reply neither swallows its neighbours nor leaks characters
// as keys, and that replies keep their place in the order. The leading 6 of the cell size answer
// only tells its kind, so the values are just 20 and 10.
TEST(KeyDecoder, TerminalAnswersAreToldApartFromKeys) {
  const std::vector<TerminalInput> decoded = DecodeAll("a\x1b[?62;4;22c\x1b[6;20;10tb");
  const std::vector<TerminalInput> expected = {
      KeyString::Char('a'),
      TerminalReply{TerminalReply::Kind::kDeviceAttributes, {62, 4, 22}},
      TerminalReply{TerminalReply::Kind::kCellSize, {20, 10}},
      KeyString::Char('b'),
  };
  EXPECT_EQ(decoded, expected);
}

// ---- Time: the lone Esc, and sequences split across reads ------------------

TEST(KeyDecoder, LoneEscIsAKeyOnceFiftyMillisecondsHavePassed) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\x1b", 1.0).empty());
  // The deadline counts from the time passed to Feed, here 1.0.
  EXPECT_DOUBLE_EQ(decoder.Deadline(), 1.0 + KeyDecoder::kEscSeconds);
  EXPECT_LE(KeyDecoder::kEscSeconds, 0.05);
  // One millisecond early nothing may come out, while the deadline itself already counts as
  // passed.
  EXPECT_TRUE(decoder.Expire(1.049).empty());
  EXPECT_EQ(decoder.Expire(1.05), Keys({keys::kEscKey}));
  // With nothing held back there is no moment to wait for, and the deadline is infinite.
  EXPECT_TRUE(std::isinf(decoder.Deadline()));
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWithinTheWaitIsOneKey) {
  struct Split {
    const char* name;
    // Each string is handed over in a Feed call of its own.
    std::vector<std::string> reads;
    KeyString key;
  };
  const std::vector<Split> splits = {
      {"Esc, then the rest of CSI", {"\x1b", "[1;5C"}, PcKeyString(PcKey::kRight, {.ctrl = true})},
      {"CSI in three pieces", {"\x1b[", "2", "4~"}, PcKeyString(PcKey::kF12, {})},
      {"SS3 split", {"\x1bO", "P"}, PcKeyString(PcKey::kF1, {})},
      {"UTF-8 split", {"\xe2\x96", "\x88"}, KeyString::Char(219)},
      {"Alt and its letter split", {"\x1b", "x"}, ChordKeyString('x', {.alt = true})},
  };
  for (const Split& split : splits) {
    KeyDecoder decoder;
    std::vector<TerminalInput> inputs;
    double now = 0.0;
    for (const std::string& read : split.reads) {
      for (const TerminalInput& input : decoder.Feed(read, now)) inputs.push_back(input);
      // Reads come 10 ms apart, so even three pieces stay well inside the 50 ms wait.
      now += 0.01;
    }
    // Only 10 ms have gone by since the last read, so Expire has no wait to end here. The key has
    // to come out of Feed as soon as its last byte arrives, and anything Expire added would show
    // up as an extra input.
    for (const TerminalInput& input : decoder.Expire(now)) inputs.push_back(input);
    EXPECT_EQ(inputs, Keys({split.key})) << split.name;
  }
}

// The counterpart of the split Alt+x above: once Expire has given out the Esc, the decoder must
// forget it, so the x that follows is a plain letter and not Alt+x.
TEST(KeyDecoder, EscFollowedTooLateIsEscThenTheKey) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\x1b", 0.0).empty());
  EXPECT_EQ(decoder.Expire(0.06), Keys({keys::kEscKey}));
  EXPECT_EQ(decoder.Feed("x", 0.07), Keys({KeyString::Char('x')}));
}

// Esc O is both the start of an SS3 sequence and what Alt+Shift+O sends. When no further byte
// comes within the wait, the second reading wins and gives the Alt+O chord.
TEST(KeyDecoder, UnfinishedSequenceAfterTheWaitGivesItsKeysAlone) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\x1bO", 0.0).empty());
  EXPECT_EQ(decoder.Expire(0.05), Keys({ChordKeyString('o', {.alt = true})}));
  // A lead byte whose continuation never comes is dropped.
  EXPECT_TRUE(decoder.Feed("\xc3", 1.0).empty());
  // Unlike a held Esc, half a character stands for no key, so it expires to nothing.
  EXPECT_TRUE(decoder.Expire(1.05).empty());
  // The same decoder must be back at its start, with the z not taken as part of the broken
  // character.
  EXPECT_EQ(decoder.Feed("z", 1.1), Keys({KeyString::Char('z')}));
}

}  // namespace
}  // namespace ega

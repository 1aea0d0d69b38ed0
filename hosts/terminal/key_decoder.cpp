#include "hosts/terminal/key_decoder.h"

#include <algorithm>
#include <optional>

#include "console/cp437.h"
#include "console/pc_keyboard.h"

namespace ega {
namespace {

constexpr char kEscByte = '\x1b';

// A key as the terminal reported it, before the PC keyboard's tables make
// a key string of it: a named key, or a character typed (a control code
// among them), with the modifiers held.
struct Pressed {
  std::variant<PcKey, char32_t> key;
  Modifiers held;
};

// One input at the front of the bytes. A length of 0 means the bytes so
// far begin an input that is not complete; an input of nothing, bytes that
// mean nothing to the program (an unknown sequence, a malformed byte).
struct Step {
  std::size_t length = 0;
  std::variant<std::monostate, Pressed, TerminalReply> input;
};

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4, Meta 8 (Meta
// counts as Alt, as the PC has none).
Modifiers ModifiersFromParameter(int value) {
  const int bits = value > 1 ? value - 1 : 0;
  return {.shift = (bits & 1) != 0, .ctrl = (bits & 4) != 0, .alt = (bits & 10) != 0};
}

struct FinalKey {
  char final;
  PcKey key;
};

// The keys that CSI and SS3 name by their final byte: xterm's cursor keys,
// Home and End, and F1 to F4.
constexpr FinalKey kFinalKeys[] = {
    {'A', PcKey::kUp},  {'B', PcKey::kDown}, {'C', PcKey::kRight}, {'D', PcKey::kLeft}, {'H', PcKey::kHome},
    {'F', PcKey::kEnd}, {'P', PcKey::kF1},   {'Q', PcKey::kF2},    {'R', PcKey::kF3},   {'S', PcKey::kF4},
};

struct NumberedKey {
  int number;
  PcKey key;
};

// CSI n ~: the VT220's editing keys (1 Find and 4 Select sit where Home and
// End are), rxvt's Home and End, and the function keys.
constexpr NumberedKey kTildeKeys[] = {
    {1, PcKey::kHome}, {2, PcKey::kIns},  {3, PcKey::kDel},  {4, PcKey::kEnd},  {5, PcKey::kPgUp},
    {6, PcKey::kPgDn}, {7, PcKey::kHome}, {8, PcKey::kEnd},  {11, PcKey::kF1},  {12, PcKey::kF2},
    {13, PcKey::kF3},  {14, PcKey::kF4},  {15, PcKey::kF5},  {17, PcKey::kF6},  {18, PcKey::kF7},
    {19, PcKey::kF8},  {20, PcKey::kF9},  {21, PcKey::kF10}, {23, PcKey::kF11}, {24, PcKey::kF12},
};

// What the application keypad sends after SS3, as the characters its keys type.
constexpr std::string_view kKeypadFinals = "jklmnopqrstuvwxyX";
constexpr std::string_view kKeypadCharacters = "*+,-./0123456789=";

std::optional<PcKey> FinalKeyOf(char final) {
  for (const FinalKey& row : kFinalKeys) {
    if (row.final == final) return row.key;
  }
  return std::nullopt;
}

std::optional<PcKey> TildeKeyOf(int number) {
  for (const NumberedKey& row : kTildeKeys) {
    if (row.number == number) return row.key;
  }
  return std::nullopt;
}

// A control code or character as the key that sends it: Backspace sends 127
// or 8, Tab 9, Enter 13, Ctrl+Enter 10; the other codes 1 to 26 are Ctrl
// and a letter.
Pressed PressedFromCode(char32_t code, Modifiers held = {}) {
  if (code == 127 || code == 8) return {PcKey::kBackspace, held};
  if (code == 9) return {PcKey::kTab, held};
  if (code == 13) return {PcKey::kEnter, held};
  if (code == 27) return {PcKey::kEsc, held};
  if (code == 10) {
    held.ctrl = true;
    return {PcKey::kEnter, held};
  }
  if (code >= 1 && code <= 26) {
    held.ctrl = true;
    return {static_cast<char32_t>('a' + code - 1), held};
  }
  return {code, held};
}

// ---- Control sequences -------------------------------------------------------

// A control sequence: ESC [, an optional private marker, parameters
// separated by ";" (a parameter's sub-parameters after ":" are not used),
// then its final byte.
struct Csi {
  char marker = 0;
  std::vector<int> parameters;
  char final = 0;
  std::size_t length = 0;

  int Parameter(std::size_t index, int otherwise) const {
    return index < parameters.size() && parameters[index] >= 0 ? parameters[index] : otherwise;
  }
};

bool IsParameterByte(char c) { return c >= 0x30 && c <= 0x3f; }
bool IsIntermediateByte(char c) { return c >= 0x20 && c <= 0x2f; }
bool IsFinalByte(char c) { return c >= 0x40 && c <= 0x7e; }

std::vector<int> ParseParameters(std::string_view text) {
  std::vector<int> parameters;
  int value = -1;  // an empty parameter
  bool in_sub_parameter = false;
  for (const char c : text) {
    if (c == ';') {
      parameters.push_back(value);
      value = -1;
      in_sub_parameter = false;
    } else if (c == ':') {
      in_sub_parameter = true;
    } else if (c >= '0' && c <= '9' && !in_sub_parameter) {
      value = std::min((value < 0 ? 0 : value * 10) + (c - '0'), 1 << 20);
    }
  }
  if (!text.empty()) parameters.push_back(value);
  return parameters;
}

// Nothing while the sequence is not complete; a length with a final of 0
// for bytes that break off a sequence (which then ends before them).
std::optional<Csi> ParseCsi(std::string_view bytes) {
  std::size_t at = 2;
  Csi csi;
  if (at < bytes.size() && std::string_view("<=>?").find(bytes[at]) != std::string_view::npos) {
    csi.marker = bytes[at++];
  }
  const std::size_t parameters_start = at;
  while (at < bytes.size() && IsParameterByte(bytes[at])) ++at;
  const std::size_t parameters_end = at;
  while (at < bytes.size() && IsIntermediateByte(bytes[at])) ++at;
  if (at >= bytes.size()) return std::nullopt;
  if (!IsFinalByte(bytes[at])) {
    csi.length = at;
    return csi;
  }
  csi.parameters = ParseParameters(bytes.substr(parameters_start, parameters_end - parameters_start));
  csi.final = bytes[at];
  csi.length = at + 1;
  return csi;
}

// A character key reported with its code point, as kitty's CSI code ; m u
// and xterm's modifyOtherKeys CSI 27 ; m ; code ~ do.
Step CodedKey(std::size_t length, int code, Modifiers held) {
  if (code <= 0 || code > 0x10ffff) return {length, {}};
  return {length, PressedFromCode(static_cast<char32_t>(code), held)};
}

Step FromCsi(const Csi& csi) {
  if (csi.final == 0) return {csi.length, {}};
  if (csi.marker == '?' && csi.final == 'c') {
    return {csi.length, TerminalReply{TerminalReply::Kind::kDeviceAttributes, csi.parameters}};
  }
  if (csi.marker == 0 && csi.final == 't' && csi.Parameter(0, 0) == 6) {
    return {csi.length, TerminalReply{TerminalReply::Kind::kCellSize, {csi.Parameter(1, 0), csi.Parameter(2, 0)}}};
  }
  if (csi.marker != 0) return {csi.length, {}};
  const Modifiers held = ModifiersFromParameter(csi.Parameter(1, 1));
  if (csi.final == '~') {
    if (csi.Parameter(0, 0) == 27) return CodedKey(csi.length, csi.Parameter(2, 0), held);
    if (const std::optional<PcKey> key = TildeKeyOf(csi.Parameter(0, 0))) return {csi.length, Pressed{*key, held}};
    return {csi.length, {}};
  }
  if (csi.final == 'u') return CodedKey(csi.length, csi.Parameter(0, 0), held);
  if (csi.final == 'Z') {
    Modifiers with_shift = held;
    with_shift.shift = true;
    return {csi.length, Pressed{PcKey::kTab, with_shift}};
  }
  if (const std::optional<PcKey> key = FinalKeyOf(csi.final)) return {csi.length, Pressed{*key, held}};
  return {csi.length, {}};
}

// The Linux console's F1 to F5: ESC [ [ A to E.
Step LinuxFunctionKey(std::string_view bytes) {
  if (bytes.size() < 4) return {};
  const char letter = bytes[3];
  if (letter < 'A' || letter > 'E') return {4, {}};
  return {4, Pressed{static_cast<PcKey>(static_cast<int>(PcKey::kF1) + (letter - 'A')), {}}};
}

Step DecodeCsi(std::string_view bytes) {
  const std::optional<Csi> csi = ParseCsi(bytes);
  if (!csi) return {};
  if (csi->final == '[' && csi->length == 3) return LinuxFunctionKey(bytes);
  return FromCsi(*csi);
}

// SS3 (ESC O) and its final, with a modifier digit between them in older
// xterms (ESC O 5 P is Ctrl+F1).
Step DecodeSs3(std::string_view bytes) {
  std::size_t at = 2;
  int modifier = 1;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') modifier = bytes[at++] - '0';
  if (at >= bytes.size()) return {};
  const char final = bytes[at];
  const std::size_t length = at + 1;
  const Modifiers held = ModifiersFromParameter(modifier);
  if (final == 'M') return {length, Pressed{PcKey::kKeypadEnter, held}};
  if (const std::optional<PcKey> key = FinalKeyOf(final)) return {length, Pressed{*key, held}};
  if (const std::size_t index = kKeypadFinals.find(final); index != std::string_view::npos) {
    return {length, Pressed{static_cast<char32_t>(kKeypadCharacters[index]), held}};
  }
  return {length, {}};
}

// ---- Characters ----------------------------------------------------------------

// How many bytes a UTF-8 sequence has by its first byte; 0 for a byte that
// cannot start one.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

Step DecodeCharacter(std::string_view bytes, bool no_more_coming) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) {
    if (lead == 0) return {1, {}};
    return {1, PressedFromCode(lead)};
  }
  const std::size_t length = Utf8Length(lead);
  if (length == 0) return {1, {}};
  if (bytes.size() < length) {
    const bool continuing = std::all_of(bytes.begin() + 1, bytes.end(),
                                        [](char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; });
    if (continuing && !no_more_coming) return {};
    return {1, {}};
  }
  std::string_view text = bytes.substr(0, length);
  const std::optional<char32_t> ch = NextUtf8Character(text);
  if (!ch) return {1, {}};
  return {length, Pressed{*ch, {}}};
}

// ---- Escape ----------------------------------------------------------------

Step DecodeOne(std::string_view bytes, bool no_more_coming);

Step WithAlt(Step step) {
  if (auto* pressed = std::get_if<Pressed>(&step.input)) pressed->held.alt = true;
  return step;
}

// Esc, and what follows it: a control sequence, SS3, or a key that Alt was
// held with. An Esc before a sequence (rxvt's way) is Alt too.
Step DecodeEscape(std::string_view bytes, bool no_more_coming) {
  if (bytes.size() == 1) return no_more_coming ? Step{1, Pressed{PcKey::kEsc, {}}} : Step{};
  const char next = bytes[1];
  if (next == '[' || next == 'O') {
    const Step sequence = next == '[' ? DecodeCsi(bytes) : DecodeSs3(bytes);
    if (sequence.length != 0 || !no_more_coming) return sequence;
    return {2, Pressed{static_cast<char32_t>(next), {.alt = true}}};
  }
  const Step key = DecodeOne(bytes.substr(1), no_more_coming);
  if (key.length == 0) return {};
  return WithAlt({key.length + 1, key.input});
}

Step DecodeOne(std::string_view bytes, bool no_more_coming) {
  if (bytes[0] == kEscByte) return DecodeEscape(bytes, no_more_coming);
  return DecodeCharacter(bytes, no_more_coming);
}

KeyString ToKeyString(const Pressed& pressed) {
  if (const auto* key = std::get_if<PcKey>(&pressed.key)) return PcKeyString(*key, pressed.held);
  const char32_t ch = std::get<char32_t>(pressed.key);
  const bool alphanumeric = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
  if (alphanumeric && (pressed.held.alt || pressed.held.ctrl)) {
    const KeyString chord = ChordKeyString(static_cast<char>(ch), pressed.held);
    if (!chord.empty()) return chord;
  }
  // A letter reported with Shift by its unshifted code point (CSI u).
  if (ch >= 'a' && ch <= 'z' && pressed.held.shift) return KeyString::Char(static_cast<std::uint8_t>(ch - 'a' + 'A'));
  if (ch < 127) return KeyString::Char(static_cast<std::uint8_t>(ch));
  if (const std::optional<std::uint8_t> code = UnicodeToCp437(ch)) return KeyString::Char(*code);
  return {};
}

}  // namespace

DecodedInput DecodeTerminalInput(std::string_view bytes, bool no_more_coming) {
  DecodedInput decoded;
  while (decoded.consumed < bytes.size()) {
    const Step step = DecodeOne(bytes.substr(decoded.consumed), no_more_coming);
    if (step.length == 0) break;
    decoded.consumed += step.length;
    if (const auto* pressed = std::get_if<Pressed>(&step.input)) {
      if (KeyString key = ToKeyString(*pressed); !key.empty()) decoded.inputs.emplace_back(key);
    } else if (const auto* reply = std::get_if<TerminalReply>(&step.input)) {
      decoded.inputs.emplace_back(*reply);
    }
  }
  return decoded;
}

std::vector<TerminalInput> KeyDecoder::Feed(std::string_view bytes, double now_seconds) {
  if (held_.empty()) held_since_seconds_ = now_seconds;
  held_.append(bytes);
  DecodedInput decoded = DecodeTerminalInput(held_, false);
  held_.erase(0, decoded.consumed);
  // What is left waits from the moment its first byte was read.
  if (decoded.consumed > 0) held_since_seconds_ = now_seconds;
  return std::move(decoded.inputs);
}

std::vector<TerminalInput> KeyDecoder::Expire(double now_seconds) {
  if (held_.empty() || now_seconds < Deadline()) return {};
  DecodedInput decoded = DecodeTerminalInput(held_, true);
  held_.clear();
  return std::move(decoded.inputs);
}

double KeyDecoder::Deadline() const {
  return held_.empty() ? std::numeric_limits<double>::infinity() : held_since_seconds_ + kEscSeconds;
}

}  // namespace ega

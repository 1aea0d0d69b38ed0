/*
 * Turns a text of pen commands into a list of steps, checks where the list would take the pen, and
 * draws it. Parsing draws nothing and touches no state, so a text with an error near its end
 * yields no commands at all. The range check and the run are separate passes over the same list;
 * check first, from the state's last point, because the line walk asserts a coordinate limit. Pen
 * position, pen attribute and a pending no-draw prefix live in the graphics state and carry over
 * from one run to the next.
 */
#include "console/pen_commands.h"

#include <algorithm>
#include <array>

#include "console/line_walk.h"
#include "console/span_fill.h"

namespace ega {
namespace {

// Reads the text left to right.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void SkipBlanks() {
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t')) ++position_;
  }
  bool AtEnd() const { return position_ >= text_.size(); }
  // Needs a character left: call it only after AtEnd() has returned false.
  char Take() { return text_[position_++]; }

  // After blanks: takes `wanted` if it comes next.
  bool Accept(char wanted) {
    SkipBlanks();
    if (AtEnd() || text_[position_] != wanted) return false;
    ++position_;
    return true;
  }
  // After blanks: -1 or +1 for a sign, taken; 0 when none comes next.
  int Sign() {
    if (Accept('-')) return -1;
    if (Accept('+')) return 1;
    return 0;
  }
  // After blanks: the decimal number that comes next, if one does.
  std::optional<int> Number() {
    SkipBlanks();
    if (AtEnd() || !IsDigit(text_[position_])) return std::nullopt;
    // The cap applies after each digit, so the product never nears the limit of an int: 1234567
    // grows to 123456, then becomes 1000000. Digits beyond the cap are still taken; left behind,
    // they would be read as commands.
    int value = 0;
    while (!AtEnd() && IsDigit(text_[position_])) value = std::min(value * 10 + (Take() - '0'), kPenNumberCap);
    return value;
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  std::string_view text_;
  std::size_t position_ = 0;
};

using Commands = std::vector<PenCommand>;

std::optional<Attribute> AttributeNumber(Reader& reader) {
  std::optional<int> value = reader.Number();
  if (!value || *value >= kAttributeCount) return std::nullopt;
  return Attribute{*value};
}

// The eight directions: a unit step each.
struct Direction {
  char letter;
  Point step;
};

constexpr std::array<Direction, 8> kDirections{{
    {'U', {0, -1}},
    {'D', {0, 1}},
    {'L', {-1, 0}},
    {'R', {1, 0}},
    {'E', {1, -1}},
    {'F', {1, 1}},
    {'G', {-1, 1}},
    {'H', {-1, -1}},
}};

// H3 becomes the offset (-3, -3), so a diagonal count applies to both axes. U0 gives (0, 0), which
// still draws the pen's own pixel, as a line includes both ends.
void ReadDirection(const Direction& direction, Reader& reader, Commands& commands) {
  const int count = reader.Number().value_or(1);
  commands.push_back({PenAction::kMoveBy, Point{direction.step.x * count, direction.step.y * count}, {}, {}});
}

// Only the sign before x chooses between offset and target: M+10,5 moves by (10, 5), while M10,-5
// moves to the point (10, -5).
bool ReadMove(Reader& reader, Commands& commands) {
  const int x_sign = reader.Sign();
  const std::optional<int> x = reader.Number();
  if (!x || !reader.Accept(',')) return false;
  const int y_sign = reader.Sign();
  const std::optional<int> y = reader.Number();
  if (!y) return false;
  const Point point{(x_sign < 0 ? -1 : 1) * *x, (y_sign < 0 ? -1 : 1) * *y};
  commands.push_back({x_sign != 0 ? PenAction::kMoveBy : PenAction::kMoveTo, point, {}, {}});
  return true;
}

bool ReadPrefix(Reader&, Commands& commands) {
  commands.push_back({PenAction::kNoDrawPrefix, {}, {}, {}});
  return true;
}

bool ReadPen(Reader& reader, Commands& commands) {
  const std::optional<Attribute> attribute = AttributeNumber(reader);
  if (!attribute) return false;
  commands.push_back({PenAction::kSetPen, {}, *attribute, {}});
  return true;
}

bool ReadPaint(Reader& reader, Commands& commands) {
  const std::optional<Attribute> paint = AttributeNumber(reader);
  if (!paint || !reader.Accept(',')) return false;
  const std::optional<Attribute> border = AttributeNumber(reader);
  if (!border) return false;
  commands.push_back({PenAction::kPaint, {}, *paint, *border});
  return true;
}

// The other commands: each reads what follows its letter.
struct OtherCommand {
  char letter;
  bool (*read)(Reader&, Commands&);
};

constexpr std::array<OtherCommand, 4> kOtherCommands{{
    {'M', ReadMove},
    {'B', ReadPrefix},
    {'C', ReadPen},
    {'P', ReadPaint},
}};

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Expects an upper-case letter, as both tables hold no others.
bool ReadCommand(char letter, Reader& reader, Commands& commands) {
  for (const Direction& direction : kDirections) {
    if (direction.letter == letter) {
      ReadDirection(direction, reader, commands);
      return true;
    }
  }
  for (const OtherCommand& other : kOtherCommands) {
    if (other.letter == letter) return other.read(reader, commands);
  }
  return false;
}

Point Target(const PenCommand& move, Point from) {
  if (move.action == PenAction::kMoveTo) return move.point;
  return Point{from.x + move.point.x, from.y + move.point.y};
}

bool IsMove(const PenCommand& command) {
  return command.action == PenAction::kMoveBy || command.action == PenAction::kMoveTo;
}

// The prefix is used up by one move, drawn or not. The pen position changes last because the line
// starts from the old one.
void MovePen(GraphicsState& state, Point to, Attribute foreground, Canvas& canvas) {
  if (state.no_draw_prefix) {
    state.no_draw_prefix = false;
  } else {
    DrawLine(canvas, state.last_point, to, state.pen.value_or(foreground));
  }
  state.last_point = to;
}

}  // namespace

std::optional<std::vector<PenCommand>> ParsePenCommands(std::string_view text) {
  Reader reader(text);
  Commands commands;
  for (;;) {
    reader.SkipBlanks();
    if (reader.AtEnd()) return commands;
    if (!ReadCommand(UpperCase(reader.Take()), reader, commands)) return std::nullopt;
  }
}

// Steps through the moves with the same Target() as the run, so both see the same positions.
// Stopping at the first one out of range also keeps the sums small.
bool PenStaysInRange(const std::vector<PenCommand>& commands, Point start) {
  Point pen = start;
  for (const PenCommand& command : commands) {
    if (!IsMove(command)) continue;
    pen = Target(command, pen);
    if (!IsCoordinate(pen)) return false;
  }
  return true;
}

void RunPenCommands(const std::vector<PenCommand>& commands, GraphicsState& state, Attribute foreground,
                    Canvas& canvas) {
  for (const PenCommand& command : commands) {
    switch (command.action) {
      case PenAction::kMoveBy:
      case PenAction::kMoveTo:
        MovePen(state, Target(command, state.last_point), foreground, canvas);
        break;
      case PenAction::kNoDrawPrefix:
        state.no_draw_prefix = true;
        break;
      case PenAction::kSetPen:
        state.pen = command.attribute;
        break;
      // Painting leaves a pending prefix set, so it still applies to the next move.
      case PenAction::kPaint:
        FillRegion(canvas, state.last_point, command.attribute, command.border);
        break;
    }
  }
}

}  // namespace ega

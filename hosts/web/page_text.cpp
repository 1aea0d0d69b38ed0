/*
 * Gives the text screen as UTF-8 lines without colours, and tells whether two screens hold the
 * same character codes, so that a change of colour or cursor alone does not count as a difference.
 */
#include "hosts/web/page_text.h"

#include "console/cp437.h"

namespace ega {
namespace {

constexpr std::uint8_t kBlankCodes[] = {0, 255};

bool IsBlank(std::uint8_t code) {
  for (const std::uint8_t blank : kBlankCodes) {
    if (code == blank) return true;
  }
  return code == ' ';
}

std::string RowText(const FrameText& text, int row) {
  std::string codes;
  for (int column = 1; column <= kColumns; ++column) {
    const std::uint8_t code = text.cell(row, column).code;
    codes.push_back(static_cast<char>(IsBlank(code) ? ' ' : code));
  }
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased and
  // its line is empty.
  codes.erase(codes.find_last_not_of(' ') + 1);
  return Cp437ToUtf8(codes);
}

}  // namespace

bool SameScreenText(const FrameText& a, const FrameText& b) {
  if (a.rows != b.rows) return false;
  const std::size_t cells = static_cast<std::size_t>(a.rows) * kColumns;
  for (std::size_t i = 0; i < cells; ++i) {
    if (a.cells[i].code != b.cells[i].code) return false;
  }
  return true;
}

std::string ScreenText(const FrameText& text) {
  std::string lines;
  for (int row = 1; row <= text.rows; ++row) {
    if (row > 1) lines.push_back('\n');
    lines += RowText(text, row);
  }
  return lines;
}

}  // namespace ega

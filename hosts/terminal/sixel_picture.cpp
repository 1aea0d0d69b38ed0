#include "hosts/terminal/sixel_picture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace ega {
namespace {

// Sixel data bytes are 63 plus six pixels' bits, the top pixel lowest.
constexpr char kSixelZero = 63;
// A run this long or longer is shorter written as "!count" and the byte.
constexpr int kShortestRepeat = 4;

using Counts = std::array<long, kAttributeCount>;

// The source pixels from `start` up to `end` that target pixel `index` of
// `steps` covers, at least one.
struct Span {
  int start;
  int end;
};

std::vector<Span> Spans(int steps, int length) {
  std::vector<Span> spans(static_cast<std::size_t>(steps));
  for (int i = 0; i < steps; ++i) {
    const int start = i * length / steps;
    spans[static_cast<std::size_t>(i)] = {start, std::max(start + 1, (i + 1) * length / steps)};
  }
  return spans;
}

// The attribute of `block` that is rarest in the picture, by its share of
// the block over its share of the picture.
std::uint8_t Salient(const Counts& block, const Counts& picture) {
  int best = -1;
  for (int a = 0; a < kAttributeCount; ++a) {
    if (block[a] == 0) continue;
    if (best < 0 || block[a] * picture[best] > block[best] * picture[a]) best = a;
  }
  return static_cast<std::uint8_t>(std::max(best, 0));
}

int Percent(std::uint8_t value) { return (value * 100 + 127) / 255; }

void AppendRun(char byte, int length, std::string& out) {
  if (length >= kShortestRepeat) {
    out += '!';
    out += std::to_string(length);
    out += byte;
  } else {
    out.append(static_cast<std::size_t>(length), byte);
  }
}

// One colour's row of sixels, with its trailing empty sixels left out.
void AppendSixelRow(const std::vector<std::uint8_t>& bits, std::string& out) {
  std::size_t end = bits.size();
  while (end > 0 && bits[end - 1] == 0) --end;
  std::size_t at = 0;
  while (at < end) {
    std::size_t run = at + 1;
    while (run < end && bits[run] == bits[at]) ++run;
    AppendRun(static_cast<char>(kSixelZero + bits[at]), static_cast<int>(run - at), out);
    at = run;
  }
}

}  // namespace

std::string ScaledAttributes(const Frame& frame, PixelSize size) {
  Counts picture{};
  for (const std::uint8_t attribute : frame.attributes) ++picture[attribute & 0x0f];
  const std::vector<Span> columns = Spans(size.width, kPixelWidth);
  const std::vector<Span> rows = Spans(size.height, kPixelHeight);
  std::string scaled(static_cast<std::size_t>(size.width * size.height), '\0');
  for (int y = 0; y < size.height; ++y) {
    const Span& row_span = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < size.width; ++x) {
      const Span& column_span = columns[static_cast<std::size_t>(x)];
      Counts block{};
      for (int sy = row_span.start; sy < row_span.end; ++sy) {
        for (int sx = column_span.start; sx < column_span.end; ++sx) {
          ++block[frame.attributes[static_cast<std::size_t>(sy * kPixelWidth + sx)] & 0x0f];
        }
      }
      scaled[static_cast<std::size_t>(y * size.width + x)] = static_cast<char>(Salient(block, picture));
    }
  }
  return scaled;
}

std::string SixelImage(const Frame& frame, PixelSize size) {
  const std::string scaled = ScaledAttributes(frame, size);
  std::array<bool, kAttributeCount> used{};
  for (const char attribute : scaled) used[static_cast<std::size_t>(attribute)] = true;
  // Pixels are square (aspect 1:1), and every pixel is drawn.
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(size.width) + ";" + std::to_string(size.height);
  for (int a = 0; a < kAttributeCount; ++a) {
    if (!used[a]) continue;
    const Rgb& color = frame.palette[a];
    out += "#" + std::to_string(a) + ";2;" + std::to_string(Percent(color.red)) + ";" +
           std::to_string(Percent(color.green)) + ";" + std::to_string(Percent(color.blue));
  }
  const auto width = static_cast<std::size_t>(size.width);
  std::array<std::vector<std::uint8_t>, kAttributeCount> bits;
  for (int band = 0; band * 6 < size.height; ++band) {
    for (auto& row : bits) row.assign(width, 0);
    std::array<bool, kAttributeCount> in_band{};
    for (int line = 0; line < 6 && band * 6 + line < size.height; ++line) {
      const char* row = &scaled[static_cast<std::size_t>(band * 6 + line) * width];
      for (std::size_t x = 0; x < width; ++x) {
        const auto attribute = static_cast<std::size_t>(row[x]);
        bits[attribute][x] |= static_cast<std::uint8_t>(1 << line);
        in_band[attribute] = true;
      }
    }
    bool first = true;
    for (int a = 0; a < kAttributeCount; ++a) {
      if (!in_band[a]) continue;
      // "$" goes back to the start of the band for the next colour.
      if (!first) out += '$';
      first = false;
      out += "#" + std::to_string(a);
      AppendSixelRow(bits[a], out);
    }
    // "-" goes down to the next band; none after the last, so that the
    // image never takes the terminal past its bottom line.
    if ((band + 1) * 6 < size.height) out += '-';
  }
  out += "\x1b\\";
  return out;
}

}  // namespace ega

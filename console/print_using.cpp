#include "console/print_using.h"

#include <charconv>
#include <iterator>
#include <limits>
#include <vector>

namespace ega {
namespace {

// A field of the format: a numeric field `width` wide, or a string field.
struct Field {
  std::size_t position;  // where it starts in the format
  std::size_t length;    // characters it takes in the format
  bool numeric;
};

std::vector<Field> FindFields(std::string_view format) {
  std::vector<Field> fields;
  for (std::size_t i = 0; i < format.size();) {
    if (format[i] == '&') {
      fields.push_back({i, 1, false});
      ++i;
    } else if (format[i] == '#') {
      std::size_t end = i;
      while (end < format.size() && format[end] == '#') ++end;
      fields.push_back({i, end - i, true});
      i = end;
    } else {
      ++i;
    }
  }
  return fields;
}

// The number right-aligned in `width` characters, or after a % when it is wider.
void AppendNumber(std::string& out, int value, std::size_t width) {
  char digits[std::numeric_limits<int>::digits10 + 2];
  const char* end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  if (length > width) {
    out += '%';
  } else {
    out.append(width - length, ' ');
  }
  out.append(digits, length);
}

// Room for the format and every item, numbers at their widest.
std::size_t ResultBytes(std::string_view format, std::initializer_list<UsingItem> items) {
  std::size_t bytes = format.size();
  for (const UsingItem& item : items) {
    const std::string_view* text = std::get_if<std::string_view>(&item);
    bytes += text != nullptr ? text->size() : std::numeric_limits<int>::digits10 + 3;
  }
  return bytes;
}

}  // namespace

std::optional<std::string> FormatUsing(std::string_view format, std::initializer_list<UsingItem> items) {
  const std::vector<Field> fields = FindFields(format);
  if (fields.empty() && items.size() > 0) return std::nullopt;

  std::string out;
  out.reserve(ResultBytes(format, items));
  std::size_t scan = 0;   // next format character to copy
  std::size_t field = 0;  // next field to fill
  for (const UsingItem& item : items) {
    if (field == fields.size()) {
      out.append(format.substr(scan));
      scan = 0;
      field = 0;
    }
    const Field& f = fields[field];
    out.append(format.substr(scan, f.position - scan));
    if (f.numeric) {
      const int* number = std::get_if<int>(&item);
      if (number == nullptr) return std::nullopt;
      AppendNumber(out, *number, f.length);
    } else {
      const std::string_view* text = std::get_if<std::string_view>(&item);
      if (text == nullptr) return std::nullopt;
      out.append(*text);
    }
    scan = f.position + f.length;
    ++field;
  }
  const std::size_t stop = field < fields.size() ? fields[field].position : format.size();
  out.append(format.substr(scan, stop - scan));
  return out;
}

}  // namespace ega

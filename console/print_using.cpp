#include "console/print_using.h"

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

std::string FormatNumber(int value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() > width) return "%" + digits;
  return std::string(width - digits.size(), ' ') + digits;
}

}  // namespace

std::optional<std::string> FormatUsing(std::string_view format, std::initializer_list<UsingItem> items) {
  const std::vector<Field> fields = FindFields(format);
  if (fields.empty() && items.size() > 0) return std::nullopt;

  std::string out;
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
      out += FormatNumber(*number, f.length);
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

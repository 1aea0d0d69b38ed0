#include "app/color_names.h"

namespace ega {

const std::array<std::string_view, kColorCount> kColorNameTexts = {
    "Black",           "Blue",               "Green",           "Cyan",
    "Red",             "Magenta",            "Yellow Brown",    "Light Gray",
    "Dark Blue",       "Bright Blue",        "Medium Celery",   "Sky Blue",
    "Dark Fuchia",     "Lilac",              "Light Yellow",    "Light Blue Purple",
    "Kelly Green",     "Light Blue",         "Bright Green",    "Mint Green",
    "Brown",           "Light Magenta",      "Bright Light Green", "Light Green Yellow",
    "Blue Gray",       "Bright Light Blue",  "Light Green",     "Light Cyan",
    "Light Brick Red", "Light Purple",       "Yellow Green",    "Very Light Cyan",
    "Deep Red",        "Purple",             "Medium Green",    "Light Gray Cyan",
    "Bright Red",      "Fuchia",             "Gold",            "Light Pink",
    "Deep Purple",     "Bright Purple",      "Celery",          "Light Sky Blue",
    "Medium Fuchia",   "Medium Magenta",     "Tan",             "Light Lilac",
    "Olive Green",     "Medium Purple Blue", "Neon Green",      "Medium Mint Green",
    "Orange",          "Medium Pink",        "Bright Yellow",   "Light Manilla",
    "Gray",            "Medium Blue",        "Green Yellow",    "Light Blue Cyan",
    "Dark Peach",      "Medium Lilac",       "Yellow",          "White",
};

std::array<Cp437String, kColorCount> ColorNames;

void FillColorNames() {
  for (int number = 0; number < kColorCount; ++number) {
    Cp437String entry(kColorNameTexts[number]);
    entry.resize(kColorNameLength, ' ');
    ColorNames[number] = std::move(entry);
  }
}

}  // namespace ega

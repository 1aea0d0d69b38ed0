// The sixteen attributes by the colours the default palette shows them in,
// named as the text-mode tutorial lists them. A screen that re-points an
// entry names that attribute after what it draws instead.
#pragma once

#include "console/types.h"

namespace ega {

inline constexpr Attribute kBlack{0};
inline constexpr Attribute kBlue{1};
inline constexpr Attribute kGreen{2};
inline constexpr Attribute kCyan{3};
inline constexpr Attribute kRed{4};
inline constexpr Attribute kMagenta{5};
inline constexpr Attribute kBrown{6};
inline constexpr Attribute kGray{7};
inline constexpr Attribute kDarkGray{8};
inline constexpr Attribute kLightBlue{9};
inline constexpr Attribute kLightGreen{10};
inline constexpr Attribute kLightCyan{11};
inline constexpr Attribute kLightRed{12};
inline constexpr Attribute kLightMagenta{13};
inline constexpr Attribute kYellow{14};
inline constexpr Attribute kWhite{15};

}  // namespace ega

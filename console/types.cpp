/*
 * Writes each number tagged with its type and without a range check, so Attribute{-2} shows as
 * such.
 */
#include "console/types.h"

#include <ostream>

namespace ega {

void PrintTo(ColorNumber number, std::ostream* out) { *out << "ColorNumber{" << number.value << '}'; }
void PrintTo(Attribute attribute, std::ostream* out) { *out << "Attribute{" << attribute.value << '}'; }

}  // namespace ega

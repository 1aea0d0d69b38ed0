#include "app/screens.h"

namespace ega {

void RunColorSampler() {}

}  // namespace ega

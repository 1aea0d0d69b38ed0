#include "app/screens.h"

namespace ega {

void PrintColorList() {}

}  // namespace ega

#include "app/screens.h"

namespace ega {

void DrawMainMenu() {}

}  // namespace ega

#include "app/screens.h"

namespace ega {

void ShowGraphicsTutorial() {}

}  // namespace ega

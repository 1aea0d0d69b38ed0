#include "app/screens.h"

namespace ega {

void ShowTitleScreen() {}

}  // namespace ega

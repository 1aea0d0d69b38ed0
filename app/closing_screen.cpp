#include "app/screens.h"
#include "console/console.h"

namespace ega {

void ShowClosingScreen() { EndProgram(); }

}  // namespace ega

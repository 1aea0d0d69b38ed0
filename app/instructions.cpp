#include "app/screens.h"

namespace ega {

void ShowInstructions() {}

}  // namespace ega

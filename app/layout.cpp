#include "app/layout.h"

#include <cmath>

#include "console/console.h"
#include "toolkit/wait_for_key.h"

namespace ega {

int CenterColumn(int length) {
  // nearbyint rounds in the default mode: to nearest, halves to even.
  return static_cast<int>(std::nearbyint(static_cast<double>(80 - length) / 2.0));
}

void PrintCentred(int row, std::string_view text) {
  Locate(row, CenterColumn(TextLength(text)));
  PrintText(text);
}

void PrintFooter() { PrintCentred(25, kPagingFooter); }

void ErrorBeep() { Sound(50, 2); }

PageKey WaitForPageKey() {
  for (;;) {
    const KeyString key = PollUntilKey();
    if (key == keys::kSpaceKey) return PageKey::kGoOn;
    if (key == keys::kEscKey) return PageKey::kLeave;
    ErrorBeep();
  }
}

}  // namespace ega

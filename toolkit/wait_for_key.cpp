/*
 * Waits for keys by repeated polling with no time limit; both waits take their keys from the same
 * loop.
 */
#include "toolkit/wait_for_key.h"

#include "console/console.h"

namespace ega {

KeyString PollUntilKey() {
  KeyString key;
  while ((key = PollKey()).empty()) {
  }
  return key;
}

void WaitForKey(int keyCode, int matchKey) {
  if (matchKey == 0) {
    PollUntilKey();
    return;
  }
  for (;;) {
    const KeyString key = PollUntilKey();
    if (!key.extended() && key.code() == keyCode) return;
  }
}

}  // namespace ega

// Waiting for keys: the keyboard is only ever polled, so a wait is a loop of
// polls until a key string arrives.
#pragma once

#include "console/key_string.h"

namespace ega {

// Polls until a key arrives and returns it.
KeyString PollUntilKey();

// With `matchKey` 0: polls until any key arrives and discards it. Otherwise
// polls and discards keys until the one-character key with code `keyCode`
// arrives; extended keys never match. Draws nothing, changes no colours.
void WaitForKey(int keyCode, int matchKey);

}  // namespace ega

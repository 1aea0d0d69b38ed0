// The screen toolkit: boxes, blocks, key buttons and the line editor, built
// only from the console's statements. It keeps no state and needs no setup.
#pragma once

#include "toolkit/boxes.h"
#include "toolkit/key_button.h"
#include "toolkit/line_editor.h"
#include "toolkit/wait_for_key.h"

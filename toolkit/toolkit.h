// The screen toolkit: boxes, blocks, key buttons and the line editor, built
// only from the console's statements. Its entry code does nothing.
#pragma once

// The screens of the program, one source file each, called by the main menu
// loop (and the instructions, which go on into the graphics tutorial).
#pragma once

namespace ega {

// The program's entry: start-up, the title screen, the main menu loop.
void RunEgaColors();

void ShowTitleScreen();
void DrawMainMenu();
void ShowInstructions();
void ShowGraphicsTutorial();
void RunColorSampler();
void PrintColorList();
// Ends the program; never returns.
[[noreturn]] void ShowClosingScreen();

}  // namespace ega

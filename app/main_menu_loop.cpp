// Start-up and the main menu loop: one key, one screen, then the menu again.
#include "app/color_names.h"
#include "app/layout.h"
#include "app/screens.h"
#include "console/console.h"
#include "toolkit/wait_for_key.h"

namespace ega {
namespace {

// What a menu key leads to, by the scan code of a two-character key.
struct MenuChoice {
  std::uint8_t scan;
  void (*screen)();
};

constexpr MenuChoice kMenuChoices[] = {
    {keys::kScanF1, &ShowInstructions},
    {keys::kScanF2, &RunColorSampler},
    {keys::kScanF3, &PrintColorList},
};

// The screen a key chooses; nothing for a key the menu refuses.
void (*ScreenFor(const KeyString& key))() {
  if (!key.extended()) return nullptr;
  for (const MenuChoice& choice : kMenuChoices) {
    if (key.scan() == choice.scan) return choice.screen;
  }
  return nullptr;
}

// Draws the menu and runs one chosen screen; returns to have it drawn again.
void RunMenuOnce() {
  DrawMainMenu();
  for (;;) {
    const KeyString key = PollUntilKey();
    if (key == keys::kEscKey) ShowClosingScreen();
    if (void (*screen)() = ScreenFor(key)) {
      screen();
      return;
    }
    ErrorBeep();
  }
}

}  // namespace

void RunEgaColors() { RunEgaColors({}); }

void RunEgaColors(const ProgramSettings& settings) {
  FillColorNames();
  ShowTitleScreen(settings.title_step_seconds);
  for (;;) {
    try {
      RunMenuOnce();
    } catch (const ResumeRequest& resume) {
      // The error trap gave up on a screen: the menu is drawn anew.
      if (resume.point != ResumePoint::kMainMenu) throw;
    }
  }
}

}  // namespace ega

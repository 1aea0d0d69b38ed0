// The colour sampler: the user's line of text framed in the middle of the
// screen, its background and foreground stepped through all 64 colours with
// the arrow keys. The sample is drawn once, in attributes 3 and 10; a step
// only re-points those two palette entries, so the sample changes colour
// without being redrawn.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/color_names.h"
#include "app/default_attributes.h"
#include "app/layout.h"
#include "app/screens.h"
#include "console/color.h"
#include "console/console.h"
#include "toolkit/toolkit.h"

namespace ega {
namespace {

constexpr Attribute kSampleBackground{3};
constexpr Attribute kSampleForeground{10};
constexpr ColorPair kSampleColors{kSampleForeground, kSampleBackground};
constexpr TitleBoxColors kSampleTitleColors{
    .frame = kSampleForeground, .text = kSampleForeground, .background = kSampleBackground};

// Attributes 0 and 15 keep their black and white; everything around the
// sample is white on black.
constexpr std::array<ColorNumber, kAttributeCount> kSamplerPalette =
    ColorNumbers({0, 52, 15, 0, 39, 9, 38, 36, 51, 13, 63, 50, 44, 10, 31, 63});
constexpr ColorPair kWhiteOnBlack{kWhite, kBlack};

constexpr std::string_view kTitle = "  EGA  Tintvariorama  ";

// A run of the title printed in its own colours; the title's last two blanks
// are not printed at all.
struct TitleRun {
  std::size_t first;
  std::size_t length;
  Attribute foreground;
  Attribute background = kBlack;
};

constexpr std::array<TitleRun, 14> kTitleRuns = {{
    {0, 1, kBlack},
    {1, 5, kSampleForeground, kSampleBackground},  // " EGA ", in the sample's colours
    {6, 2, Attribute{5}},
    {8, 1, Attribute{6}},
    {9, 1, Attribute{7}},
    {10, 1, Attribute{8}},
    {11, 2, Attribute{9}},
    {13, 1, Attribute{11}},
    {14, 1, Attribute{12}},
    {15, 1, Attribute{13}},
    {16, 1, Attribute{14}},
    {17, 1, Attribute{1}},
    {18, 1, Attribute{2}},
    {19, 1, Attribute{4}},
}};

constexpr std::string_view kDefaultSample = "Your text here, in any of the 64 colors";
static_assert(kDefaultSample.size() == 39);

constexpr std::string_view kPrompt = "Enter some text or your name: ";
constexpr int kMaxSampleLength = 45;

constexpr char kUpArrow = 24;
constexpr char kDownArrow = 25;
constexpr char kRightArrow = 26;
constexpr char kLeftArrow = 27;

std::string HelpLine() {
  return std::string("Use ") + kUpArrow + kDownArrow + " to adjust Background" + std::string(19, ' ') + "Use " +
         kLeftArrow + kRightArrow + " to adjust Foreground";
}

struct Selection {
  ColorNumber background{0};
  ColorNumber foreground{0};
};

// What an arrow key does to the selection: one step up or down, wrapping
// from 63 to 0 and from 0 to 63.
struct Step {
  std::uint8_t scan;
  ColorNumber Selection::*color;
  int delta;
};

constexpr std::array<Step, 4> kSteps = {{
    {keys::kScanUp, &Selection::background, +1},
    {keys::kScanDown, &Selection::background, -1},
    {keys::kScanRight, &Selection::foreground, +1},
    {keys::kScanLeft, &Selection::foreground, -1},
}};

void ApplyStep(Selection& selection, std::uint8_t scan) {
  for (const Step& step : kSteps) {
    if (step.scan != scan) continue;
    ColorNumber& color = selection.*step.color;
    color = ColorNumber{(color.value + step.delta + kColorCount) % kColorCount};
  }
}

void DrawTitle() {
  DrawBox(3, CenterColumn(TextLength(kTitle) + 2), 2, TextLength(kTitle) + 2, kWhiteOnBlack, FrameStyle::kSolid,
          BoxInside::kKept);
  Locate(4, CenterColumn(TextLength(kTitle)));
  for (const TitleRun& run : kTitleRuns) {
    SetColors(run.foreground, run.background);
    PrintText(kTitle.substr(run.first, run.length), Ending::kNone);
  }
}

Cp437String AskForSample() {
  Cp437String text;
  EditLine(text, kPrompt, 8, 3, kMaxSampleLength, kWhiteOnBlack);
  FillBlock(8, 8, 1, kBlack, 80);
  if (text.empty()) text = kDefaultSample;
  return text;
}

void ShowSelection(const Selection& selection) {
  SetPaletteEntry(kSampleBackground, selection.background);
  SetPaletteEntry(kSampleForeground, selection.foreground);
}

void DrawSample(std::string_view sample) {
  const int length = TextLength(sample);
  SetColors(kSampleForeground, kSampleBackground);
  // The panel stands one column right of the exact centre.
  DrawBox(10, CenterColumn(length + 10), 10, length + 12, kSampleColors, FrameStyle::kSolid, BoxInside::kBlanked);
  DrawTitleBox(14, CenterColumn(length + 2), kSampleTitleColors, " " + std::string(sample) + " ", FrameStyle::kSolid);
}

void DrawHelp() {
  SetColors(kWhite, kBlack);
  const std::string help = HelpLine();
  Locate(1, CenterColumn(TextLength(help)));
  PrintText(help);
  constexpr std::string_view kQuit = "ESCape to Quit";
  Locate(23, CenterColumn(TextLength(kQuit)));
  PrintText(kQuit);
}

void DrawStatus(const Selection& selection) {
  SetColors(kWhite, kBlack);
  Locate(8, 2);
  PrintUsing("Background = ##  &", {selection.background.value, ColorNames[selection.background.value]});
  SetColors(kWhite, kBlack);
  Locate(8, 45);
  PrintUsing("Foreground = ##  &", {selection.foreground.value, ColorNames[selection.foreground.value]});
}

// Polls until an arrow or other extended key arrives; ESC gives nothing.
// Other one-character keys are refused with the error beep.
std::optional<std::uint8_t> WaitForStepKey() {
  for (;;) {
    const KeyString key = PollUntilKey();
    if (key.extended()) return key.scan();
    if (key == keys::kEscKey) return std::nullopt;
    ErrorBeep();
  }
}

}  // namespace

void RunColorSampler() {
  SetColors(kWhite, kBlack);
  ClearScreen();
  for (int attribute = 1; attribute < kAttributeCount; ++attribute) {
    SetPaletteEntry(Attribute{attribute}, kSamplerPalette[static_cast<std::size_t>(attribute)]);
  }
  DrawTitle();
  DrawBox(9, 1, 12, 80, kWhiteOnBlack, FrameStyle::kSolid, BoxInside::kBlanked);

  const Cp437String sample = AskForSample();
  Selection selection;
  ShowSelection(selection);
  DrawSample(sample);
  DrawHelp();

  for (;;) {
    DrawStatus(selection);
    ShowSelection(selection);
    const std::optional<std::uint8_t> scan = WaitForStepKey();
    if (!scan) return;
    ApplyStep(selection, *scan);
  }
}

}  // namespace ega

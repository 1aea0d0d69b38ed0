// The statements of the emulated adapter, as the screens call them. Each
// acts on the process's console (console_state.h). A statement that cannot
// be carried out raises its error number through the error trap instead of
// returning; see SetErrorTrap.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "console/error_trap.h"
#include "console/errors.h"
#include "console/key_string.h"
#include "console/print_using.h"
#include "console/types.h"

namespace ega {

using Opt = std::optional<int>;

// ---- Colours and palette ----------------------------------------------

// Text mode: a foreground attribute 0-15, or 16-31 to blink; a background
// attribute 0-15; a border attribute 0-15 (no effect).
// Graphics mode: a foreground attribute 0-15; a background colour number
// 0-63, which goes straight into palette entry 0; a border raises error 5.
// A background of the other mode's kind raises error 5 as well. Omitted
// values keep their setting.
void SetColors(std::optional<Attribute> foreground, std::optional<Background> background = {},
               std::optional<Attribute> border = {});
// Entry `attribute` (0-15) shows `color` (0-63) from now on;
// kUnchangedColor leaves it as it is.
void SetPaletteEntry(Attribute attribute, ColorNumber color);
inline constexpr ColorNumber kUnchangedColor{-1};
// All entries back to the defaults.
void ResetPalette();

// ---- Text screen ------------------------------------------------------

// Mode 0 (text) or 9 (graphics). The current mode again changes nothing.
void SetScreenMode(int mode);
// 80 columns by 25 or 43 rows. The current size again changes nothing.
void SetTextSize(int columns, int rows);
// Every argument optional; see the cursor rules in text_screen.h.
void Locate(Opt row, Opt column = {}, Opt cursor_visible = {}, Opt start_line = {}, Opt stop_line = {});
void ClearScreen();

// How a printing statement ends.
enum class Ending { kLineEnd, kNone };

// Output to the printer instead of the screen.
struct ToPrinter {};
inline constexpr ToPrinter kPrinter{};

void PrintText(std::string_view text, Ending ending = Ending::kLineEnd);
void PrintText(std::initializer_list<std::string_view> items, Ending ending = Ending::kLineEnd);
void PrintText(ToPrinter, std::string_view text, Ending ending = Ending::kLineEnd);
void PrintText(ToPrinter, std::initializer_list<std::string_view> items, Ending ending = Ending::kLineEnd);

// "#" runs are right-justified numeric fields ("%" in front of a number too
// wide); "&" takes a whole string; other characters print as they are.
void PrintUsing(std::string_view format, std::initializer_list<UsingItem> items, Ending ending = Ending::kLineEnd);
void PrintUsing(ToPrinter, std::string_view format, std::initializer_list<UsingItem> items,
                Ending ending = Ending::kLineEnd);

// ---- Keyboard, tones, time ---------------------------------------------

// The next key from the type-ahead buffer, or an empty key string. Never waits.
KeyString PollKey();
// Starts a tone and returns; waits first while two tones are queued.
void Sound(int frequency_hz, double ticks);
// Waits `seconds` on the host's clock (real in a window, virtual headless).
void Delay(double seconds);

// ---- Error trap and the end ------------------------------------------

// Aims the trap at `target`, which it keeps a copy of.
void SetErrorTrap(TrapTarget target);
// The error being handled, or kNone.
ErrorNumber CurrentErrorNumber();
// While handling: carry out the failed statement again from its beginning.
[[noreturn]] void RetryStatement();
// While handling: abandon everything in progress and continue at `point`.
[[noreturn]] void ResumeAt(ResumePoint point);
// Ends the program with status 0; a display left in another mode or size
// than the starting one is first set back to it, which clears it.
[[noreturn]] void EndProgram();
// Ends the program as fatal with the error being handled (status 1).
[[noreturn]] void FailWithCurrentError();

}  // namespace ega

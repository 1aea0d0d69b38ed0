// The console's statements (except drawing, in graphics.cpp), and the
// machinery that binds one console to a host and runs a program on it.
#include "console/console.h"

#include "console/console_state.h"
#include "console/print_using.h"
#include "console/statement.h"

namespace ega {
namespace {

// Null until a ScopedConsole binds one. CurrentConsole dereferences it without a check, so every
// statement needs a live binding.
Console* g_console = nullptr;

bool InGraphicsMode(const Console& c) { return c.mode() == ScreenMode::kGraphics; }

void RequireEga(const Console& c) { Require(c.options().ega_present); }

// A different mode or size: a cleared screen, the cursor at the top left,
// the default palette.
void Reinitialise(Console& c, ScreenMode mode, int rows) {
  // The screen takes its attribute from c.colors, so a caller that changes the colours has to do
  // so before calling this.
  c.palette.Reset();
  c.screen.Reinitialise(mode, rows, c.colors.TextAttribute());
}

void PrintItems(std::initializer_list<std::string_view> items, Ending ending) {
  Console& c = CurrentConsole();
  for (std::string_view item : items) c.screen.PrintItem(item, c.print_colors());
  if (ending == Ending::kLineEnd) c.screen.LineEnd(c.print_colors());
}

void PrintItemsToPrinter(std::initializer_list<std::string_view> items, Ending ending) {
  Console& c = CurrentConsole();
  PrinterPort& port = c.host().Printer();
  for (std::string_view item : items) c.printer.SendItem(port, item);
  if (ending == Ending::kLineEnd) c.printer.SendLineEnd(port);
}

// The background as the current mode takes it: `Kind` is an attribute in
// the text mode and a colour number in the graphics mode. The other kind
// raises error 5.
template <class Kind>
std::optional<Kind> BackgroundAs(const std::optional<Background>& background) {
  // An omitted background stays omitted, so the caller leaves the current setting alone instead of
  // raising an error.
  if (!background) return std::nullopt;
  const Kind* kind = std::get_if<Kind>(&*background);
  Require(kind != nullptr);
  return *kind;
}

// Formats the whole text before the caller sends any of it, so a format that fails raises its
// error with nothing printed.
std::string FormatOrRaise(std::string_view format, std::initializer_list<UsingItem> items) {
  std::optional<std::string> text = FormatUsing(format, items);
  Require(text.has_value());
  return *std::move(text);
}

}  // namespace

// ---- The console and its binding --------------------------------------

Console::Console(Host& host, ConsoleOptions options) : host_(host), options_(options) {}

// In graphics mode the second value is attribute 0, whose colour comes from palette entry 0. In
// text mode one byte serves as both: foreground 20 on background 1 gives 16 + 4 + 128 = 148.
PrintColors Console::print_colors() const {
  if (mode() == ScreenMode::kGraphics) return PrintColors{colors.foreground.bits(), 0};
  const AttributeByte attribute = colors.TextAttribute();
  return PrintColors{attribute, attribute};
}

Console& CurrentConsole() { return *g_console; }

// Remembers the binding it replaces, so scopes can nest as long as they end in reverse order.
ScopedConsole::ScopedConsole(Host& host, ConsoleOptions options)
    : console_(std::make_unique<Console>(host, options)), previous_(g_console) {
  g_console = console_.get();
}

// This body runs before console_ is destroyed, so the global pointer has moved off the console by
// the time it goes away.
ScopedConsole::~ScopedConsole() { g_console = previous_; }

// A program ends by returning, which leaves status 0, or by one of the three exceptions caught
// here. Any other exception passes through and skips the printer close and the host's notice.
ProgramResult RunConsoleProgram(Host& host, ConsoleOptions options, void (*program)()) {
  ScopedConsole scoped(host, options);
  ProgramResult result;
  try {
    program();
  } catch (const ProgramExit& exit) {
    result.status = exit.status;
  } catch (const FatalConsoleError& fatal) {
    result.status = 1;
    result.fatal_message = ErrorMessage(fatal.number());
  } catch (const ResumeRequest&) {
    result.status = 1;
    result.fatal_message = "No place to resume at";
  }
  host.Printer().Close();
  // The scope is still open here, so the host can read the final state of the console.
  host.ProgramEnded(result.status, scoped.console());
  return result;
}

namespace detail {

// Returns normally only when the handler asked for a retry. Program exits and resume requests
// thrown by the handler pass straight through to callers further out.
void TakeError(Console& console, ErrorNumber number) {
  if (!console.trap.CanTake()) throw FatalConsoleError(number);
  // The handler may aim the trap elsewhere while it runs.
  void (*handler)() = console.trap.target()->handler;
  // Entering comes before the handler runs, because CurrentErrorNumber, RetryStatement and
  // ResumeAt all read the trap's handling state.
  console.trap.Enter(number);
  try {
    handler();
  } catch (const RetryRequest&) {
    // RetryStatement has already left the handling state before it threw, so nothing remains to be
    // undone here.
    return;
  }
  // A handler that neither retries, resumes nor ends leaves the error unhandled.
  throw FatalConsoleError(number);
}

}  // namespace detail

// ---- Colours and palette ----------------------------------------------

void SetColors(std::optional<Attribute> foreground, std::optional<Background> background,
               std::optional<Attribute> border) {
  // In both modes every check comes before the first assignment, so a refused call changes no
  // colour and can be retried from its beginning.
  RunStatement([&] {
    Console& c = CurrentConsole();
    if (InGraphicsMode(c)) {
      const std::optional<ColorNumber> color = BackgroundAs<ColorNumber>(background);
      if (foreground) RequireRange(foreground->value, 0, 15);
      if (color) RequireRange(color->value, 0, kColorCount - 1);
      Require(!border.has_value());
      if (foreground) c.colors.foreground = *foreground;
      if (color) c.palette.Set(Attribute{0}, *color);
    } else {
      const std::optional<Attribute> attribute = BackgroundAs<Attribute>(background);
      if (foreground) RequireRange(foreground->value, 0, 31);
      if (attribute) RequireRange(attribute->value, 0, 15);
      if (border) RequireRange(border->value, 0, 15);
      if (foreground) c.colors.foreground = *foreground;
      if (attribute) c.colors.background = *attribute;
    }
  });
}

void SetPaletteEntry(Attribute attribute, ColorNumber color) {
  RunStatement([&] {
    Console& c = CurrentConsole();
    RequireEga(c);
    RequireRange(attribute.value, 0, kAttributeCount - 1);
    // The lower bound is -1, the value of kUnchangedColor. It passes the check, then skips Set, so
    // the palette revision does not move either.
    RequireRange(color.value, kUnchangedColor.value, kColorCount - 1);
    if (color != kUnchangedColor) c.palette.Set(attribute, color);
  });
}

void ResetPalette() {
  RunStatement([&] {
    Console& c = CurrentConsole();
    RequireEga(c);
    c.palette.Reset();
  });
}

// ---- Text screen ------------------------------------------------------

void SetScreenMode(int mode) {
  RunStatement([&] {
    Console& c = CurrentConsole();
    Require(mode == 0 || mode == 9);
    const ScreenMode wanted = static_cast<ScreenMode>(mode);
    if (wanted == ScreenMode::kGraphics) RequireEga(c);
    // Leaves before anything is touched, so asking for the current mode keeps the picture, colours
    // and palette.
    if (wanted == c.mode()) return;
    // Must precede Reinitialise, which clears with the attribute made from these colours. The row
    // count carries over to the new mode.
    c.colors = wanted == ScreenMode::kGraphics ? kGraphicsModeColors : kTextModeColors;
    if (wanted == ScreenMode::kGraphics) c.graphics.Reset();
    Reinitialise(c, wanted, c.rows());
  });
}

void SetTextSize(int columns, int rows) {
  RunStatement([&] {
    Console& c = CurrentConsole();
    Require(columns == kColumns && (rows == 25 || rows == 43));
    // A real size change keeps the mode and the current colours but resets the palette, through
    // Reinitialise.
    if (rows == c.rows()) return;
    Reinitialise(c, c.mode(), rows);
  });
}

void Locate(Opt row, Opt column, Opt cursor_visible, Opt start_line, Opt stop_line) {
  RunStatement([&] {
    Console& c = CurrentConsole();
    TextScreen& screen = c.screen;
    // All five arguments are checked before the cursor moves, so one bad value leaves position and
    // shape as they were.
    if (row) RequireRange(*row, 1, screen.rows());
    if (column) RequireRange(*column, 1, kColumns);
    if (cursor_visible) RequireRange(*cursor_visible, 0, 1);
    if (start_line) RequireRange(*start_line, 0, 31);
    if (stop_line) RequireRange(*stop_line, 0, 31);
    if (row || column) {
      // A move cancels a pending wrap, even when the column is kept.
      const int kept_column = screen.pending_wrap() ? kColumns : screen.cursor_column();
      // With a wrap pending, giving row 5 alone moves to row 5 at the last column.
      screen.MoveCursor(row.value_or(screen.cursor_row()), column.value_or(kept_column));
    }
    // In graphics mode the visibility and shape arguments are still range-checked above, but have
    // no effect.
    if (c.mode() == ScreenMode::kText) {
      if (cursor_visible) screen.SetCursorVisible(*cursor_visible == 1);
      if (start_line) screen.SetCursorShape({*start_line, stop_line.value_or(*start_line)});
      else if (stop_line) screen.SetCursorShape({screen.cursor_shape().start_line, *stop_line});
    }
  });
}

void ClearScreen() {
  RunStatement([&] {
    Console& c = CurrentConsole();
    c.screen.Clear(c.print_colors());
  });
}

void PrintText(std::string_view text, Ending ending) { PrintText({text}, ending); }

void PrintText(std::initializer_list<std::string_view> items, Ending ending) {
  RunStatement([&] { PrintItems(items, ending); });
}

void PrintText(ToPrinter, std::string_view text, Ending ending) { PrintText(kPrinter, {text}, ending); }

void PrintText(ToPrinter, std::initializer_list<std::string_view> items, Ending ending) {
  RunStatement([&] { PrintItemsToPrinter(items, ending); });
}

void PrintUsing(std::string_view format, std::initializer_list<UsingItem> items, Ending ending) {
  RunStatement([&] {
    Console& c = CurrentConsole();
    const std::string text = FormatOrRaise(format, items);
    c.screen.PrintChars(text, c.print_colors());
    if (ending == Ending::kLineEnd) c.screen.LineEnd(c.print_colors());
  });
}

void PrintUsing(ToPrinter, std::string_view format, std::initializer_list<UsingItem> items, Ending ending) {
  RunStatement([&] {
    Console& c = CurrentConsole();
    const std::string text = FormatOrRaise(format, items);
    PrinterPort& port = c.host().Printer();
    c.printer.SendChars(port, text);
    if (ending == Ending::kLineEnd) c.printer.SendLineEnd(port);
  });
}

// ---- Keyboard, tones, time ---------------------------------------------

KeyString PollKey() {
  return RunStatement([&] {
    Console& c = CurrentConsole();
    Host& host = c.host();
    // Events are polled before the pop, so a key the host adds to the buffer now can be returned
    // by this same call.
    host.PollEvents(c, c.keys);
    host.Printer().Idle(host.NowSeconds());
    return c.keys.Pop();
  });
}

void Sound(int frequency_hz, double ticks) {
  RunStatement([&] {
    Console& c = CurrentConsole();
    // Written as "at least zero" tests, so a tick count that is not a number is refused too.
    Require(ticks >= 0.0 && frequency_hz >= 0 && frequency_hz <= 32767);
    Host& host = c.host();
    const Tone tone{frequency_hz, ticks};
    // Finished tones are dropped first; otherwise they would still count towards a full queue and
    // cause a needless wait.
    c.tones.Expire(host.NowSeconds());
    if (c.tones.full()) {
      host.WaitUntil(c.tones.first_end(), c, c.keys);
      // The wait only lets time pass. This second call removes the tone that has ended and makes
      // room for the new one.
      c.tones.Expire(host.NowSeconds());
    }
    // Reads the clock again, since a wait above may have moved it on.
    c.tones.Add(host.NowSeconds(), tone.DurationSeconds());
    host.PlayTone(tone);
  });
}

void Delay(double seconds) {
  RunStatement([&] {
    Console& c = CurrentConsole();
    Require(seconds >= 0.0);
    Host& host = c.host();
    // The key buffer goes along so that the host can take in keys during the wait.
    host.WaitUntil(host.NowSeconds() + seconds, c, c.keys);
  });
}

// ---- Error trap and the end ------------------------------------------

void SetErrorTrap(TrapTarget target) { CurrentConsole().trap.Arm(target); }

ErrorNumber CurrentErrorNumber() { return CurrentConsole().trap.error(); }

namespace {

// Retrying or resuming is only possible while an error is being handled.
void RequireHandling() {
  // Run as a statement of its own, so that calling outside a handler raises an error through the
  // trap like any other failure.
  RunStatement([&] {
    if (!CurrentConsole().trap.handling()) Raise(ErrorNumber::kResumeWithoutError);
  });
}

}  // namespace

void RetryStatement() {
  RequireHandling();
  // Leaves the handling state before throwing, so the repeated statement starts outside it and
  // TakeError only has to return.
  CurrentConsole().trap.Leave();
  throw RetryRequest{};
}

void ResumeAt(ResumePoint point) {
  RequireHandling();
  CurrentConsole().trap.Leave();
  // TakeError does not catch this, so it unwinds past the failed statement. If nothing in the
  // program takes it, RunConsoleProgram reports a fatal end with status 1.
  throw ResumeRequest{point};
}

void EndProgram() {
  Console& c = CurrentConsole();
  // A program still in its starting mode and size keeps its last picture; otherwise the colours
  // are set first because the clear uses them.
  if (c.mode() != c.starting_mode || c.rows() != c.starting_rows) {
    c.colors = c.starting_mode == ScreenMode::kGraphics ? kGraphicsModeColors : kTextModeColors;
    Reinitialise(c, c.starting_mode, c.starting_rows);
  }
  // Unwinds to RunConsoleProgram, so destructors run and the printer is closed before the host
  // hears of the end.
  throw ProgramExit{0};
}

// Skips the trap: RunConsoleProgram turns the number into the error's message and status 1.
void FailWithCurrentError() { throw FatalConsoleError(CurrentConsole().trap.error()); }

}  // namespace ega

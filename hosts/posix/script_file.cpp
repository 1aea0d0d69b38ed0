#include "hosts/posix/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "hosts/script/quoted.h"

namespace ega {
namespace {

// Room for a whole line and more, so that the buffer is refilled seldom.
constexpr std::size_t kBufferBytes = 4 * kMaxScriptLineBytes;
// How much of a long text line becomes the keys of one command.
constexpr std::size_t kTextPieceBytes = 4096;
// How many commands are read between two looks at `stop`.
constexpr std::int64_t kCommandsBetweenStopChecks = 4096;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string CannotRead(const std::string& path, const std::string& reason) {
  return Shown(path) + ": cannot read the script: " + reason;
}

// Only a regular file is read as a script; for a file of another kind this
// fails, saying why.
Expected<void> RegularFileOnly(mode_t mode) {
  if (S_ISREG(mode)) return Done();
  if (S_ISDIR(mode)) return Failure{std::strerror(EISDIR)};
  const char* kind = S_ISFIFO(mode) ? "a FIFO" : S_ISSOCK(mode) ? "a socket" : "a device";
  return Failure{std::string("it is ") + kind + ", not a regular file"};
}

}  // namespace

Expected<std::unique_ptr<ScriptFile>> ScriptFile::Open(const std::string& path, const std::function<bool()>& stop) {
  // Without blocking: a FIFO with no writer would wait for one for ever.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Failure{CannotRead(path, std::strerror(errno))};
  std::unique_ptr<ScriptFile> file(new ScriptFile(fd, path));
  struct stat status {};
  if (fstat(fd, &status) != 0) return Failure{CannotRead(path, std::strerror(errno))};
  if (const Expected<void> regular = RegularFileOnly(status.st_mode); !regular) {
    return Failure{CannotRead(path, regular.message())};
  }
  file->SizeBuffer(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)));
  // The reading through is where a bad line is found, before the run.
  try {
    file->ReadThrough(stop);
  } catch (const ScriptError& error) {
    return Failure{error.what()};
  }
  file->Rewind();
  return file;
}

void ScriptFile::ReadThrough(const std::function<bool()>& stop) {
  for (std::int64_t read = 1; std::optional<ScriptCommand> command = Next(); ++read) {
    if (command->kind == ScriptCommand::Kind::kPrinter && first_printer_line_ == 0) first_printer_line_ = command->line;
    if (stop && read % kCommandsBetweenStopChecks == 0 && stop()) break;
  }
}

ScriptFile::ScriptFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

// A script shorter than the buffer is read whole into one just big enough
// for it and the read that finds its end: a short script then costs no
// more than its own size, which the allocator hands out from the heap,
// not from a mapping of its own.
void ScriptFile::SizeBuffer(std::size_t file_bytes) {
  capacity_ = file_bytes < kBufferBytes ? file_bytes + 1 : kBufferBytes;
  buffer_.reset(new char[capacity_]);
}

// A script that grew since it was opened fills the small buffer: the full
// one takes over, its bytes kept.
void ScriptFile::GrowBuffer() {
  std::unique_ptr<char[]> grown(new char[kBufferBytes]);
  std::memcpy(grown.get(), buffer_.get() + begin_, end_ - begin_);
  end_ -= begin_;
  buffer_offset_ += static_cast<off_t>(begin_);
  begin_ = 0;
  buffer_ = std::move(grown);
  capacity_ = kBufferBytes;
}

ScriptFile::~ScriptFile() { close(fd_); }

void ScriptFile::Rewind() {
  SeekTo(0);
  next_line_ = 1;
  text_.reset();
}

void ScriptFile::SeekTo(off_t offset) {
  buffer_offset_ = offset;
  begin_ = end_ = 0;
  at_end_ = false;
}

std::string_view ScriptFile::Fill(std::size_t want) {
  if (end_ - begin_ < want && !at_end_) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    buffer_offset_ += static_cast<off_t>(begin_);
    end_ -= begin_;
    begin_ = 0;
    while (end_ < want && !at_end_) {
      if (end_ == capacity_) GrowBuffer();
      const ssize_t got = pread(fd_, buffer_.get() + end_, capacity_ - end_, buffer_offset_ + static_cast<off_t>(end_));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw ScriptError(CannotRead(path_, std::strerror(errno)));
      if (got == 0) at_end_ = true;
      end_ += static_cast<std::size_t>(got);
    }
  }
  return std::string_view(buffer_.get() + begin_, end_ - begin_);
}

std::optional<ScriptCommand> ScriptFile::Next() {
  for (;;) {
    if (text_) {
      if (std::optional<ScriptCommand> piece = NextTextPiece()) return piece;
      continue;
    }
    const std::string_view available = Fill(kMaxScriptLineBytes + 1);
    if (available.empty()) return std::nullopt;
    const std::int64_t line = next_line_++;
    const std::size_t end = available.substr(0, kMaxScriptLineBytes + 1).find('\n');
    if (end == std::string_view::npos && (!at_end_ || available.size() > kMaxScriptLineBytes)) {
      StartLongLine(available.substr(0, kMaxScriptLineBytes), line);
      continue;
    }
    const std::size_t length = end == std::string_view::npos ? available.size() : end;
    std::optional<ScriptCommand> command = ParseScriptLine(available.substr(0, length), path_, line);
    Consume(end == std::string_view::npos ? length : length + 1);
    if (command) return command;
  }
}

void ScriptFile::StartLongLine(std::string_view start, std::int64_t line) {
  const std::size_t first = std::min(start.find_first_not_of(" \t\r"), start.size());
  const std::string_view rest = start.substr(first);
  if (rest.starts_with('#')) return SkipRestOfLine();
  if (rest.size() > 4 && rest.starts_with("text") && (rest[4] == ' ' || rest[4] == '\t')) {
    const std::size_t quote = rest.find_first_not_of(" \t", 4);
    if (quote != std::string_view::npos && rest[quote] == '"') {
      return StartLongText(Offset() + static_cast<off_t>(first + quote + 1), line);
    }
  }
  Fail(line, "the line is longer than " + std::to_string(kMaxScriptLineBytes) +
                 " bytes, which only text lines and comments may be");
}

void ScriptFile::SkipRestOfLine() {
  for (std::string_view available = Fill(1); !available.empty(); available = Fill(1)) {
    const std::size_t end = available.find('\n');
    if (end != std::string_view::npos) return Consume(end + 1);
    Consume(available.size());
  }
}

// The closing quote is the last character of the line but blanks, as for a
// short text line.
void ScriptFile::StartLongText(off_t body, std::int64_t line) {
  SeekTo(body);
  off_t last = -1;
  char last_char = 0;
  for (std::string_view available = Fill(1); !available.empty(); available = Fill(1)) {
    const std::size_t end = std::min(available.find('\n'), available.size());
    for (std::size_t i = 0; i < end; ++i) {
      if (IsBlank(available[i])) continue;
      last = Offset() + static_cast<off_t>(i);
      last_char = available[i];
    }
    Consume(end);
    if (end < available.size()) {
      Consume(1);
      break;
    }
  }
  if (last < body || last_char != '"') Fail(line, "text needs a quoted string");
  text_ = LongText{.line = line, .next = body, .end = last, .resume = Offset(), .decoder = {}};
  SeekTo(body);
}

std::optional<ScriptCommand> ScriptFile::NextTextPiece() {
  LongText& text = *text_;
  ScriptCommand command;
  command.kind = ScriptCommand::Kind::kKeys;
  command.line = text.line;
  TextKeys::Fault fault = TextKeys::Fault::kNone;
  if (text.next >= text.end) {
    fault = text.decoder.Finish(command.keys);
    SeekTo(text.resume);
    text_.reset();
  } else {
    const std::size_t want = std::min<std::size_t>(kTextPieceBytes, static_cast<std::size_t>(text.end - text.next));
    const std::string_view piece = Fill(want).substr(0, want);
    if (piece.size() < want) Fail(text.line, "the script changed while it played");
    fault = text.decoder.Add(piece, command.keys);
    Consume(want);
    text.next += static_cast<off_t>(want);
  }
  if (fault != TextKeys::Fault::kNone) Fail(command.line, TextKeys::Message(fault));
  if (command.keys.empty()) return std::nullopt;
  return command;
}

void ScriptFile::Fail(std::int64_t line, const std::string& message) const { FailScriptLine(path_, line, message); }

}  // namespace ega

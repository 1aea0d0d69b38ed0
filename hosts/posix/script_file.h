// A script read from its file as it plays, a buffer at a time, so that a
// script of any length costs no more memory than a short one. A text line
// longer than kMaxScriptLineBytes is played a piece at a time too: its end
// is found first, then its characters are read and turned into keys piece
// by piece.
//
// The file is read through once when it is opened, so that a bad line is
// reported before the run starts, and then again as the program plays it.
// It must therefore be a regular file. Should it change in between, a bad
// line found while it plays ends the run then.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/expected.h"
#include "hosts/script/script_source.h"
#include "hosts/script/text_keys.h"

namespace ega {

class ScriptFile : public ScriptSource {
 public:
  // Opens the script at `path` and reads it through. It fails with the
  // reason when the file cannot be read or a line is bad. `stop` is asked
  // now and then while it reads: true cuts the reading short, for a run that
  // is ending anyway.
  static Expected<std::unique_ptr<ScriptFile>> Open(const std::string& path,
                                                    const std::function<bool()>& stop = {});
  ~ScriptFile() override;
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;

  std::optional<ScriptCommand> Next() override;

  // The line of the first printer command, found when the file was opened;
  // 0 when there is none.
  std::int64_t first_printer_line() const { return first_printer_line_; }

 private:
  // A text line too long to hold: where its characters are, and where the
  // next line starts.
  struct LongText {
    std::int64_t line = 0;
    off_t next = 0;    // the next character byte to decode
    off_t end = 0;     // the closing quote
    off_t resume = 0;  // the start of the next line
    TextKeys decoder;
  };

  ScriptFile(int fd, std::string path);
  // Makes the buffer for a file of `file_bytes`.
  void SizeBuffer(std::size_t file_bytes);
  void GrowBuffer();
  // Reads every command once, noting the first printer line, unless `stop`
  // says to stop. Throws ScriptError for a line it cannot read.
  void ReadThrough(const std::function<bool()>& stop);
  void Rewind();
  // The unread bytes of the buffer, at least `want` of them unless the file
  // ends first.
  std::string_view Fill(std::size_t want);
  void Consume(std::size_t bytes) { begin_ += bytes; }
  off_t Offset() const { return buffer_offset_ + static_cast<off_t>(begin_); }
  void SeekTo(off_t offset);
  // A line longer than a line may be, of which `start` is the beginning.
  void StartLongLine(std::string_view start, std::int64_t line);
  void SkipRestOfLine();
  // Finds the end of the text line whose characters start at `body`.
  void StartLongText(off_t body, std::int64_t line);
  // The keys of the next piece of a long text line; nothing when the piece
  // gave none.
  std::optional<ScriptCommand> NextTextPiece();
  [[noreturn]] void Fail(std::int64_t line, const std::string& message) const;

  int fd_;
  std::string path_;
  // Uninitialised, so that only the pages a read fills are ever touched.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;  // the unread bytes are buffer_[begin_, end_)
  std::size_t end_ = 0;
  off_t buffer_offset_ = 0;  // where in the file buffer_[0] is
  bool at_end_ = false;      // the file has no bytes after end_
  std::int64_t next_line_ = 1;
  std::optional<LongText> text_;
  std::int64_t first_printer_line_ = 0;
};

}  // namespace ega

// A script read from its file as it plays: the same commands as the same
// text read whole, text lines longer than a line may be played a piece at a
// time, and the reason a file cannot be read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "hosts/posix/script_file.h"
#include "tests/temp_files.h"

namespace ega {
namespace {

using testing::TempDir;
using testing::WriteFile;

// What a command amounts to when played, key by key.
struct Played {
  ScriptCommand::Kind kind;
  std::int64_t line;
  std::string keys;  // every key's bytes, repeats written out
  std::int64_t count;
  std::string path;
  bool operator==(const Played&) const = default;
};

// Consecutive key commands of one line are one run of keys, however the
// source cuts them.
std::vector<Played> Play(ScriptSource& source) {
  std::vector<Played> played;
  while (std::optional<ScriptCommand> command = source.Next()) {
    std::string keys;
    for (std::int64_t round = 0; round < command->repeat; ++round) {
      for (const KeyString& key : command->keys) keys += key.bytes();
    }
    const bool joins = command->kind == ScriptCommand::Kind::kKeys && !played.empty() &&
                       played.back().kind == ScriptCommand::Kind::kKeys && played.back().line == command->line;
    if (joins) {
      played.back().keys += keys;
    } else {
      played.push_back({command->kind, command->line, keys, command->count, command->path});
    }
  }
  return played;
}

std::vector<Played> PlayText(const std::string& text) {
  CommandList list(ParseScript(text, "s"));
  return Play(list);
}

// A text line of `characters` repeated to past a line's limit, so that its
// pieces cut characters and escapes at every place.
std::string LongText(const std::string& characters) {
  std::string body;
  while (body.size() <= kMaxScriptLineBytes + 8192) body += characters;
  return "  text  \"" + body + "\"  \r";
}

TEST(ScriptFile, PlaysWhatTheSameTextReadWholeGives) {
  const std::string long_comment = "# " + std::string(3 * kMaxScriptLineBytes, 'c');
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"every kind of line", "key F1 x3\n\n# note\ntext \"a\\\"b\\\\c\\d\"\ncode 65\nscan 59\nwait 2\nsnap a.png\n"
                             "dump b.json\nprinter paper-out after 4\nkey Esc"},
      {"no line end at the end", "key x\nkey y"},
      {"line ends of CR LF", "key x\r\ntext \"ab\"\r\nkey y\r\n"},
      {"a long text line of three-byte characters", "key a\n" + LongText("\xe2\x96\x88\xe2\x94\x80z") + "\nkey b\n"},
      {"a long text line of escapes", "key a\n" + LongText("\\\"\\\\\\q") + "\nkey b\n"},
      {"a long text line at the end, no line end", "key a\n" + LongText("xy\xc3\xa9")},
      {"a long comment", "key a\n" + long_comment + "\nkey b\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "s", c.text);
    const Expected<std::unique_ptr<ScriptFile>> file = ScriptFile::Open((dir / "s").string());
    ASSERT_TRUE(file.ok()) << file.message();
    const std::vector<Played> played = Play(**file);
    const std::vector<Played> whole = PlayText(c.text);
    ASSERT_EQ(played.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_TRUE(played[i] == whole[i]) << "command " << i;
  }
}

// A short script is read into a buffer of its own size; lines added after
// it was opened, a long text line among them, are still played whole.
TEST(ScriptFile, PlaysLinesAddedAfterItWasOpened) {
  TempDir dir;
  WriteFile(dir / "s", "key a\n");
  const Expected<std::unique_ptr<ScriptFile>> file = ScriptFile::Open((dir / "s").string());
  ASSERT_TRUE(file.ok()) << file.message();
  const std::string grown = "key a\nkey b\n" + LongText("xy") + "\nkey c\n";
  WriteFile(dir / "s", grown);
  const std::vector<Played> played = Play(**file);
  const std::vector<Played> whole = PlayText(grown);
  ASSERT_EQ(played.size(), whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_TRUE(played[i] == whole[i]) << "command " << i;
}

TEST(ScriptFile, FindsABadLineBeforeTheRunAndNamesItsLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;  // after "PATH:"
  };
  const Case cases[] = {
      {"a bad line after many good ones", std::string("key a\n").append(3000, '\n') + "jump\n",
       "3002: unknown command \"jump\""},
      {"a long line of another command", "key a\nkey " + std::string(kMaxScriptLineBytes, 'k') + "\n",
       "2: the line is longer than 65536 bytes, which only text lines and comments may be"},
      {"a long text line without its closing quote", LongText("ab") + "x\nkey a\n", "1: text needs a quoted string"},
      {"a long text line of bad UTF-8 at its end", LongText("ab").insert(kMaxScriptLineBytes + 40, "\xc3"),
       "1: text is not valid UTF-8"},
      {"a long text line with a character CP437 lacks", "\n" + LongText("ab\xe2\x82\xac"),
       "2: text holds a character that code page 437 does not have"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = (dir / "s").string();
    WriteFile(path, c.text);
    const Expected<std::unique_ptr<ScriptFile>> file = ScriptFile::Open(path);
    ASSERT_FALSE(file.ok()) << "read";
    EXPECT_EQ(file.message().substr(0, path.size() + 1 + c.message.size()), path + ":" + c.message);
  }
}

TEST(ScriptFile, FindsTheFirstPrinterLine) {
  TempDir dir;
  WriteFile(dir / "s", "key a\n\nprinter fault\nprinter ready\n");
  EXPECT_EQ(ScriptFile::Open((dir / "s").string()).value()->first_printer_line(), 3);
  WriteFile(dir / "t", "key a\n");
  EXPECT_EQ(ScriptFile::Open((dir / "t").string()).value()->first_printer_line(), 0);
}

TEST(ScriptFile, SaysWhyAFileCannotBeRead) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  WriteFile(dir / "secret", "key a\n");
  ASSERT_EQ(chmod((dir / "secret").c_str(), 0), 0);
  struct Case {
    std::string path;
    std::string reason;  // empty: the case needs a user that permissions bind
  };
  const Case cases[] = {
      {(dir / "missing").string(), "No such file or directory"},
      {dir.path().string(), "Is a directory"},
      {(dir / "fifo").string(), "it is a FIFO, not a regular file"},
      {(dir / "secret").string(), geteuid() == 0 ? "" : "Permission denied"},
      {"/dev/null", "it is a device, not a regular file"},
  };
  for (const Case& c : cases) {
    if (c.reason.empty()) continue;
    const Expected<std::unique_ptr<ScriptFile>> file = ScriptFile::Open(c.path);
    ASSERT_FALSE(file.ok()) << c.path << ": read";
    EXPECT_EQ(file.message(), c.path + ": cannot read the script: " + c.reason);
  }
}

TEST(ScriptFile, AStopAskedForEndsTheReadingThrough) {
  TempDir dir;
  std::string text;
  for (int line = 0; line < 100000; ++line) text += "key a\n";
  WriteFile(dir / "s", text + "jump\n");
  int asked = 0;
  // The bad line at the end is never reached.
  const Expected<std::unique_ptr<ScriptFile>> file =
      ScriptFile::Open((dir / "s").string(), [&] { return ++asked == 2; });
  ASSERT_TRUE(file.ok()) << file.message();
  EXPECT_EQ(asked, 2);
  ASSERT_TRUE((*file)->Next().has_value());
}

}  // namespace
}  // namespace ega

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The line protocol between the program and its web helper: one message a
// line, a verb and its fields separated by tabs. A field may hold any bytes:
// a backslash, tab, line feed, carriage return or NUL in it is written as
// \\, \t, \n, \r or \0, so a line never breaks inside a field.
struct WebMessage {
  std::string verb;
  std::vector<std::string> fields;
  friend bool operator==(const WebMessage&, const WebMessage&) = default;
};

// The message as one line, ending with a line feed.
std::string EncodeWebMessage(const WebMessage& message);
// A line without its line feed; nothing when it is not a message (empty verb,
// an unknown escape, a backslash at the end).
std::optional<WebMessage> DecodeWebLine(std::string_view line);

// Cuts a byte stream into lines. A line longer than the limit breaks the
// stream for good: the other side is not speaking the protocol.
class WebLineReader {
 public:
  explicit WebLineReader(size_t maxLine = 8u << 20) : maxLine_(maxLine) {}
  void Feed(std::string_view bytes);
  // The next whole line (without its line feed), if one has arrived.
  std::optional<std::string> NextLine();
  bool Broken() const { return broken_; }

 private:
  std::string buffer_;
  size_t start_ = 0;  // where the unread part of buffer_ begins
  size_t maxLine_;
  bool broken_ = false;
};

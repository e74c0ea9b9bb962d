/*
 * Converts messages to and from single lines of text and cuts a byte stream into such lines. Tabs
 * separate the verb and its fields and a newline ends the message, so both are escaped inside the
 * text. WebLineReader collects bytes in whatever pieces they arrive; its lines, without the
 * newline, are what DecodeWebLine expects.
 */
#include "platform/web/WebLine.h"

namespace {

void AppendEscaped(std::string& out, std::string_view field) {
  for (char c : field) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
    }
  }
}

// The reverse of AppendEscaped, but strict: an unknown escape or a backslash at the very end
// rejects the field instead of guessing.
std::optional<std::string> Unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    if (++i == field.size()) return std::nullopt;
    switch (field[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case '0':
        out += '\0';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

}  // namespace

std::string EncodeWebMessage(const WebMessage& message) {
  std::string out;
  AppendEscaped(out, message.verb);
  for (const std::string& f : message.fields) {
    out += '\t';
    AppendEscaped(out, f);
  }
  out += '\n';
  return out;
}

std::optional<WebMessage> DecodeWebLine(std::string_view line) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t tab = line.find('\t', from);
    // The split comes before unescaping, so an escaped tab inside a field does not divide it. A
    // trailing tab counts: "complete" plus a tab gives the verb and one empty field.
    std::optional<std::string> part =
        Unescape(line.substr(from, tab == std::string_view::npos ? tab : tab - from));
    if (!part) return std::nullopt;
    parts.push_back(std::move(*part));
    if (tab == std::string_view::npos) break;
    from = tab + 1;
  }
  if (parts[0].empty()) return std::nullopt;
  WebMessage m;
  m.verb = std::move(parts[0]);
  m.fields.assign(std::make_move_iterator(parts.begin() + 1), std::make_move_iterator(parts.end()));
  return m;
}

// Drops used bytes only once they make up half the buffer, to avoid shifting it for each line:
// with 100 bytes held, that happens from start_ 50 on. Only the first line is measured here;
// NextLine measures the one after it.
void WebLineReader::Feed(std::string_view bytes) {
  if (broken_) return;
  if (start_ > 0 && start_ * 2 >= buffer_.size()) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
  const size_t newline = buffer_.find('\n', start_);
  const size_t pending = (newline == std::string::npos ? buffer_.size() : newline) - start_;
  if (pending > maxLine_) {
    // Nothing clears this flag, so a broken stream needs a new reader.
    broken_ = true;
    buffer_.clear();
    start_ = 0;
  }
}

// Gives nothing while the line is incomplete. A complete line is still returned when the one
// behind it breaks the stream, so callers should drain the lines before asking Broken.
std::optional<std::string> WebLineReader::NextLine() {
  if (broken_) return std::nullopt;
  const size_t newline = buffer_.find('\n', start_);
  if (newline == std::string::npos) return std::nullopt;
  std::string line = buffer_.substr(start_, newline - start_);
  start_ = newline + 1;
  // A later line that has grown past the limit breaks the stream too.
  const size_t next = buffer_.find('\n', start_);
  if ((next == std::string::npos ? buffer_.size() : next) - start_ > maxLine_) {
    broken_ = true;
    buffer_.clear();
    start_ = 0;
  }
  return line;
}

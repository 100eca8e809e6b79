/*
 * Turns the bytes read from the terminal into rows of the key decoder's table of cases.
 * KeyCodeLines passes each read to the decoder, at most LINE_BYTES bytes per line, and gathers
 * what the decoder delivers. A line ends when the decoder holds nothing unsettled, either after a
 * read or after quiet reported through elapse. end_line formats the row from helpers that walk the
 * delivered keys with for_each_key. run_key_codes drives this from the terminal until Ctrl+D.
 */
#include "zavcheck/key_codes.h"

#include <cstdint>
#include <string>

#include "common/exit_status.h"
#include "console/terminal.h"

namespace zavcheck {
namespace {

using console::KeyDecoder;

constexpr char CTRL_D = 4;

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Bytes as a C++ string literal, written as the table writes them.
std::string literal(std::string_view bytes) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string text = "\"";
  bool after_hex = false;  // a hex escape would take a hex digit after it as its own
  bool has_nul = false;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Closing and reopening the literal ends the escape there: bytes 1B 31 are written "\x1b" "1",
    // since "\x1b1" would read as one escape.
    if (after_hex && is_hex_digit(c)) text += "\" \"";
    after_hex = false;
    switch (c) {
      case '"': text += "\\\""; break;
      case '\\': text += "\\\\"; break;
      case '\r': text += "\\r"; break;
      case '\n': text += "\\n"; break;
      case '\t': text += "\\t"; break;
      case '\b': text += "\\b"; break;
      default:
        // Only printable ASCII stays as it is; any other byte, 0x7F and above included, becomes a
        // two-digit lowercase hex escape, such as \xe9 for 0xE9.
        if (byte >= 0x20 && byte < 0x7F) {
          text += c;
        } else {
          text += "\\x";
          text += HEX[byte >> 4];
          text += HEX[byte & 0xF];
          after_hex = true;
          has_nul = has_nul || byte == 0;
        }
    }
  }
  text += '"';
  if (has_nul) text += 's';  // a std::string: as a char pointer it would end at the NUL
  return text;
}

// Each of the delivered keys in turn: a character, or a 0 with the code after it.
template <typename Each>
void for_each_key(std::string_view delivered, Each each) {
  for (std::size_t i = 0; i < delivered.size(); ++i) {
    // A 0 is an extended key only when a byte follows it; a 0 at the very end is passed on as the
    // character 0. For 00 8D, each gets (true, 141) once.
    const bool extended = delivered[i] == 0 && i + 1 < delivered.size();
    each(extended, static_cast<std::uint8_t>(delivered[extended ? ++i : i]));
  }
}

// What the decoder delivered, as the table writes it: characters as literals,
// each key without a character as ext(code), joined by +.
std::string keys_expression(std::string_view delivered) {
  std::string text;
  std::string characters;
  const auto add = [&text](const std::string& part) {
    if (!text.empty()) text += " + ";
    text += part;
  };
  for_each_key(delivered, [&](bool extended, std::uint8_t value) {
    if (!extended) {
      characters += static_cast<char>(value);
      return;
    }
    // Each run of characters between extended keys becomes one literal: 61 00 48 62 gives "a" +
    // ext(72) + "b".
    if (!characters.empty()) add(literal(characters));
    characters.clear();
    add("ext(" + std::to_string(value) + ")");
  });
  // With nothing delivered the expression is "", so the row keeps its three fields.
  if (!characters.empty() || text.empty()) add(literal(characters));
  return text;
}

std::string character_name(std::uint8_t ch) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  switch (ch) {
    case 8: return "Backspace or Ctrl+H";
    case 9: return "Tab";
    case 13: return "Enter";
    case 27: return "Escape";
    case 32: return "Space";
    case KeyDecoder::NOT_LATIN1: return "Ctrl+Z or no Latin-1 character";
    default: break;
  }
  // Control codes use the caret form, so 1 gives Ctrl+A; from 127 on a byte is named by its code
  // point, so 233 gives U+00E9.
  if (ch < 32) return std::string("Ctrl+") + static_cast<char>('@' + ch);
  if (ch < 127) return std::string(1, static_cast<char>(ch));
  return std::string("U+00") + HEX[ch >> 4] + HEX[ch & 0xF];
}

// The decoder's names for what it delivered, for a reader who knows no codes.
std::string names(std::string_view delivered) {
  std::string text;
  for_each_key(delivered, [&text](bool extended, std::uint8_t value) {
    if (!text.empty()) text += ", ";
    const std::string name = extended ? KeyDecoder::extended_key_name(value) : character_name(value);
    text += name.empty() ? "code " + std::to_string(value) : name;
  });
  return text.empty() ? "nothing" : text;
}

}  // namespace

void KeyCodeLines::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    // The part is cut so that received_ never passes LINE_BYTES; a full line is ended, and the
    // rest of the read starts the next one.
    const std::string_view part = bytes.substr(0, LINE_BYTES - received_.size());
    bytes.remove_prefix(part.size());
    decoder_.feed(part);
    received_ += part;
    while (const auto ch = decoder_.next()) delivered_ += static_cast<char>(*ch);
    // When the decoder holds nothing unsettled, all the keys of this part share one line;
    // otherwise the line waits for more bytes or for elapse.
    if (!decoder_.wait() || received_.size() == LINE_BYTES) end_line();
  }
}

void KeyCodeLines::elapse(console::KeyDecoder::Duration quiet) {
  decoder_.elapse(quiet);
  while (const auto ch = decoder_.next()) delivered_ += static_cast<char>(*ch);
  // After quiet, a line ends only if it has something to show and the decoder has settled all it
  // held.
  if ((!received_.empty() || !delivered_.empty()) && !decoder_.wait()) end_line();
}

std::string KeyCodeLines::take_text() {
  std::string text;
  text.swap(text_);
  return text;
}

void KeyCodeLines::end_line() {
  text_ += "{\"\", " + literal(received_) + ", " + keys_expression(delivered_) + "},  // " + names(delivered_) + "\r\n";
  for_each_key(delivered_, [this](bool extended, std::uint8_t value) {
    // Only a plain character 4 ends the run; an extended key with code 4 does not.
    if (!extended && value == CTRL_D) ended_ = true;
  });
  received_.clear();
  delivered_.clear();
}

std::string key_codes_heading() {
  return "zavcheck --key-codes: what the program reads from each key. Ctrl+D ends.\r\n"
         "Each line is a row of the key decoder's table of cases: the key pressed (for\r\n"
         "you to write between the first quotes), the bytes received, what the decoder\r\n"
         "made of them, and after // its names for those.\r\n";
}

int run_key_codes(int in_fd, int out_fd) {
  console::Terminal terminal(in_fd, out_fd, console::Terminal::Use::LINES);
  terminal.write_lines(key_codes_heading());
  KeyCodeLines lines;
  while (!lines.ended()) {
    const auto start = terminal.now();
    // An empty read is passed to elapse as quiet lasting as long as the read took.
    const std::string bytes = terminal.read_bytes(lines.wait());
    if (bytes.empty()) {
      lines.elapse(terminal.now() - start);
    } else {
      lines.feed(bytes);
    }
    if (const std::string text = lines.take_text(); !text.empty()) terminal.write_lines(text);
  }
  terminal.give_back_for_good();
  return common::EXIT_DONE;
}

}  // namespace zavcheck

// Turns the bytes a terminal sends for key presses into the characters READKEY
// delivers, one at a time. No I/O: the caller feeds what it read and tells how
// long the input then stayed quiet, which is how a lone Escape is told from the
// start of a sequence.
//
// What comes out:
//   - a character key: its character; Backspace (127) and Ctrl+H give 8, Enter 13;
//   - a key without a character (cursor keys, Home, End, Page Up/Down, Insert,
//     Delete, F1-F12, Shift+Tab, with their Shift/Ctrl/Alt variants) and Alt with a
//     key: 0, then the IBM PC keyboard BIOS code of that combination;
//   - a character that UTF-8 sends as several bytes: its Latin-1 code, or
//     NOT_LATIN1 when it has none or the bytes are not valid UTF-8;
//   - LF, as keys typed before raw mode (under ICRNL) and tools that type lines
//     send Enter: 13, like CR; a CR LF pair is one Enter;
//   - a sequence that is not known: nothing at all. So are an old-style mouse
//     report (ESC [ M and three bytes) and the strings a terminal sends by
//     itself (OSC ESC ], DCS ESC P, APC ESC _, PM ESC ^, SOS ESC X, up to BEL
//     or ST), whole or across reads.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

namespace console {

class KeyDecoder {
 public:
  using Duration = std::chrono::steady_clock::duration;

  // How long the input must stay quiet before what the decoder holds is taken as
  // complete: a lone Escape is then the Escape key.
  static constexpr Duration ESCAPE_WAIT = std::chrono::milliseconds(50);

  // Delivered for a character beyond Latin-1 and for bytes that are not UTF-8:
  // ASCII's substitute character, which no prompt accepts.
  static constexpr std::uint8_t NOT_LATIN1 = 26;

  // A terminal's string whose end has not come within this many bytes is
  // given up: the keys typed after it are keys again. (So are they once the
  // input stays quiet for ESCAPE_WAIT, as for every unfinished sequence.)
  static constexpr std::size_t STRING_LIMIT = 4096;

  // Bytes as read from the terminal; the quiet time starts again after them
  // (not after a read that brought none).
  void feed(std::string_view bytes);

  // The input stayed quiet for `quiet` more since the last feed or elapse.
  void elapse(Duration quiet);

  // The next character for READKEY, if one is complete.
  std::optional<std::uint8_t> next();

  // How much longer the input may stay quiet before the decoder settles what it
  // holds; none when it holds nothing unsettled (wait for input without limit).
  std::optional<Duration> wait() const;

 private:
  enum class State { GROUND, ESCAPE, CSI, CSI_BRACKET, SS3, MOUSE, STRING, STRING_ESCAPE, UTF8 };

  void take(std::uint8_t byte);
  void take_ground(std::uint8_t byte);
  void take_escape(std::uint8_t byte);
  void take_sequence(std::uint8_t byte);
  void take_mouse();
  void take_string(std::uint8_t byte);
  void take_utf8(std::uint8_t byte);
  bool start_utf8(std::uint8_t lead);
  void settle();
  void take_parameter(std::uint8_t byte);
  std::uint32_t param(std::size_t i) const;
  void finish_sequence(std::uint8_t final_byte);
  void start_sequence(State state);
  void to_ground();
  void extended(std::uint8_t code);
  void alt_key(std::uint8_t byte);
  void character(std::uint8_t ch);

  State state_ = State::GROUND;
  bool alt_ = false;  // an Escape came before the sequence or character being read
  bool after_cr_ = false;  // the last byte was a CR typed as Enter: an LF now is its pair

  // The parameters of the escape sequence being read.
  static constexpr std::size_t MAX_PARAMS = 4;
  std::uint32_t params_[MAX_PARAMS] = {};
  std::size_t param_count_ = 0;
  std::size_t body_bytes_ = 0;  // bytes read after ESC [, ESC O, ESC [ M or a string's start
  std::uint8_t introducer_ = 0;  // the byte after ESC that started the string being read
  bool strange_ = false;  // a private marker or intermediate byte: not a key

  // The UTF-8 character being read.
  std::uint32_t code_point_ = 0;
  int continuations_left_ = 0;
  std::uint8_t next_min_ = 0x80;
  std::uint8_t next_max_ = 0xBF;

  Duration quiet_{};
  std::deque<std::uint8_t> out_;
};

}  // namespace console

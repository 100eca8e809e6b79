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
//   - a character that UTF-8 sends as several bytes: its Latin-1 code (œ, Œ and
//     Ÿ their Windows-1252 codes 0x9C, 0x8C and 0x9F; a C1 control none), or
//     NOT_LATIN1 when it has none or the bytes are not valid UTF-8;
//   - LF, as keys typed before raw mode (under ICRNL) and tools that type lines
//     send Enter: 13, like CR; a CR LF pair is one Enter;
//   - a sequence that is not known: nothing at all. So are a mouse report in
//     the old encodings (ESC [ M and three fields, each a byte, or in the UTF-8
//     mode 1005 a two-byte character for a field past 95), a sequence begun by
//     the 8-bit CSI (0x9B, or C2 9B in UTF-8: only a terminal switched to 8-bit
//     controls sends it), and the strings a terminal sends by itself (OSC
//     ESC ], DCS ESC P, APC ESC _, PM ESC ^, SOS ESC X, up to BEL or ST: ESC \,
//     or the 8-bit 0x9C, or C2 9C), of any length, whole or across reads. A
//     string whose end never comes is given up, like every unfinished
//     sequence, once the input stays quiet for ESCAPE_WAIT; it is never stored.
//     A reply to a mode query (ESC [ ? 2026 ; 2 $ y) goes up to its final byte:
//     `$` ends a sequence only in rxvt's form of a Shift+ key, with no private
//     marker and at most one parameter (ESC [ 2 $, Shift+Insert).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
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

  // The key whose code follows a 0, by name ("Ctrl+Up", "Alt+x"); empty for a
  // code that the decoder never delivers.
  static std::string extended_key_name(std::uint8_t code);

 private:
  enum class State { GROUND, ESCAPE, CSI, CSI_BRACKET, SS3, MOUSE, STRING, STRING_ESCAPE, UTF8 };

  void take(std::uint8_t byte);
  void take_ground(std::uint8_t byte);
  void take_escape(std::uint8_t byte);
  void take_sequence(std::uint8_t byte);
  void take_mouse(std::uint8_t byte);
  void end_mouse_field();
  void take_string(std::uint8_t byte);
  void take_utf8(std::uint8_t byte);
  bool start_utf8(std::uint8_t lead);
  void settle();
  void take_parameter(std::uint8_t byte);
  std::uint32_t param(std::size_t i) const;
  void finish_sequence(std::uint8_t final_byte);
  void start_sequence(State state);
  void start_eight_bit_csi();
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
  std::size_t body_bytes_ = 0;  // bytes read after ESC [ or ESC O, or a string's start; fields of ESC [ M
  bool mouse_lead_ = false;  // the first of a mouse field's two bytes came (mode 1005)
  std::uint8_t introducer_ = 0;  // the byte after ESC that started the string being read
  bool strange_ = false;  // a private marker, an intermediate byte or the 8-bit CSI: not a key

  // The UTF-8 character being read; in a string, only its continuations left
  // and its lead byte in code_point_.
  std::uint32_t code_point_ = 0;
  int continuations_left_ = 0;
  std::uint8_t next_min_ = 0x80;
  std::uint8_t next_max_ = 0xBF;

  Duration quiet_{};
  std::deque<std::uint8_t> out_;
};

}  // namespace console

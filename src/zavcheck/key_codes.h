// zavcheck --key-codes: what the key decoder makes of each key the terminal
// sends, for a user whose terminal sends something the program misreads. Each
// key gives one line, written as a row of the decoder's table of cases (the
// bytes received, then the characters READKEY delivers), so that a report is
// one more row of that table:
//
//   {"", "\x1b[1;5A", ext(141)},  // Ctrl+Up
//
// The first quotes are left for the key that was pressed; after the comment
// mark are the decoder's names for what it delivered. Ctrl+D, as the decoder
// delivers it, ends the run: never part of what a terminal sends by itself.
//
// The terminal is taken for lines (console::Terminal::Use::LINES): raw mode
// alone, the lines written on the shell's screen, where they stay to be copied
// once the run is over; on every way out the modes are given back as found.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/key_decoder.h"

namespace zavcheck {

// The lines, without I/O: fed the bytes of each read and told how long the
// input then stayed quiet, as the decoder is.
class KeyCodeLines {
 public:
  // A line holds at most this many bytes received: a longer run of bytes that
  // the decoder does not settle (a string whose end never comes, read without
  // a pause) goes on in the next line.
  static constexpr std::size_t LINE_BYTES = 16384;

  // The bytes of one read. A line is complete once the decoder holds none of
  // its bytes unsettled: the bytes of one key, or of all the keys of a read.
  void feed(std::string_view bytes);
  // The input stayed quiet for `quiet` more.
  void elapse(console::KeyDecoder::Duration quiet);
  // How long the input may stay quiet before the decoder settles what it holds.
  std::optional<console::KeyDecoder::Duration> wait() const { return decoder_.wait(); }

  // The lines completed since the last call, each ending in CR LF.
  std::string take_text();
  // Whether Ctrl+D has come: the lines of the run are then all taken or to take.
  bool ended() const { return ended_; }

 private:
  void end_line();

  console::KeyDecoder decoder_;
  std::string received_;   // the bytes of the line being gathered
  std::string delivered_;  // what the decoder delivered for them
  std::string text_;
  bool ended_ = false;
};

// What the run shows first: what the lines are, and the key that ends it.
std::string key_codes_heading();

// The run at the terminal of `in_fd` and `out_fd`; its exit status. Without a
// terminal on both it is refused on standard error, with status 2.
int run_key_codes(int in_fd, int out_fd);

}  // namespace zavcheck

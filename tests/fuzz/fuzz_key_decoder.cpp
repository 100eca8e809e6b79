// The key decoder over any bytes, read in any pieces, with any quiet times
// between the reads. The first choice the input gives (FuzzedDataProvider takes
// choices from the end, bytes to feed from the front) picks one of two ways:
//
//   - raw: the bytes as they come, cut into reads and quiet times that the input
//     chooses. Checked: every sequence ends in bounded time, a 0 always comes
//     with its code, and no byte turns into more than one character or key;
//   - keys: a stream made of keys whose characters are known (printable and
//     control characters, UTF-8 characters, the sequences of known and unknown
//     keys), read in pieces with the bytes of each key never further apart than
//     the Escape wait. The decoder must then deliver exactly the keys'
//     characters: no byte of a sequence ever arrives as a typed character.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/key_decoder.h"

namespace {

using console::KeyDecoder;
using Duration = KeyDecoder::Duration;
using namespace std::chrono_literals;
using namespace std::string_literals;

constexpr Duration WAIT = KeyDecoder::ESCAPE_WAIT;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "key decoder: %s\n", what);
    std::abort();
  }
}

Duration saturating_add(Duration a, Duration b) {
  return b > Duration::max() - a ? Duration::max() : a + b;
}

// The decoder, with the properties that hold for any input checked after every
// call, and everything it delivered.
class Watched {
 public:
  void feed(std::string_view bytes) {
    decoder_.feed(bytes);
    fed_ += bytes.size();
    if (!bytes.empty()) quiet_ = Duration::zero();
    collect();
  }

  void elapse(Duration quiet) {
    const std::optional<Duration> asked = decoder_.wait();
    decoder_.elapse(quiet);
    quiet_ = saturating_add(quiet_, quiet);
    collect();
    // Bounded time: quiet for the wait the decoder asked for, or for the Escape
    // wait since the last byte, settles whatever it held.
    if (asked && quiet >= *asked) check(!decoder_.wait(), "still holds bytes after the wait it asked for");
    if (quiet_ >= WAIT) check(!decoder_.wait(), "still holds bytes after the Escape wait");
  }

  std::optional<Duration> wait() const { return decoder_.wait(); }
  const std::string& delivered() const { return delivered_; }

 private:
  void collect() {
    while (const auto ch = decoder_.next()) {
      delivered_ += static_cast<char>(*ch);
      ++keys_;
      if (*ch == 0) {
        const auto code = decoder_.next();
        check(code.has_value(), "a 0 without its code");
        check(*code != 0, "a 0 whose code is another 0");
        delivered_ += static_cast<char>(*code);
      }
    }
    check(keys_ <= fed_, "more characters and keys than bytes fed");
    if (const auto w = decoder_.wait()) check(*w > Duration::zero() && *w <= WAIT, "a wait outside (0, ESCAPE_WAIT]");
  }

  KeyDecoder decoder_;
  std::size_t fed_ = 0;
  std::size_t keys_ = 0;        // a 0 and its code count once
  Duration quiet_{};            // since the last byte fed
  std::string delivered_;
};

// Quiet times inside the Escape wait, and at and beyond its end.
constexpr std::array<Duration, 6> SHORT{Duration::zero(), 1ns, 1ms, 25ms, 49ms, WAIT - 1ns};
constexpr std::array<Duration, 6> LONG{WAIT, WAIT + 1ns, 51ms, 1s, std::chrono::hours(24 * 365),
                                       Duration::max()};

template <std::size_t N>
Duration pick(FuzzedDataProvider& in, const std::array<Duration, N>& from) {
  return from[in.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

// Any quiet time, also just the wait the decoder asks for and a hair less.
Duration any_gap(FuzzedDataProvider& in, std::optional<Duration> asked) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return pick(in, SHORT);
    case 1: return pick(in, LONG);
    default: {
      const Duration w = asked.value_or(WAIT);
      return in.ConsumeBool() ? w : w - 1ns;
    }
  }
}

void raw(FuzzedDataProvider& in) {
  Watched d;
  while (in.remaining_bytes() > 0) {
    d.feed(in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 12)));
    for (int n = in.ConsumeIntegralInRange(0, 2); n > 0; --n) d.elapse(any_gap(in, d.wait()));
  }
  d.elapse(WAIT);
}

// ---- Streams of known keys ---------------------------------------------------

struct Key {
  std::string bytes;
  std::string delivers;
  // Complete only once the input stays quiet (a lone Escape, a cut-off
  // character): the bytes of the next key would otherwise join it.
  bool needs_quiet = false;
};

std::string ext(std::uint8_t code) { return "\0"s + static_cast<char>(code); }

const Key& sequence_key(FuzzedDataProvider& in) {
  static const Key KEYS[] = {
      {"\x1b[A", ext(72)},           {"\x1bOA", ext(72)},         {"\x1b[1;5A", ext(141)},
      {"\x1b[1;3C", ext(157)},       {"\x1bO5A", ext(141)},       {"\x1b[H", ext(71)},
      {"\x1b[1~", ext(71)},          {"\x1b[3~", ext(83)},        {"\x1b[5;5~", ext(132)},
      {"\x1bOP", ext(59)},           {"\x1b[15~", ext(63)},       {"\x1b[24;3~", ext(140)},
      {"\x1b[[A", ext(59)},          {"\x1b[25~", ext(84)},       {"\x1b[a", ext(72)},
      {"\x1bOa", ext(141)},          {"\x1b[2$", ext(82)},        {"\x1b[3^", ext(147)},
      {"\x1b[Z", ext(15)},           {"\x1b\x1b[A", ext(152)},    {"\x1bx", ext(45)},
      {"\x1b!", ext(120)},           {"\x1b\r", ext(28)},         {"\x1b\x7f", ext(14)},
      {"\x1bOM", "\r"},              {"\x1bOu", "5"},
      // Unknown sequences: nothing at all.
      {"\x1b[99~", ""},              {"\x1b[99999999999999999999~", ""},
      {"\x1b[?1;2c", ""},            {"\x1b[<0;10;5M", ""},       {"\x1b[200~", ""},
      {"\x1b[2 q", ""},              {"\x1bOZ", ""},              {"\x1b[[Z", ""},
      {"\x1b[1;5X", ""},             {"\x1b\x01", ""},            {"\x1b\xc3\xa9", ""},
      {"\x1b[?2026;2$y", ""},        {"\x1b[4;2$y", ""},          {"\x1b[23$", ext(135)},
      // The 8-bit CSI, as a byte and in UTF-8: swallowed whole.
      {"\x9b?1;2c", ""},             {"\xc2\x9b?2026;2$y", ""},   {"\x9b" "A", ""},
      // Enter as LF, and CR LF as one Enter.
      {"\r\n", "\r"},              {"\x1b\n", ext(28)},
      // Mouse reports and terminal strings: nothing at all.
      {"\x1b[M !!", ""},             {"\x1b[M\xff\x1b[", ""},
      {"\x1b[M \xc2\x84%", ""},       {"\x1b[M\xc2\x80\xd0\x88\xc3\xa8", ""},
      {"\x1b[M \xc3!", ""},
      {"\x1b]52;c;" + std::string(6000, 'Q') + "\x07", ""},
      {"\x1b]11;rgb:0000/0000/0000\x9c", ""},  {"\x1bP1$r0m\xc2\x9c", ""},
      {"\x1b]l\xe2\x80\x9cHi\xe2\x80\x9d\x1b\\", ""},
      {"\x1b]11;rgb:0000/0000/0000\x07", ""},  {"\x1b]11;rgb:ffff/ffff/ffff\x1b\\", ""},
      {"\x1bP>|xterm(388)\x1b\\", ""},     {"\x1bP1$r0;1m\x1b\\", ""},
      {"\x1b_Gi=31;OK\x1b\\", ""},         {"\x1b^note\x1b\\", ""},
      {"\x1bXnote\x07", ""},        {"\x1b]2;\r\n\xc3\xa9\x07", ""},
      {"\x1b]11;rg\x1b[A", ext(72)},
      // Cut short by what follows, which is a key of its own.
      {"\x1b[1;\r", "\r"},           {"\x1b[1;5\x1b[B", ext(80)}, {"\xe2\x82\x1b[A", "\x1a" + ext(72)},
      {"\xc3" "a", "\x1a" "a"},
      // Not UTF-8.
      {"\x80", "\x1a"},              {"\xff", "\x1a"},            {"\xc0\xaf", "\x1a\x1a"},
      {"\x9c", "\x1a"},
      {"\xed\xa0\x80", "\x1a\x1a\x1a"},
      // Complete once the input is quiet.
      {"\x1b", "\x1b", true},        {"\x1b[", ext(26), true},    {"\x1bO", ext(24), true},
      {"\x1b\x1b", ext(1), true},    {"\x1b[1;", "", true},       {"\xe2\x82", "\x1a", true},
      {"\xf0\x9f\x98", "\x1a", true}, {"\x1b\xc3", "", true},
      {"\x1b]", ext(27), true},      {"\x1bP", ext(25), true},   {"\x1b]11;rgb", "", true},
      {"\x1b]11;rgb\x1b", "", true}, {"\x1b[M !", "", true},
      {"\x1b[M !\xc3", "", true},    {"\x9b", "", true},           {"\x1b]l\xe2\x80", "", true},
  };
  return KEYS[in.ConsumeIntegralInRange<std::size_t>(0, std::size(KEYS) - 1)];
}

// A key that types one byte below 128 other than Escape.
Key ascii_key(std::uint8_t b) {
  if (b == 0) return {"\0"s, ext(3)};        // Ctrl+@
  if (b == 0x7F) return {"\x7f", "\b"};       // Backspace
  if (b == '\n') return {"\n", "\r"};        // Enter as LF
  return {std::string(1, static_cast<char>(b)), std::string(1, static_cast<char>(b))};
}

// The code of a character beyond ASCII: its Latin-1 code; œ, Œ and Ÿ at their
// Windows-1252 codes; 26 for a C1 control and beyond Latin-1.
char code_of(char32_t cp) {
  if (cp == 0x152) return '\x8c';
  if (cp == 0x153) return '\x9c';
  if (cp == 0x178) return '\x9f';
  return static_cast<char>(cp >= 0xA0 && cp < 0x100 ? cp : 26);
}

// A character beyond ASCII in UTF-8, and its code.
Key utf8_key(char32_t cp) {
  std::string bytes;
  if (cp < 0x800) {
    bytes += static_cast<char>(0xC0 | (cp >> 6));
  } else if (cp < 0x10000) {
    bytes += static_cast<char>(0xE0 | (cp >> 12));
    bytes += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (cp >> 18));
    bytes += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  }
  bytes += static_cast<char>(0x80 | (cp & 0x3F));
  return {bytes, std::string(1, code_of(cp))};
}

Key next_key(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: {
      const auto b = static_cast<std::uint8_t>(in.ConsumeIntegralInRange(0, 0x7F));
      return b == 0x1B ? Key{"\x1b", "\x1b", true} : ascii_key(b);
    }
    case 1: {
      char32_t cp = in.ConsumeIntegralInRange<char32_t>(0x80, 0x10FFFF);
      // Surrogates are no characters; U+009B is the 8-bit CSI.
      if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0x9B) cp = 0xFFFD;
      return utf8_key(cp);
    }
    default:
      return sequence_key(in);
  }
}

void keys(FuzzedDataProvider& in) {
  Watched d;
  std::string expected;
  std::string read;  // the bytes of the read being gathered
  bool after_cr = false;  // an LF now would be that CR's pair, not a key of its own
  while (in.remaining_bytes() > 0) {
    const Key key = next_key(in);
    if (after_cr && key.bytes.front() == '\n') continue;
    after_cr = key.bytes == "\r" || key.bytes == "\x1b[1;\r";
    expected += key.delivers;
    for (std::size_t i = 0; i < key.bytes.size(); ++i) {
      read += key.bytes[i];
      const bool last = i + 1 == key.bytes.size();
      if (last && key.needs_quiet) {
        d.feed(read);
        read.clear();
        if (in.ConsumeBool()) {
          d.elapse(pick(in, LONG));
        } else {  // the same wait in two parts
          const Duration half = WAIT / 2;
          d.elapse(half);
          d.elapse(WAIT - half);
        }
      } else if (in.ConsumeBool()) {  // this read ends here
        d.feed(read);
        read.clear();
        d.elapse(last ? any_gap(in, d.wait()) : pick(in, SHORT));
      }
    }
  }
  d.feed(read);
  d.elapse(WAIT);
  check(d.delivered() == expected, "delivered other characters than the keys typed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    keys(in);
  } else {
    raw(in);
  }
  return 0;
}

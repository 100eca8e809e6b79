// The key decoder: what READKEY returns for the bytes terminals send.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace console {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// Pulls keys until next() comes back empty, which means nothing is ready now; an undecided Escape
// may still be held, waiting for quiet time. Each key goes in as one byte, so an extended key adds
// a zero byte and then its code.
std::string drain(KeyDecoder& decoder) {
  std::string out;
  while (const auto ch = decoder.next()) out += static_cast<char>(*ch);
  return out;
}

// All bytes in one read, then quiet long enough to settle whatever is left.
std::string decode_whole(std::string_view bytes) {
  // A fresh decoder for each call, so no state is carried over from one case to the next.
  KeyDecoder decoder;
  decoder.feed(bytes);
  // The full wait after the last byte settles anything still held, such as a lone Escape, a
  // cut-short sequence or a broken UTF-8 character. The tests below show it is 50 ms: 49 ms is not
  // enough.
  decoder.elapse(KeyDecoder::ESCAPE_WAIT);
  return drain(decoder);
}

// One byte a read, each just inside the wait after the one before.
std::string decode_split(std::string_view bytes) {
  // Feeding one byte at a time checks that the decoder's result does not depend on where reads
  // split the input.
  KeyDecoder decoder;
  std::string out;
  for (const char b : bytes) {
    // A one-byte view of the loop's own copy of the byte.
    decoder.feed(std::string_view(&b, 1));
    // Just inside the wait, so each next byte still joins the sequence held before it instead of
    // settling it as an Escape.
    decoder.elapse(KeyDecoder::ESCAPE_WAIT - 1ms);
    // Draining after every byte catches a key delivered too early or not at all, while the rest of
    // its sequence is still to come.
    out += drain(decoder);
  }
  // After the last byte, the full wait settles whatever remains, as decode_whole does.
  decoder.elapse(KeyDecoder::ESCAPE_WAIT);
  return out + drain(decoder);
}

// The s literal is needed: "\0" alone, as a C string, would be empty, while "\0"s keeps the zero
// byte. For example, ext(72) is the two bytes 0 and 72, the form drain yields for an extended key.
std::string ext(std::uint8_t code) { return "\0"s + static_cast<char>(code); }

// One table row: a label, the bytes a terminal sends, and what drain should return for them.
struct Case {
  const char* what;
  // Raw input, which may hold zero bytes and bytes at 0x80 and above.
  std::string bytes;
  // Expected output: plain characters as single bytes, extended keys as ext() pairs.
  std::string keys;
};
// GoogleTest prints a parameter through this, so a failing case shows its label instead of a dump
// of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// clang-format off
const Case CASES[] = {
    {"letter", "a", "a"},
    {"capital", "Q", "Q"},
    {"space", " ", " "},
    {"Enter", "\r", "\r"},
    {"Backspace as most terminals send it", "\x7f", "\b"},
    {"Ctrl+H", "\b", "\b"},
    {"Tab", "\t", "\t"},
    {"Ctrl+C, Ctrl+\\, Ctrl+Z, Ctrl+S, Ctrl+Q as characters", "\x03\x1c\x1a\x13\x11", "\x03\x1c\x1a\x13\x11"},
    {"Ctrl+@ sends 0: BIOS 0 3", "\0"s, ext(3)},
    {"lone Escape", "\x1b", "\x1b"},
    {"several keys in one read", "ab\x1b[Acd", "ab" + ext(72) + "cd"},

    // Enter as LF: typed before raw mode (ICRNL), or by a tool that types lines.
    {"LF is Enter", "\n", "\r"},
    {"a line typed before raw mode", "cat dog\n", "cat dog\r"},
    {"CR LF is one Enter", "\r\n", "\r"},
    {"CR LF twice is two", "\r\n\r\n", "\r\r"},
    {"LF LF is two", "\n\n", "\r\r"},
    {"CR CR is two", "\r\r", "\r\r"},
    {"LF CR is two", "\n\r", "\r\r"},
    {"an LF after a key after a CR is Enter", "\ra\n", "\ra\r"},
    {"an LF after keypad Enter is Enter", "\x1bOM\n", "\r\r"},
    {"Alt+Enter as Escape LF", "\x1b\n", ext(28)},

    // Cursor keys, CSI (normal mode) and SS3 (application mode).
    {"Up CSI", "\x1b[A", ext(72)},      {"Up SS3", "\x1bOA", ext(72)},
    {"Down CSI", "\x1b[B", ext(80)},    {"Down SS3", "\x1bOB", ext(80)},
    {"Right CSI", "\x1b[C", ext(77)},   {"Right SS3", "\x1bOC", ext(77)},
    {"Left CSI", "\x1b[D", ext(75)},    {"Left SS3", "\x1bOD", ext(75)},
    {"Home xterm", "\x1b[H", ext(71)},  {"Home SS3", "\x1bOH", ext(71)},
    {"End xterm", "\x1b[F", ext(79)},   {"End SS3", "\x1bOF", ext(79)},
    {"Home Linux console/tmux/screen", "\x1b[1~", ext(71)},
    {"End Linux console/tmux/screen", "\x1b[4~", ext(79)},
    {"Home rxvt", "\x1b[7~", ext(71)},  {"End rxvt", "\x1b[8~", ext(79)},
    {"Insert", "\x1b[2~", ext(82)},     {"Delete", "\x1b[3~", ext(83)},
    {"Page Up", "\x1b[5~", ext(73)},    {"Page Down", "\x1b[6~", ext(81)},
    {"Shift+Tab", "\x1b[Z", ext(15)},

    // Function keys.
    {"F1 SS3", "\x1bOP", ext(59)},  {"F2 SS3", "\x1bOQ", ext(60)},
    {"F3 SS3", "\x1bOR", ext(61)},  {"F4 SS3", "\x1bOS", ext(62)},
    {"F1 old xterm", "\x1b[11~", ext(59)}, {"F4 old xterm", "\x1b[14~", ext(62)},
    {"F1 Linux console", "\x1b[[A", ext(59)}, {"F2 Linux console", "\x1b[[B", ext(60)},
    {"F5 Linux console", "\x1b[[E", ext(63)},
    {"F5", "\x1b[15~", ext(63)},  {"F6", "\x1b[17~", ext(64)},  {"F7", "\x1b[18~", ext(65)},
    {"F8", "\x1b[19~", ext(66)},  {"F9", "\x1b[20~", ext(67)},  {"F10", "\x1b[21~", ext(68)},
    {"F11", "\x1b[23~", ext(133)}, {"F12", "\x1b[24~", ext(134)},

    // Modifiers: xterm's parameter, older SS3 forms, rxvt's finals.
    {"Shift+Up has no code of its own", "\x1b[1;2A", ext(72)},
    {"Ctrl+Up", "\x1b[1;5A", ext(141)},   {"Alt+Up", "\x1b[1;3A", ext(152)},
    {"Ctrl+Alt+Up: Alt wins", "\x1b[1;7A", ext(152)},
    {"Meta is not kept", "\x1b[1;9A", ext(72)},
    {"Ctrl+Down", "\x1b[1;5B", ext(145)}, {"Ctrl+Left", "\x1b[1;5D", ext(115)},
    {"Ctrl+Right", "\x1b[1;5C", ext(116)}, {"Alt+Right", "\x1b[1;3C", ext(157)},
    {"Ctrl+Home", "\x1b[1;5H", ext(119)}, {"Ctrl+End", "\x1b[1;5F", ext(117)},
    {"Ctrl+Page Up", "\x1b[5;5~", ext(132)}, {"Ctrl+Page Down", "\x1b[6;5~", ext(118)},
    {"Ctrl+Delete", "\x1b[3;5~", ext(147)}, {"Alt+Insert", "\x1b[2;3~", ext(162)},
    {"Shift+F1", "\x1b[1;2P", ext(84)},   {"Ctrl+F5", "\x1b[15;5~", ext(98)},
    {"Alt+F10", "\x1b[21;3~", ext(113)},  {"Shift+F11", "\x1b[23;2~", ext(135)},
    {"Alt+F12", "\x1b[24;3~", ext(140)},
    {"Ctrl+Up old SS3", "\x1bO5A", ext(141)}, {"Shift+F1 old SS3", "\x1bO2P", ext(84)},
    {"Shift+F1 Linux console", "\x1b[25~", ext(84)},
    {"Shift+F8 Linux console", "\x1b[34~", ext(91)},
    {"Shift+Up rxvt", "\x1b[a", ext(72)}, {"Ctrl+Up rxvt", "\x1bOa", ext(141)},
    {"Shift+Insert rxvt", "\x1b[2$", ext(82)}, {"Ctrl+Delete rxvt", "\x1b[3^", ext(147)},
    {"Shift+F11 rxvt", "\x1b[23$", ext(135)},
    {"Shift+Page Up rxvt, a key after it", "\x1b[5$y", ext(73) + "y"},
    {"Alt+Up as Escape then Up", "\x1b\x1b[A", ext(152)},

    // Alt with a key: Escape then the character.
    {"Alt+x", "\x1bx", ext(45)},
    {"Alt+q", "\x1bq", ext(16)},   {"Alt+m", "\x1bm", ext(50)},
    {"Alt+1", "\x1b" "1", ext(120)}, {"Alt+0", "\x1b" "0", ext(129)},
    {"Alt+! is Alt with the 1 key", "\x1b!", ext(120)},
    {"Alt+=", "\x1b=", ext(131)},  {"Alt+/", "\x1b/", ext(53)},
    {"Alt+Backspace", "\x1b\x7f", ext(14)}, {"Alt+Enter", "\x1b\r", ext(28)},
    {"Alt+Tab", "\x1b\t", ext(165)}, {"Alt+Space", "\x1b ", ext(57)},
    {"Alt+[ once the wait is over", "\x1b[", ext(26)},
    {"Alt+O once the wait is over", "\x1bO", ext(24)},
    {"Alt+Escape", "\x1b\x1b", ext(1)},

    // The keypad in application mode still types.
    {"keypad Enter", "\x1bOM", "\r"}, {"keypad 0", "\x1bOp", "0"},
    {"keypad 9", "\x1bOy", "9"},      {"keypad *", "\x1bOj", "*"},

    // Unknown sequences go whole, and what follows them is typed.
    {"unknown ~ key", "\x1b[99~a", "a"},
    {"huge parameter", "\x1b[99999999999999999999~a", "a"},
    {"device attributes report", "\x1b[?1;2ca", "a"},
    {"mouse report", "\x1b[<0;10;5Ma", "a"},
    {"bracketed paste marks", "\x1b[200~x\x1b[201~", "x"},
    {"unknown letter with modifier", "\x1b[1;5Xa", "a"},
    {"unknown SS3", "\x1bOZa", "a"},
    {"unknown Linux console key", "\x1b[[Za", "a"},
    {"intermediate byte", "\x1b[2 qa", "a"},
    // A mode's state asked for, as a program left it; the y must not answer
    // the exit question. Only rxvt's Shift+ keys end at $.
    {"DECRPM reply, private mode", "\x1b[?2026;2$ya", "a"},
    {"DECRPM reply, ANSI mode: two parameters", "\x1b[4;2$ya", "a"},
    {"$ after a private marker and one parameter", "\x1b[?25$ya", "a"},
    {"DECRPM reply cut short by the wait", "\x1b[?2026;2$", ""},
    {"Ctrl+Alt+A has no BIOS code", "\x1b\x01" "a", "a"},
    {"Alt with a character beyond ASCII", "\x1b\xc3\xa9" "a", "a"},
    {"sequence cut short by a control character", "\x1b[1;\r", "\r"},
    {"sequence cut short by a new one", "\x1b[1;5\x1b[B", ext(80)},
    {"sequence cut short by the wait", "\x1b[1;", ""},

    // What a terminal sends by itself, between the words of a move.
    {"mouse click, old encoding", "cat\x1b[M !!dog", "catdog"},
    {"mouse report with bytes beyond ASCII", "\x1b[M#\xff\x9b" "a", "a"},
    {"mouse report bytes that look like keys", "\x1b[M\x1b[Aa", "a"},
    {"mouse report cut short by the wait", "\x1b[M ", ""},
    // Mode 1005: a field past 95 (value 128 and more) is a two-byte UTF-8 character.
    {"mouse click, mode 1005, column 100", "cat\x1b[M \xc2\x84%dog", "catdog"},
    {"mouse report, mode 1005, every field two bytes", "\x1b[M\xc2\x80\xd0\x88\xc3\xa8" "a", "a"},
    {"mouse report, mode 1005, row past 95, then a letter", "\x1b[M !\xc3\xa8" "a", "a"},
    {"mouse report, mode 1005, cut short by the wait", "\x1b[M \xc2", ""},
    {"mouse report, old encoding, column past 161", "\x1b[M \xc3!a", "a"},
    {"mouse report, old encoding, row past 161, then a letter", "\x1b[M !\xc3" "a", "a"},
    {"mouse report, old encoding, row past 161, then a sequence", "\x1b[M !\xc3\x1b[A", ext(72)},
    {"colour reply, OSC 11, ending in BEL", "cat\x1b]11;rgb:0000/0000/0000\x07 dog", "cat dog"},
    {"colour reply, OSC 11, ending in ST", "cat\x1b]11;rgb:ffff/ffff/ffff\x1b\\ dog", "cat dog"},
    {"version reply, DCS", "cat\x1bP>|xterm(388)\x1b\\ dog", "cat dog"},
    {"DECRQSS reply, DCS", "cat\x1bP1$r0;1m\x1b\\ dog", "cat dog"},
    {"DCS ending in BEL", "\x1bP1$r0m\x07" "a", "a"},
    {"APC string", "cat\x1b_Gi=31;OK\x1b\\ dog", "cat dog"},
    {"PM string", "\x1b^note\x1b\\a", "a"},
    {"SOS string", "\x1bXnote\x1b\\a", "a"},
    {"string holding CR, LF and bytes beyond ASCII", "\x1b]2;a\r\n\xc3\xa9\x07z", "z"},
    {"string cut short by a key's sequence", "\x1b]11;rg\x1b[A", ext(72)},
    {"clipboard reply, OSC 52, 6000 characters",
     "cat\x1b]52;c;" + std::string(6000, 'Q') + "\x07 dog", "cat dog"},
    {"DCS of 10000 bytes ending in ST", "\x1bP" + std::string(10000, '1') + "\x1b\\a", "a"},
    {"string ending in the 8-bit ST", "\x1b]11;rgb:0000/0000/0000\x9c" "a", "a"},
    {"string ending in ST in UTF-8", "\x1b]11;rgb:0000/0000/0000\xc2\x9c" "a", "a"},
    {"DCS ending in the 8-bit ST", "cat\x1bP1$r0m\x9c dog", "cat dog"},
    {"title with quotation marks, 9C in their UTF-8", "\x1b]l\xe2\x80\x9cHi\xe2\x80\x9d\x1b\\a", "a"},
    {"title with G circumflex, C4 9C", "\x1b]l\xc4\x9c\x07" "a", "a"},
    {"8-bit ST after a broken character", "\x1b]l\xc3" "a\x9c" "z", "z"},
    {"string cut short by the wait", "\x1b]11;rgb:ff", ""},
    {"string whose ESC is cut short by the wait", "\x1b]11;rgb:ff\x1b", ""},
    {"Alt+] once the wait is over", "\x1b]", ext(27)},
    {"Alt+P once the wait is over", "\x1bP", ext(25)},
    {"Alt+X once the wait is over", "\x1bX", ext(45)},
    {"Alt+_ once the wait is over", "\x1b_", ext(130)},
    {"Alt+^ once the wait is over", "\x1b^", ext(125)},

    // UTF-8: one character, Latin-1 where it can be.
    {"e acute", "\xc3\xa9", "\xe9"},
    {"y diaeresis", "\xc3\xbf", "\xff"},
    {"no-break space", "\xc2\xa0", "\xa0"},
    {"C1 control U+0080: no character", "\xc2\x80", "\x1a"},
    {"o e ligature, at its Windows-1252 code", "\xc5\x93", "\x9c"},
    {"capital O E ligature", "\xc5\x92", "\x8c"},
    {"capital Y diaeresis", "\xc5\xb8", "\x9f"},
    {"euro sign, beyond Latin-1", "\xe2\x82\xac", "\x1a"},
    {"emoji", "\xf0\x9f\x98\x80", "\x1a"},
    {"U+10FFFF", "\xf4\x8f\xbf\xbf", "\x1a"},
    {"lone continuation byte", "\x80", "\x1a"},
    {"byte never in UTF-8", "\xff", "\x1a"},
    {"overlong slash", "\xc0\xaf", "\x1a\x1a"},
    {"overlong three bytes", "\xe0\x80\xaf", "\x1a\x1a\x1a"},
    {"surrogate", "\xed\xa0\x80", "\x1a\x1a\x1a"},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\x1a\x1a\x1a\x1a"},
    {"character broken by a letter", "\xc3" "a", "\x1a" "a"},
    {"character broken by a sequence", "\xe2\x82\x1b[A", "\x1a" + ext(72)},
    {"character cut short by the wait", "\xe2\x82", "\x1a"},
    {"Latin-1 byte from a terminal not in UTF-8", "\xe9" "t\xe9", "\x1a" "t\x1a"},
    {"U with circumflex, C3 9B: a letter", "\xc3\x9b", "\xdb"},
    {"U+201B, E2 80 9B: beyond Latin-1", "\xe2\x80\x9b", "\x1a"},
    {"U+009C outside a string: no character", "\xc2\x9c", "\x1a"},
    {"8-bit ST outside a string", "\x9c", "\x1a"},

    // The 8-bit CSI, from a terminal switched to 8-bit controls: swallowed
    // whole, even where a key would end it.
    {"device attributes report, 8-bit CSI", "cat\x9b?1;2c dog", "cat dog"},
    {"device attributes report, 8-bit CSI in UTF-8", "cat\xc2\x9b?1;2c dog", "cat dog"},
    {"DECRPM reply, 8-bit CSI", "\x9b?2026;2$ya", "a"},
    {"Up, 8-bit CSI", "\x9b" "Aa", "a"},
    {"Delete, 8-bit CSI in UTF-8", "\xc2\x9b" "3~a", "a"},
    {"mouse report, 8-bit CSI", "\x9bM !!a", "a"},
    {"8-bit CSI alone is no Alt+[", "\x9b", ""},
    {"8-bit CSI after an Escape", "\x1b\x9b?1;2ca", "a"},
    {"8-bit CSI cut short by a key's sequence", "\x9b?1\x1b[A", ext(72)},
    {"8-bit CSI cuts a sequence short", "\x1b[1;5\x9b" "Aa", "a"},
    {"8-bit CSI after a broken character", "\xe0\x9b" "ca", "\x1a" "a"},
};
// clang-format on

class KeyDecoderTable : public ::testing::TestWithParam<Case> {};

// Every row is run twice, in one read and byte by byte, and both runs must give the same keys.
TEST_P(KeyDecoderTable, InOneRead) {
  EXPECT_EQ(decode_whole(GetParam().bytes), GetParam().keys) << GetParam().what;
}

TEST_P(KeyDecoderTable, SplitAcrossReadsInsideTheWait) {
  EXPECT_EQ(decode_split(GetParam().bytes), GetParam().keys) << GetParam().what;
}

// Instantiates both tests above once for each row of CASES.
INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderTable, ::testing::ValuesIn(CASES));

TEST(KeyDecoderWait, LoneEscapeIsTheEscapeKeyOnlyOnceTheWaitIsOver) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  // One millisecond short of the wait, so the Escape is still held.
  decoder.elapse(49ms);
  EXPECT_EQ(decoder.next(), std::nullopt);
  // wait() is the time left before the held bytes settle: 50 − 49 = 1 ms.
  EXPECT_EQ(decoder.wait(), KeyDecoder::Duration(1ms));
  decoder.elapse(1ms);
  // Once the wait is over, the lone Escape comes out as its own byte, 27.
  EXPECT_EQ(decoder.next(), 27);
  EXPECT_EQ(decoder.next(), std::nullopt);
  // With nothing held, there is no deadline to report.
  EXPECT_EQ(decoder.wait(), std::nullopt);
}

// The boundary is exact. Bytes completing the sequence at 49 ms make one key, but at 50 ms the
// Escape has already settled, so "[A" is then two typed characters.
TEST(KeyDecoderWait, SequenceCompletedAt49MsIsAKeyAt50MsEscapeAndTypedCharacters) {
  KeyDecoder inside;
  inside.feed("\x1b");
  inside.elapse(49ms);
  inside.feed("[A");
  // No elapse is needed: a completed sequence is delivered at once.
  EXPECT_EQ(drain(inside), ext(72));

  KeyDecoder outside;
  outside.feed("\x1b");
  // The Escape is settled by this elapse itself, before "[A" arrives.
  outside.elapse(50ms);
  outside.feed("[A");
  EXPECT_EQ(drain(outside), "\x1b[A");
}

// The wait counts from the last byte received, not from the Escape, and separate elapse calls add
// up.
TEST(KeyDecoderWait, QuietTimeAddsUpAndStartsAgainWithEveryRead) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  decoder.elapse(30ms);
  decoder.feed("[");
  decoder.elapse(30ms);  // 60 ms since the Escape, 30 since the last byte
  EXPECT_EQ(decoder.next(), std::nullopt);
  // 60 ms since the Escape but only 30 since '[', so 50 − 30 = 20 ms remain.
  EXPECT_EQ(decoder.wait(), KeyDecoder::Duration(20ms));
  decoder.elapse(10ms);
  decoder.elapse(10ms);
  // Two 10 ms steps together reach the 20 ms still needed. ESC followed by '[' with nothing after
  // it then settles as code 26, named Alt+[ below.
  EXPECT_EQ(drain(decoder), ext(26));  // ESC [ alone: Alt+[
}

TEST(KeyDecoderWait, QuietOfAnyLengthSettles) {
  // Duration::max() added after the 25 ms already counted tests that any amount of quiet, even the
  // largest one, still settles the Escape.
  for (const KeyDecoder::Duration quiet : {KeyDecoder::Duration(1h), KeyDecoder::Duration::max()}) {
    KeyDecoder decoder;
    decoder.feed("\x1b");
    decoder.elapse(25ms);
    decoder.elapse(quiet);
    EXPECT_EQ(drain(decoder), "\x1b") << quiet.count();
    EXPECT_EQ(decoder.wait(), std::nullopt);
  }
}

// A read that brings nothing leaves the quiet time counted so far in place.
TEST(KeyDecoderWait, AReadThatBroughtNothingDoesNotStartTheWaitAgain) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  decoder.elapse(30ms);
  decoder.feed("");
  // Still 20 ms left after 30 ms: the empty feed did not restart the count.
  EXPECT_EQ(decoder.wait(), KeyDecoder::Duration(20ms));
  decoder.elapse(20ms);
  EXPECT_EQ(drain(decoder), "\x1b");
}

// Time that passes while nothing is held is not kept toward a later Escape.
TEST(KeyDecoderWait, QuietBeforeTheEscapeDoesNotCount) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.wait(), std::nullopt);
  // A full second passes before any input arrives.
  decoder.elapse(1s);
  decoder.feed("a\x1b");
  // 'a' comes out at once, ahead of the Escape fed in the same read.
  EXPECT_EQ(decoder.next(), 'a');
  // The whole wait is still ahead: the earlier second did not count.
  EXPECT_EQ(decoder.wait(), KeyDecoder::ESCAPE_WAIT);
  decoder.elapse(49ms);
  EXPECT_EQ(decoder.next(), std::nullopt);
}

// A string's end may come after any number of bytes; one whose end never comes
// is given up once the input stays quiet, and the keys typed after are keys.
TEST(KeyDecoderString, OfAnyLengthGoesWholeAndWithoutEndGoesWithTheWait) {
  // A string (ESC ]) that has no end yet stays open as long as its bytes keep arriving within the
  // wait.
  KeyDecoder quiet;
  quiet.feed("\x1b]11;rgb:ffff/ff");
  quiet.elapse(49ms);
  quiet.feed("ff");
  // The bytes "ff" arrived 49 ms in and restarted the wait at its full length.
  EXPECT_EQ(quiet.wait(), KeyDecoder::ESCAPE_WAIT);
  quiet.elapse(KeyDecoder::ESCAPE_WAIT);
  // After a full wait the unfinished string is dropped, so "cat\r" comes through as typed keys and
  // not as part of the string.
  quiet.feed("cat\r");
  EXPECT_EQ(drain(quiet), "cat\r");

  // 16 MiB in the reads of 256 bytes a terminal's input comes in.
  KeyDecoder long_one;
  // "cat " before the string is delivered at once; the string that starts after it yields nothing.
  long_one.feed("cat \x1b]52;c;");
  EXPECT_EQ(drain(long_one), "cat ");
  const std::string chunk(256, 'Q');
  // 65536 reads of 256 bytes each is 16,777,216 bytes, or 16 MiB. Every read lands inside the
  // wait, so the string is never dropped.
  for (int i = 0; i < 65536; ++i) {
    long_one.feed(chunk);
    long_one.elapse(KeyDecoder::ESCAPE_WAIT - 1ms);
    // ASSERT stops at the first read that yields a key, rather than reporting thousands of
    // failures.
    ASSERT_EQ(long_one.next(), std::nullopt) << "after read " << i;
  }
  // The literal is split because "\x07dog" would read \x07d as a single hex escape. BEL ends the
  // string, and "dog\r" follows as typed keys.
  long_one.feed("\x07" "dog\r");
  EXPECT_EQ(drain(long_one), "dog\r");
}

TEST(KeyDecoderNames, EveryCodeTheDecoderDeliversHasItsName) {
  // Codes paired with their expected names. Codes 0, 2, 200 and 255 have no name, so
  // extended_key_name must return an empty string for them.
  const std::pair<std::uint8_t, std::string_view> NAMES[] = {
      {72, "Up"},           {141, "Ctrl+Up"},       {152, "Alt+Up"},        {15, "Shift+Tab"},
      {73, "Page Up"},      {118, "Ctrl+Page Down"}, {162, "Alt+Insert"},    {147, "Ctrl+Delete"},
      {59, "F1"},           {84, "Shift+F1"},       {98, "Ctrl+F5"},        {113, "Alt+F10"},
      {135, "Shift+F11"},   {140, "Alt+F12"},       {1, "Alt+Escape"},      {3, "Ctrl+@"},
      {30, "Alt+a"},        {45, "Alt+x"},          {120, "Alt+1"},         {129, "Alt+0"},
      {131, "Alt+="},       {43, "Alt+\\"},        {53, "Alt+/"},          {26, "Alt+["},
      {14, "Alt+Backspace"}, {165, "Alt+Tab"},      {28, "Alt+Enter"},      {57, "Alt+Space"},
      {0, ""},              {2, ""},                {200, ""},              {255, ""},
  };
  // int{code} prints the code as a number and not as a character.
  for (const auto& [code, name] : NAMES) EXPECT_EQ(KeyDecoder::extended_key_name(code), name) << int{code};
  // Checks that every extended code any table row expects has a name. In each keys string, a zero
  // byte marks a pair, and the byte after it is the code.
  for (const Case& c : CASES) {
    // The condition i + 1 < size ensures a code follows the zero; a zero in the last position is
    // not examined.
    for (std::size_t i = 0; i + 1 < c.keys.size(); ++i) {
      if (c.keys[i] != 0) continue;
      // ++i moves onto the code, so the code is never taken as the next pair's zero. For example,
      // in "ab" + ext(72) + "cd", the zero at index 2 selects 72, and the scan resumes at index 4.
      // The cast to uint8_t keeps codes above 127, such as 141, from turning negative if char is
      // signed.
      const auto code = static_cast<std::uint8_t>(c.keys[++i]);
      EXPECT_NE(KeyDecoder::extended_key_name(code), "") << c.what << ": " << int{code};
    }
  }
}

// A complete modifier sequence leaves nothing held: there is no deadline, and both bytes of the
// pair come out with no elapse between them.
TEST(KeyDecoderWait, ExtendedCodeFollowsItsZeroAtOnce) {
  KeyDecoder decoder;
  decoder.feed("\x1b[1;5A");
  EXPECT_EQ(decoder.wait(), std::nullopt);
  EXPECT_EQ(decoder.next(), 0);
  EXPECT_EQ(decoder.next(), 141);
}

}  // namespace
}  // namespace console

#include "console/key_decoder.h"

#include <array>
#include <optional>
#include <string_view>

namespace console {

namespace {

// The code READKEY gives a character that UTF-8 sent as several bytes: its
// Latin-1 code, or for œ, Œ and Ÿ, which French is written with, their
// Windows-1252 codes, where Latin-1 has controls that no key sends as text.
std::uint8_t character_code(std::uint32_t code_point) {
  switch (code_point) {
    case 0x152:
      return 0x8C;
    case 0x153:
      return 0x9C;
    case 0x178:
      return 0x9F;
    default:
      return code_point >= 0xA0 && code_point < 0x100 ? static_cast<std::uint8_t>(code_point) : KeyDecoder::NOT_LATIN1;
  }
}

// The keys without a character of their own.
enum class Key : std::uint8_t {
  UP, DOWN, LEFT, RIGHT, HOME, END, PAGE_UP, PAGE_DOWN, INSERT, DELETE, BACK_TAB,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// Modifier bits as xterm counts them in its modifier parameter, less one.
constexpr unsigned SHIFT = 1, ALT = 2, CTRL = 4;

// The BIOS codes of each key, in the order of Key, alone and with Shift, Ctrl or Alt. Where the BIOS
// has no code of its own for a combination it gives the key's plain code.
struct Codes {
  std::uint8_t plain, shift, ctrl, alt;
};
constexpr std::array<Codes, 23> BIOS_CODES{{
    {72, 72, 141, 152},   // Up
    {80, 80, 145, 160},   // Down
    {75, 75, 115, 155},   // Left
    {77, 77, 116, 157},   // Right
    {71, 71, 119, 151},   // Home
    {79, 79, 117, 159},   // End
    {73, 73, 132, 153},   // Page Up
    {81, 81, 118, 161},   // Page Down
    {82, 82, 146, 162},   // Insert
    {83, 83, 147, 163},   // Delete
    {15, 15, 15, 15},     // Shift+Tab
    {59, 84, 94, 104},    // F1
    {60, 85, 95, 105},    // F2
    {61, 86, 96, 106},    // F3
    {62, 87, 97, 107},    // F4
    {63, 88, 98, 108},    // F5
    {64, 89, 99, 109},    // F6
    {65, 90, 100, 110},   // F7
    {66, 91, 101, 111},   // F8
    {67, 92, 102, 112},   // F9
    {68, 93, 103, 113},   // F10
    {133, 135, 137, 139}, // F11
    {134, 136, 138, 140}, // F12
}};

// The names of the keys, in the order of Key.
constexpr std::array<std::string_view, 23> KEY_NAMES{
    "Up", "Down", "Left", "Right", "Home", "End", "Page Up", "Page Down", "Insert", "Delete", "Shift+Tab",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint8_t BEL = 0x07;
constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t LF = 0x0A;
constexpr std::uint8_t C1_CSI = 0x9B;  // CSI and ST as 8-bit controls
constexpr std::uint8_t C1_ST = 0x9C;
constexpr std::size_t MOUSE_REPORT_FIELDS = 3;  // button, column, row
constexpr std::uint8_t BIOS_ALT_ESCAPE = 1;
constexpr std::uint8_t BIOS_CTRL_AT = 3;  // Ctrl+@ (Ctrl+Space), which terminals send as 0
constexpr std::uint32_t PARAM_LIMIT = 10000;  // larger parameters name no key

struct DecodedKey {
  Key key;
  unsigned modifiers = 0;
};

// Keys sent as ESC [ n ~ (and rxvt's ESC [ n $ / ^ / @).
std::optional<DecodedKey> tilde_key(std::uint32_t n) {
  using K = Key;
  switch (n) {
    case 1: return DecodedKey{K::HOME};   // Linux console, tmux, screen
    case 2: return DecodedKey{K::INSERT};
    case 3: return DecodedKey{K::DELETE};
    case 4: return DecodedKey{K::END};    // Linux console, tmux, screen
    case 5: return DecodedKey{K::PAGE_UP};
    case 6: return DecodedKey{K::PAGE_DOWN};
    case 7: return DecodedKey{K::HOME};   // rxvt
    case 8: return DecodedKey{K::END};    // rxvt
    case 11: return DecodedKey{K::F1};    // old xterm, rxvt
    case 12: return DecodedKey{K::F2};
    case 13: return DecodedKey{K::F3};
    case 14: return DecodedKey{K::F4};
    case 15: return DecodedKey{K::F5};
    case 17: return DecodedKey{K::F6};
    case 18: return DecodedKey{K::F7};
    case 19: return DecodedKey{K::F8};
    case 20: return DecodedKey{K::F9};
    case 21: return DecodedKey{K::F10};
    case 23: return DecodedKey{K::F11};
    case 24: return DecodedKey{K::F12};
    // The Linux console sends Shift+F1 to Shift+F8 as F13 to F20.
    case 25: return DecodedKey{K::F1, SHIFT};
    case 26: return DecodedKey{K::F2, SHIFT};
    case 28: return DecodedKey{K::F3, SHIFT};
    case 29: return DecodedKey{K::F4, SHIFT};
    case 31: return DecodedKey{K::F5, SHIFT};
    case 32: return DecodedKey{K::F6, SHIFT};
    case 33: return DecodedKey{K::F7, SHIFT};
    case 34: return DecodedKey{K::F8, SHIFT};
    default: return std::nullopt;
  }
}

// Keys whose sequence ends in a letter: ESC [ A, ESC O A, ESC [ 1 ; 5 A, ...
std::optional<DecodedKey> letter_key(std::uint8_t final_byte, bool ss3) {
  using K = Key;
  switch (final_byte) {
    case 'A': return DecodedKey{K::UP};
    case 'B': return DecodedKey{K::DOWN};
    case 'C': return DecodedKey{K::RIGHT};
    case 'D': return DecodedKey{K::LEFT};
    case 'H': return DecodedKey{K::HOME};
    case 'F': return DecodedKey{K::END};
    case 'P': return DecodedKey{K::F1};
    case 'Q': return DecodedKey{K::F2};
    case 'R': return DecodedKey{K::F3};
    case 'S': return DecodedKey{K::F4};
    case 'Z': return ss3 ? std::nullopt : std::optional<DecodedKey>(DecodedKey{K::BACK_TAB});
    // rxvt: Shift+arrows as ESC [ a..d, Ctrl+arrows as ESC O a..d.
    case 'a': return DecodedKey{K::UP, ss3 ? CTRL : SHIFT};
    case 'b': return DecodedKey{K::DOWN, ss3 ? CTRL : SHIFT};
    case 'c': return DecodedKey{K::RIGHT, ss3 ? CTRL : SHIFT};
    case 'd': return DecodedKey{K::LEFT, ss3 ? CTRL : SHIFT};
    default: return std::nullopt;
  }
}

// The numeric keypad in application mode (ESC O p is 0, ESC O M is Enter), in
// which some terminals are left: those keys still type their characters.
std::optional<std::uint8_t> keypad_character(std::uint8_t final_byte) {
  static constexpr std::string_view FROM_J = "*+,-./0123456789";  // ESC O j .. ESC O y
  if (final_byte >= 'j' && final_byte <= 'y') return static_cast<std::uint8_t>(FROM_J[final_byte - 'j']);
  if (final_byte == 'M') return std::uint8_t{13};
  if (final_byte == 'X') return std::uint8_t{'='};
  return std::nullopt;
}

// The BIOS code of Alt with the key that types `ch` on a US keyboard; 0 for none.
std::uint8_t alt_code(std::uint8_t ch) {
  static constexpr std::array<std::uint8_t, 26> LETTERS{
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  // Shifted symbols come from the key of their unshifted partner.
  static constexpr std::string_view SHIFTED = "!@#$%^&*()_+{}|:\"~<>?";
  static constexpr std::string_view UNSHIFTED = "1234567890-=[]\\;'`,./";
  if (const auto at = SHIFTED.find(static_cast<char>(ch)); at != std::string_view::npos) {
    ch = static_cast<std::uint8_t>(UNSHIFTED[at]);
  }
  if (ch >= 'a' && ch <= 'z') return LETTERS[ch - 'a'];
  if (ch >= 'A' && ch <= 'Z') return LETTERS[ch - 'A'];
  if (ch >= '1' && ch <= '9') return static_cast<std::uint8_t>(0x78 + (ch - '1'));
  switch (ch) {
    case '0': return 0x81;
    case '-': return 0x82;
    case '=': return 0x83;
    case '[': return 0x1A;
    case ']': return 0x1B;
    case ';': return 0x27;
    case '\'': return 0x28;
    case '`': return 0x29;
    case '\\': return 0x2B;
    case ',': return 0x33;
    case '.': return 0x34;
    case '/': return 0x35;
    case 8:
    case 127: return 0x0E;  // Backspace
    case 9: return 0xA5;    // Tab
    case 10:                // Enter as LF
    case 13: return 0x1C;   // Enter
    case ' ': return 0x39;
    default: return 0;
  }
}

// Alt wins over Ctrl, Ctrl over Shift, as one code has room for one of them.
std::uint8_t bios_code(Key key, unsigned modifiers) {
  const Codes& codes = BIOS_CODES[static_cast<std::uint8_t>(key)];
  if ((modifiers & ALT) != 0) return codes.alt;
  if ((modifiers & CTRL) != 0) return codes.ctrl;
  if ((modifiers & SHIFT) != 0) return codes.shift;
  return codes.plain;
}

// How many continuation bytes follow a UTF-8 lead byte; 0 for a byte that leads none.
int utf8_continuations(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

bool is_continuation(std::uint8_t byte) { return byte >= 0x80 && byte <= 0xBF; }

// xterm's modifier parameter: 1 + the modifier bits (Meta, 8, is not kept).
unsigned modifier_bits(std::uint32_t parameter) {
  return parameter >= 2 ? (parameter - 1) & (SHIFT | ALT | CTRL) : 0;
}

}  // namespace

std::string KeyDecoder::extended_key_name(std::uint8_t code) {
  if (code == BIOS_ALT_ESCAPE) return "Alt+Escape";
  if (code == BIOS_CTRL_AT) return "Ctrl+@";
  const auto name = [](std::string_view prefix, std::string_view key) {
    std::string text(prefix);
    text += key;
    return text;
  };
  // The plain code first: a combination without a code of its own gives it.
  for (std::size_t k = 0; k < BIOS_CODES.size(); ++k) {
    const Codes& codes = BIOS_CODES[k];
    if (code == codes.plain) return name("", KEY_NAMES[k]);
    if (code == codes.shift) return name("Shift+", KEY_NAMES[k]);
    if (code == codes.ctrl) return name("Ctrl+", KEY_NAMES[k]);
    if (code == codes.alt) return name("Alt+", KEY_NAMES[k]);
  }
  static constexpr std::string_view ALT_CHARACTERS = "abcdefghijklmnopqrstuvwxyz1234567890-=[]\\;'`,./";
  for (const char ch : ALT_CHARACTERS) {
    if (code == alt_code(static_cast<std::uint8_t>(ch))) return name("Alt+", std::string_view(&ch, 1));
  }
  if (code == alt_code(' ')) return "Alt+Space";
  if (code == alt_code('\t')) return "Alt+Tab";
  if (code == alt_code(CR)) return "Alt+Enter";
  if (code == alt_code(127)) return "Alt+Backspace";
  return {};
}

void KeyDecoder::feed(std::string_view bytes) {
  if (bytes.empty()) return;  // nothing arrived: the quiet goes on
  for (const char b : bytes) take(static_cast<std::uint8_t>(b));
  quiet_ = Duration::zero();
}

void KeyDecoder::elapse(Duration quiet) {
  if (state_ == State::GROUND) return;
  // Compared before adding, so that no quiet time, however long, overflows.
  if (quiet >= ESCAPE_WAIT - quiet_) {
    settle();
  } else {
    quiet_ += quiet;
  }
}

std::optional<std::uint8_t> KeyDecoder::next() {
  if (out_.empty()) return std::nullopt;
  const std::uint8_t ch = out_.front();
  out_.pop_front();
  return ch;
}

std::optional<KeyDecoder::Duration> KeyDecoder::wait() const {
  if (state_ == State::GROUND) return std::nullopt;
  return ESCAPE_WAIT - quiet_;
}

void KeyDecoder::take(std::uint8_t byte) {
  const bool pair_of_cr = after_cr_ && byte == LF && state_ == State::GROUND;
  after_cr_ = false;
  if (pair_of_cr) return;
  switch (state_) {
    case State::GROUND: return take_ground(byte);
    case State::ESCAPE: return take_escape(byte);
    case State::CSI:
    case State::CSI_BRACKET:
    case State::SS3: return take_sequence(byte);
    case State::MOUSE: return take_mouse(byte);
    case State::STRING:
    case State::STRING_ESCAPE: return take_string(byte);
    case State::UTF8: return take_utf8(byte);
  }
}

void KeyDecoder::take_ground(std::uint8_t byte) {
  if (byte == CR || byte == LF) {
    // Keys typed while the shell's modes were on had Enter turned into LF
    // (ICRNL); tools that type lines send LF or CR LF.
    character(CR);
    after_cr_ = byte == CR;
  } else if (byte == ESC) {
    state_ = State::ESCAPE;
    alt_ = false;
  } else if (byte == 127) {
    character(8);  // Backspace, as most terminals send it
  } else if (byte == 0) {
    extended(BIOS_CTRL_AT);
  } else if (byte < 0x80) {
    character(byte);
  } else if (byte == C1_CSI) {
    start_eight_bit_csi();
  } else if (!start_utf8(byte)) {
    character(NOT_LATIN1);
  }
}

void KeyDecoder::take_escape(std::uint8_t byte) {
  if (byte == '[') {
    start_sequence(State::CSI);
  } else if (byte == 'O') {
    start_sequence(State::SS3);
  } else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X') {
    // OSC, DCS, APC, PM, SOS: replies and reports, never keys.
    start_sequence(State::STRING);
    introducer_ = byte;
  } else if (byte == ESC) {
    // ESC ESC: Alt with what the second Escape starts (rxvt and screen send
    // Alt+Up as ESC ESC [ A). A third Escape makes the first two Alt+Escape.
    if (alt_) extended(BIOS_ALT_ESCAPE);
    alt_ = !alt_;
  } else if (byte == C1_CSI) {
    start_eight_bit_csi();
  } else if (byte >= 0x80) {
    // Alt with a character beyond ASCII: no BIOS code, so the character is swallowed.
    alt_ = true;
    if (!start_utf8(byte)) to_ground();
  } else {
    alt_key(byte);
    to_ground();
  }
}

void KeyDecoder::start_sequence(State state) {
  state_ = state;
  params_[0] = 0;
  param_count_ = 0;
  body_bytes_ = 0;
  strange_ = false;
  mouse_lead_ = false;
  continuations_left_ = 0;
}

// Only a terminal that a program switched to 8-bit controls sends them, and
// only replies come then; its keys would be a guess, and the prompt takes none
// without a character.
void KeyDecoder::start_eight_bit_csi() {
  start_sequence(State::CSI);
  strange_ = true;
}

void KeyDecoder::take_sequence(std::uint8_t byte) {
  if (byte == ESC) {  // a new sequence cuts this one short; it is swallowed
    to_ground();
    state_ = State::ESCAPE;
    return;
  }
  if (byte < 0x20 || byte >= 0x7F) {  // not part of a sequence: a key of its own
    to_ground();
    take_ground(byte);
    return;
  }
  if (state_ == State::CSI && body_bytes_ == 0 && byte == '[') {  // Linux console F1-F5
    state_ = State::CSI_BRACKET;
    ++body_bytes_;
    return;
  }
  if (state_ == State::CSI && body_bytes_ == 0 && byte == 'M') {
    // A mouse report in the old encoding, from a mouse mode that another
    // program left on: three fields follow, of any value (see take_mouse).
    start_sequence(State::MOUSE);
    return;
  }
  ++body_bytes_;
  if (byte >= 0x30 && byte <= 0x3F) {
    take_parameter(byte);
  } else if (byte >= 0x40) {
    finish_sequence(byte);
  } else if (byte == '$' && state_ == State::CSI && !strange_ && param_count_ <= 1) {
    finish_sequence(byte);  // rxvt ends Shift+ sequences with $ instead of ~
  } else {
    // An intermediate byte: no key of ours has one. So is the $ of a reply
    // to a mode query, which its final byte ends (ESC [ ? 2026 ; 2 $ y).
    strange_ = true;
  }
}

void KeyDecoder::take_parameter(std::uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    if (param_count_ == 0) param_count_ = 1;
    if (param_count_ <= MAX_PARAMS) {
      std::uint32_t& p = params_[param_count_ - 1];
      if (p < PARAM_LIMIT) p = p * 10 + (byte - '0');
    }
  } else if (byte == ';' || byte == ':') {
    if (param_count_ == 0) param_count_ = 1;
    ++param_count_;
    if (param_count_ <= MAX_PARAMS) params_[param_count_ - 1] = 0;
  } else {
    strange_ = true;  // a private marker (< = > ?): a report, not a key
  }
}

std::uint32_t KeyDecoder::param(std::size_t i) const {
  return i < param_count_ && i < MAX_PARAMS ? params_[i] : 0;
}

void KeyDecoder::finish_sequence(std::uint8_t final_byte) {
  const State state = state_;
  std::optional<DecodedKey> found;
  unsigned modifiers = 0;
  if (strange_) {
    // swallowed
  } else if (state == State::CSI_BRACKET) {
    if (final_byte >= 'A' && final_byte <= 'E') {
      found = DecodedKey{static_cast<Key>(static_cast<std::uint8_t>(Key::F1) + (final_byte - 'A'))};
    }
  } else if (state == State::CSI && (final_byte == '~' || final_byte == '$' ||
                                     final_byte == '^' || final_byte == '@')) {
    found = tilde_key(param(0));
    if (final_byte == '~') modifiers = modifier_bits(param(1));
    if (final_byte == '$') modifiers = SHIFT;  // rxvt
    if (final_byte == '^') modifiers = CTRL;   // rxvt
    if (final_byte == '@') modifiers = CTRL | SHIFT;  // rxvt
  } else if (const auto ch = state == State::SS3 ? keypad_character(final_byte) : std::nullopt) {
    to_ground();
    character(*ch);
    return;
  } else {
    found = letter_key(final_byte, state == State::SS3);
    // Modifiers come as ESC [ 1 ; m A, or in older terminals as ESC O m A.
    const std::uint32_t m = param_count_ >= 2 ? param(1)
                            : state == State::SS3 ? param(0)
                                                  : 1;
    modifiers = modifier_bits(m);
  }
  const bool alt = alt_;
  to_ground();
  if (found) extended(bios_code(found->key, found->modifiers | modifiers | (alt ? ALT : 0)));
}

// Each field (button, column, row) is 32 plus its value: one byte, or in the
// UTF-8 mode 1005, from 128 on (a column or row past 95), a two-byte UTF-8
// character. A lead byte that no continuation follows was a field of its own,
// as the older encoding sends a column or row past 161; the byte after it is
// the next field, or past the report a key. (That encoding's column past 161
// followed by a row from 96 to 159 reads as one field.)
void KeyDecoder::take_mouse(std::uint8_t byte) {
  if (mouse_lead_) {
    mouse_lead_ = false;
    end_mouse_field();
    if (is_continuation(byte)) return;
    if (state_ == State::GROUND) return take_ground(byte);
  }
  if (utf8_continuations(byte) == 1) {
    mouse_lead_ = true;
  } else {
    end_mouse_field();
  }
}

void KeyDecoder::end_mouse_field() {
  if (++body_bytes_ == MOUSE_REPORT_FIELDS) to_ground();
}

void KeyDecoder::take_string(std::uint8_t byte) {
  if (state_ == State::STRING_ESCAPE) {
    if (byte == '\\') {  // ST
      to_ground();
      return;
    }
    // Any other sequence cuts the string short; it is read as usual.
    to_ground();
    state_ = State::ESCAPE;
    take_escape(byte);
    return;
  }
  // Nothing of the string is kept, however long it is. Its text may be UTF-8,
  // whose continuation bytes include 0x9C: that byte is the 8-bit ST only
  // where it continues no character, or in U+009C (C2 9C), ST in UTF-8. (In a
  // terminal that sends Latin-1, a string whose last letter leads a UTF-8
  // character has its ST taken as a continuation: it then ends with the
  // quiet.)
  if (continuations_left_ > 0 && is_continuation(byte)) {
    --continuations_left_;
    if (code_point_ == 0xC2 && byte == C1_ST) {
      to_ground();
    } else {
      ++body_bytes_;
    }
    return;
  }
  if (byte == BEL || byte == C1_ST) {
    to_ground();
  } else if (byte == ESC) {
    state_ = State::STRING_ESCAPE;
  } else {
    ++body_bytes_;
    continuations_left_ = utf8_continuations(byte);
    code_point_ = byte;
  }
}

bool KeyDecoder::start_utf8(std::uint8_t lead) {
  continuations_left_ = utf8_continuations(lead);
  if (continuations_left_ == 0) return false;
  code_point_ = lead & (0x7Fu >> (continuations_left_ + 1));  // the bits below the length marks
  // The second byte's range rules out overlong forms, surrogates and code points
  // beyond U+10FFFF.
  next_min_ = 0x80;
  next_max_ = 0xBF;
  if (lead == 0xE0) next_min_ = 0xA0;
  if (lead == 0xED) next_max_ = 0x9F;
  if (lead == 0xF0) next_min_ = 0x90;
  if (lead == 0xF4) next_max_ = 0x8F;
  state_ = State::UTF8;
  return true;
}

void KeyDecoder::take_utf8(std::uint8_t byte) {
  const bool alt = alt_;
  if (byte < next_min_ || byte > next_max_) {
    // The character broke off: it stands for one unknown character, and the byte
    // that broke it starts afresh.
    to_ground();
    if (!alt) character(NOT_LATIN1);
    take_ground(byte);
    return;
  }
  code_point_ = (code_point_ << 6) | (byte & 0x3Fu);
  next_min_ = 0x80;
  next_max_ = 0xBF;
  if (--continuations_left_ > 0) return;
  to_ground();
  if (code_point_ == C1_CSI) return start_eight_bit_csi();  // the 8-bit CSI in UTF-8
  if (!alt) character(character_code(code_point_));
}

// The input stayed quiet with something unfinished: take it as complete.
void KeyDecoder::settle() {
  const State state = state_;
  const bool alt = alt_;
  const bool bare = body_bytes_ == 0;
  const bool strange = strange_;
  to_ground();
  switch (state) {
    case State::ESCAPE:
      if (alt) {
        extended(BIOS_ALT_ESCAPE);
      } else {
        character(ESC);
      }
      break;
    case State::CSI:  // ESC [ alone was Alt+[; an 8-bit CSI alone, nothing
      if (bare && !strange) alt_key('[');
      break;
    case State::SS3:  // ESC O alone was Alt+O
      if (bare) alt_key('O');
      break;
    case State::STRING:  // ESC ] alone was Alt+], ESC P Alt+P, ...
      if (bare) alt_key(introducer_);
      break;
    case State::UTF8:
      if (!alt) character(NOT_LATIN1);
      break;
    case State::CSI_BRACKET:
    case State::MOUSE:
    case State::STRING_ESCAPE:
    case State::GROUND:
      break;
  }
}

void KeyDecoder::to_ground() {
  state_ = State::GROUND;
  alt_ = false;
  quiet_ = Duration::zero();
}

void KeyDecoder::extended(std::uint8_t code) {
  out_.push_back(0);
  out_.push_back(code);
}

void KeyDecoder::alt_key(std::uint8_t byte) {
  if (const std::uint8_t code = alt_code(byte); code != 0) extended(code);
}

void KeyDecoder::character(std::uint8_t ch) { out_.push_back(ch); }

}  // namespace console

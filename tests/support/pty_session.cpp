/*
 * Runs a program on a pseudo-terminal in a session of its own and shows everything it writes on a
 * libvterm emulator, so tests can type keys, wait for screen content and check exit status and
 * terminal modes. Terminal wraps libvterm and turns its state into Screen snapshots, grids of
 * cells addressed from (1, 1) that can be searched and dumped. PtySession::Impl builds a ChildPlan
 * before fork, forks, waits on a close-on-exec pipe that tells it whether execve succeeded, and
 * only then starts a reader thread. That thread feeds each read into the Terminal and the output
 * string under mu, increments version and notifies changed; the waiting methods compare version to
 * see news. Writes to the keyboard master take write_mu, because both the test thread and the
 * reader thread (answering the program's queries) write there. termios_changes and its flag tables
 * describe the difference between two sets of terminal modes in words.
 */
#include "pty_session.h"

#include "blocked_writing.h"
#include "common/write_all.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so it has to be called right after the failing call, before anything else can
// change errno.
[[noreturn]] void throw_errno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// ANSI numbers its colours with red in bit 0 and blue in bit 2; the console
// the other way round.
int console_from_ansi(int index) {
  // Swaps bit 0 and bit 2 and keeps bits 1 and 3: ANSI 1 (red) gives 4, ANSI 3 (0b0011) gives
  // 0b0110 = 6, ANSI 9 gives 0b1000 | 4 = 12.
  return (index & 0b1010) | ((index & 1) << 2) | ((index >> 2) & 1);
}

char colour_digit(int colour) {
  // One character per cell: '-' for the default colour, '?' for any value outside 0 to 15, hex
  // digits otherwise.
  if (colour == kDefaultColour) return '-';
  if (colour < 0 || colour > 15) return '?';
  return "0123456789ABCDEF"[colour];
}

// Encodes one code point as UTF-8; for example U+00E9 takes the two-byte branch: 0xC0 | (0xE9 >>
// 6) = 0xC3, then 0x80 | 0x29 = 0xA9.
void append_utf8(std::string& out, char32_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  auto byte = [](std::uint32_t b) { return static_cast<char>(static_cast<unsigned char>(b)); };
  if (u < 0x80) {
    out += byte(u);
  } else if (u < 0x800) {
    out += byte(0xC0 | (u >> 6));
    out += byte(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += byte(0xE0 | (u >> 12));
    out += byte(0x80 | ((u >> 6) & 0x3F));
    out += byte(0x80 | (u & 0x3F));
  } else {
    out += byte(0xF0 | (u >> 18));
    out += byte(0x80 | ((u >> 12) & 0x3F));
    out += byte(0x80 | ((u >> 6) & 0x3F));
    out += byte(0x80 | (u & 0x3F));
  }
}

// A file descriptor that closes itself; kept at 3 or above so that it never
// takes the place of a standard stream that the test process lacks.
class UniqueFd {
 public:
  UniqueFd() = default;
  // A descriptor from 0 to 2 is replaced by its lowest duplicate at 3 or above, made
  // close-on-exec, and the original is closed; errno is saved around close so a failed fcntl is
  // the error that gets thrown.
  explicit UniqueFd(int fd) : fd_(fd) {
    if (fd_ >= 0 && fd_ < 3) {
      const int high = fcntl(fd_, F_DUPFD_CLOEXEC, 3);
      const int saved = errno;
      ::close(fd_);
      errno = saved;
      fd_ = high;
      if (fd_ < 0) throw_errno("fcntl(F_DUPFD_CLOEXEC)");
    }
  }
  ~UniqueFd() { reset(); }
  // Ownership moves and the source is left at -1, so exactly one object closes the descriptor.
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace

// ---------------------------------------------------------------- Position

std::ostream& operator<<(std::ostream& os, const Position& p) {
  return os << "(column " << p.x << ", row " << p.y << ")";
}

// ---------------------------------------------------------------- Screen

Screen::Screen(int cols, int rows)
    : cols_(cols), rows_(rows), cells_(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows)) {
  // Rows and columns must both be at least 1.
  if (cols <= 0 || rows <= 0) throw std::invalid_argument("a screen needs at least one row and column");
}

const Cell& Screen::at(int x, int y) const {
  // Coordinates run from 1; on an 80-column screen cell (3, 2) is index (2 - 1) * 80 + (3 - 1) =
  // 82.
  if (x < 1 || x > cols_ || y < 1 || y > rows_) {
    std::ostringstream msg;
    msg << "cell " << Position{x, y} << " outside a screen of " << cols_ << "x" << rows_;
    throw std::out_of_range(msg.str());
  }
  return cells_[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(cols_) +
                static_cast<std::size_t>(x - 1)];
}

Cell& Screen::at(int x, int y) {
  // The non-const overload reuses the const one so the bounds check lives in one place.
  return const_cast<Cell&>(std::as_const(*this).at(x, y));
}

std::string Screen::row(int y) const { return text(1, y, cols_); }

std::string Screen::text(int x, int y, int length) const {
  std::string out;
  for (int i = 0; i < length; ++i) {
    const char32_t c = at(x + i, y).ch;
    // A cell holding 0 is the right half of a wide character (Terminal::screen writes 0 there), so
    // it adds nothing; blank cells hold a space and do appear.
    if (c != 0) append_utf8(out, c);
  }
  return out;
}

// The pointer to member picks which colour field of each cell is printed.
std::string Screen::colour_row(int y, int Cell::*colour) const {
  std::string out;
  for (int x = 1; x <= cols_; ++x) out += colour_digit(at(x, y).*colour);
  return out;
}

std::string Screen::fg_row(int y) const { return colour_row(y, &Cell::fg); }
std::string Screen::bg_row(int y) const { return colour_row(y, &Cell::bg); }

std::optional<Position> Screen::find(std::string_view wanted) const {
  for (int y = 1; y <= rows_; ++y) {
    // The row's text with the column at which each of its bytes starts.
    std::string line;
    std::vector<int> column_of_byte;
    for (int x = 1; x <= cols_; ++x) {
      const char32_t c = at(x, y).ch;
      if (c == 0) continue;
      append_utf8(line, c);
      // resize fills every new byte slot with x, so each byte maps to the column its character
      // starts in; a two-byte é at column 3 maps both bytes to 3.
      column_of_byte.resize(line.size(), x);
    }
    const std::size_t at_byte = line.find(wanted);
    // A match is found in bytes and mapped back to a column; text is never matched across two
    // rows.
    if (at_byte != std::string::npos) return Position{column_of_byte[at_byte], y};
  }
  return std::nullopt;
}

std::string Screen::dump(Dump what) const {
  std::ostringstream out;
  out << "screen " << cols_ << "x" << rows_ << ", cursor at " << cursor
      << (cursor_visible ? "" : ", hidden") << ", " << bells << " bell(s)\n";
  std::string ruler;
  // Every tenth column shows its tens digit, every fifth a colon, the rest a dot: column 10 shows
  // '1', 15 shows ':', 100 shows '0'.
  for (int x = 1; x <= cols_; ++x) ruler += x % 10 == 0 ? static_cast<char>('0' + (x / 10) % 10) : x % 5 == 0 ? ':' : '.';
  out << "    |" << ruler << "\n";
  auto trimmed = [](std::string s, char blank) {
    // For a row made only of blanks, npos + 1 wraps to 0 and the whole string is erased.
    s.erase(s.find_last_not_of(blank) + 1);
    return s;
  };
  for (int y = 1; y <= rows_; ++y) {
    // Row numbers are right-aligned in three characters so the bars line up.
    out << (y < 10 ? "  " : y < 100 ? " " : "") << y << " |" << trimmed(row(y), ' ') << "\n";
    if (what == Dump::colours) {
      out << " fg |" << trimmed(fg_row(y), '-') << "\n";
      out << " bg |" << trimmed(bg_row(y), '-') << "\n";
    }
  }
  return out.str();
}

// GoogleTest calls PrintTo to print a Screen in assertion messages, here with the colour rows.
void PrintTo(const Screen& screen, std::ostream* os) { *os << "\n" << screen.dump(Screen::Dump::colours); }

// ---------------------------------------------------------------- Terminal

struct Terminal::Impl {
  // The size is checked in make_vterm during member initialisation, so bad sizes throw before
  // anything needs freeing.
  Impl(int cols_in, int rows_in, TerminalOptions options)
      : cols(cols_in), rows(rows_in), vt(make_vterm(cols_in, rows_in)) {
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    VTermState* state = vterm_obtain_state(vt);
    vterm_state_set_bold_highbright(state, options.bold_is_bright ? 1 : 0);
    vterm_screen_enable_altscreen(screen, 1);
    callbacks.settermprop = &Impl::on_termprop;
    callbacks.bell = &Impl::on_bell;
    vterm_screen_set_callbacks(screen, &callbacks, this);
    // The callbacks are installed before the reset.
    vterm_screen_reset(screen, 1);
    vterm_output_set_callback(vt, &Impl::on_output, this);
    // The 16 palette entries are kept as RGB so that colour_of can map a direct RGB colour back to
    // its index.
    for (int i = 0; i < 16; ++i) {
      vterm_state_get_palette_color(state, i, &palette[static_cast<std::size_t>(i)]);
      vterm_screen_convert_color_to_rgb(screen, &palette[static_cast<std::size_t>(i)]);
    }
  }
  ~Impl() { vterm_free(vt); }
  Impl(const Impl&) = delete;

  // vterm_new takes rows before columns, the reverse of this function's parameters.
  static VTerm* make_vterm(int cols_in, int rows_in) {
    if (cols_in <= 0 || rows_in <= 0) throw std::invalid_argument("a terminal needs at least one row and column");
    VTerm* made = vterm_new(rows_in, cols_in);
    if (made == nullptr) throw std::runtime_error("vterm_new failed");
    return made;
  }
  Impl& operator=(const Impl&) = delete;

  // Only cursor visibility and the alternate screen are tracked; other properties are accepted and
  // ignored.
  static int on_termprop(VTermProp prop, VTermValue* val, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Impl*>(user)->cursor_visible = val->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) static_cast<Impl*>(user)->alternate_screen = val->boolean != 0;
    return 1;
  }
  static int on_bell(void* user) {
    ++static_cast<Impl*>(user)->bells;
    return 1;
  }
  // Bytes the emulator sends back to the program, such as answers to queries, go to the reply
  // sink; with no sink set they are dropped.
  static void on_output(const char* s, std::size_t len, void* user) {
    const auto* self = static_cast<Impl*>(user);
    if (self->reply) self->reply(std::string_view(s, len));
  }

  // Default colours map to kDefaultColour, indexed colours 0 to 15 to console order (indexed 1
  // gives 4), while higher indices and RGB colours are matched against the palette by RGB value,
  // falling back to kOtherColour.
  int colour_of(VTermColor c) const {
    if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return kDefaultColour;
    if (VTERM_COLOR_IS_INDEXED(&c)) {
      if (c.indexed.idx < 16) return console_from_ansi(c.indexed.idx);
      vterm_screen_convert_color_to_rgb(screen, &c);
    }
    for (int i = 0; i < 16; ++i) {
      const VTermColor& p = palette[static_cast<std::size_t>(i)];
      if (p.rgb.red == c.rgb.red && p.rgb.green == c.rgb.green && p.rgb.blue == c.rgb.blue)
        return console_from_ansi(i);
    }
    return kOtherColour;
  }

  int cols;
  int rows;
  VTerm* vt;
  VTermScreen* screen = nullptr;
  VTermScreenCallbacks callbacks{};
  std::array<VTermColor, 16> palette{};
  std::function<void(std::string_view)> reply;
  bool cursor_visible = true;
  bool alternate_screen = false;
  int bells = 0;
};

Terminal::Terminal(int cols, int rows, TerminalOptions options)
    : impl_(std::make_unique<Impl>(cols, rows, options)) {}

Terminal::~Terminal() = default;

void Terminal::feed(std::string_view bytes) {
  vterm_input_write(impl_->vt, bytes.data(), bytes.size());
}

void Terminal::resize(int cols, int rows) {
  if (cols <= 0 || rows <= 0) throw std::invalid_argument("a terminal needs at least one row and column");
  // libvterm takes rows first.
  vterm_set_size(impl_->vt, rows, cols);
  impl_->cols = cols;
  impl_->rows = rows;
}

void Terminal::on_reply(std::function<void(std::string_view)> sink) { impl_->reply = std::move(sink); }

Screen Terminal::screen() const {
  Screen s(impl_->cols, impl_->rows);
  for (int y = 1; y <= impl_->rows; ++y) {
    for (int x = 1; x <= impl_->cols; ++x) {
      VTermScreenCell vc{};
      vterm_screen_get_cell(impl_->screen, VTermPos{y - 1, x - 1}, &vc);
      Cell& cell = s.at(x, y);
      const std::uint32_t c = vc.chars[0];
      // libvterm reports 0 for an empty cell, shown as a space, and (uint32_t)-1 for the second
      // half of a wide character, stored as 0 so that text() skips it.
      cell.ch = c == 0 ? U' ' : c == static_cast<std::uint32_t>(-1) ? 0 : static_cast<char32_t>(c);
      cell.bold = vc.attrs.bold != 0;
      const bool reverse = vc.attrs.reverse != 0;
      const int fg = impl_->colour_of(vc.fg);
      const int bg = impl_->colour_of(vc.bg);
      // Reverse video is folded into the colours, so tests see the colours as displayed.
      cell.fg = reverse ? bg : fg;
      cell.bg = reverse ? fg : bg;
    }
  }
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  // libvterm's positions start at 0 and put the row first; Position has the column as x and counts
  // from 1.
  s.cursor = Position{pos.col + 1, pos.row + 1};
  s.cursor_visible = impl_->cursor_visible;
  s.alternate_screen = impl_->alternate_screen;
  s.bells = impl_->bells;
  VTermValue pen{};
  // The pen holds the colours that the next text written would get, converted the same way as the
  // cells' colours.
  vterm_state_get_penattr(vterm_obtain_state(impl_->vt), VTERM_ATTR_FOREGROUND, &pen);
  s.pen_fg = impl_->colour_of(pen.color);
  vterm_state_get_penattr(vterm_obtain_state(impl_->vt), VTERM_ATTR_BACKGROUND, &pen);
  s.pen_bg = impl_->colour_of(pen.color);
  return s;
}

// ---------------------------------------------------------------- small helpers

std::ostream& operator<<(std::ostream& os, const ExitStatus& status) {
  if (status.kind == ExitStatus::Kind::exited) return os << "exit code " << status.value;
  // sigabbrev_np gives the name without its SIG prefix, or null for an unknown number, so SIGKILL
  // prints as "signal 9 (SIGKILL)".
  const char* name = sigabbrev_np(status.value);
  return os << "signal " << status.value << " (SIG" << (name != nullptr ? name : "?") << ")";
}

User lookup_user(const std::string& name) {
  // The entry's strings live in this buffer; an entry too big for it makes getpwnam_r return an
  // error number, which is thrown.
  std::array<char, 4096> buf{};
  passwd entry{};
  passwd* found = nullptr;
  const int rc = getpwnam_r(name.c_str(), &entry, buf.data(), buf.size(), &found);
  // getpwnam_r returns the error number itself instead of setting errno.
  if (rc != 0) throw std::system_error(rc, std::generic_category(), "getpwnam_r(" + name + ")");
  // A zero result with no entry means the user does not exist.
  if (found == nullptr) throw std::runtime_error("no user named " + name);
  return User{name, entry.pw_uid, entry.pw_gid};
}

// Builds the usual cooked modes from nothing, so a session's starting modes do not depend on
// whatever terminal the test process has.
struct termios cooked_termios() {
  struct termios t {};
  t.c_iflag = BRKINT | ICRNL | IXON | IMAXBEL;
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = CS8 | CREAD | HUPCL;
  t.c_lflag = ISIG | ICANON | IEXTEN | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE;
  t.c_cc[VINTR] = 3;      // Ctrl+C
  t.c_cc[VQUIT] = 28;     // Ctrl+Backslash
  // 127 is DEL, which the Backspace key sends on most terminals.
  t.c_cc[VERASE] = 127;
  t.c_cc[VKILL] = 21;     // Ctrl+U
  t.c_cc[VEOF] = 4;       // Ctrl+D
  t.c_cc[VSTART] = 17;    // Ctrl+Q
  t.c_cc[VSTOP] = 19;     // Ctrl+S
  t.c_cc[VSUSP] = 26;     // Ctrl+Z
  t.c_cc[VREPRINT] = 18;  // Ctrl+R
  t.c_cc[VDISCARD] = 15;  // Ctrl+O
  t.c_cc[VWERASE] = 23;   // Ctrl+W
  t.c_cc[VLNEXT] = 22;    // Ctrl+V
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  // Both directions at 38400 baud.
  cfsetispeed(&t, B38400);
  cfsetospeed(&t, B38400);
  return t;
}

namespace {

struct FlagName {
  tcflag_t mask;
  const char* name;
};

constexpr FlagName kIflags[] = {
    {IGNBRK, "IGNBRK"}, {BRKINT, "BRKINT"}, {IGNPAR, "IGNPAR"}, {PARMRK, "PARMRK"},
    {INPCK, "INPCK"},   {ISTRIP, "ISTRIP"}, {INLCR, "INLCR"},   {IGNCR, "IGNCR"},
    {ICRNL, "ICRNL"},   {IUCLC, "IUCLC"},   {IXON, "IXON"},     {IXANY, "IXANY"},
    {IXOFF, "IXOFF"},   {IMAXBEL, "IMAXBEL"}, {IUTF8, "IUTF8"}};
constexpr FlagName kOflags[] = {
    {OPOST, "OPOST"}, {OLCUC, "OLCUC"}, {ONLCR, "ONLCR"},   {OCRNL, "OCRNL"},   {ONOCR, "ONOCR"},
    {ONLRET, "ONLRET"}, {OFILL, "OFILL"}, {OFDEL, "OFDEL"}, {NLDLY, "NLDLY"},   {CRDLY, "CRDLY"},
    {TABDLY, "TABDLY"}, {BSDLY, "BSDLY"}, {VTDLY, "VTDLY"}, {FFDLY, "FFDLY"}};
constexpr FlagName kCflags[] = {
    {CBAUD, "CBAUD"},   {CSIZE, "CSIZE"},   {CSTOPB, "CSTOPB"}, {CREAD, "CREAD"},
    {PARENB, "PARENB"}, {PARODD, "PARODD"}, {HUPCL, "HUPCL"},   {CLOCAL, "CLOCAL"},
    {CRTSCTS, "CRTSCTS"}};
constexpr FlagName kLflags[] = {
    {ISIG, "ISIG"},       {ICANON, "ICANON"},   {ECHO, "ECHO"},     {ECHOE, "ECHOE"},
    {ECHOK, "ECHOK"},     {ECHONL, "ECHONL"},   {NOFLSH, "NOFLSH"}, {TOSTOP, "TOSTOP"},
    {ECHOCTL, "ECHOCTL"}, {ECHOPRT, "ECHOPRT"}, {ECHOKE, "ECHOKE"}, {FLUSHO, "FLUSHO"},
    {PENDIN, "PENDIN"},   {IEXTEN, "IEXTEN"},   {EXTPROC, "EXTPROC"}};

struct CcName {
  int index;
  const char* name;
};
constexpr CcName kCcNames[] = {
    {VINTR, "VINTR"},   {VQUIT, "VQUIT"},       {VERASE, "VERASE"},     {VKILL, "VKILL"},
    {VEOF, "VEOF"},     {VTIME, "VTIME"},       {VMIN, "VMIN"},         {VSWTC, "VSWTC"},
    {VSTART, "VSTART"}, {VSTOP, "VSTOP"},       {VSUSP, "VSUSP"},       {VEOL, "VEOL"},
    {VREPRINT, "VREPRINT"}, {VDISCARD, "VDISCARD"}, {VWERASE, "VWERASE"}, {VLNEXT, "VLNEXT"},
    {VEOL2, "VEOL2"}};

std::string hex(tcflag_t v) {
  std::ostringstream s;
  s << "0x" << std::hex << v;
  return s.str();
}

template <std::size_t N>
void flag_changes(std::vector<std::string>& out, const char* field, tcflag_t before, tcflag_t after,
                  const FlagName (&names)[N]) {
  std::vector<std::string> set, cleared, fields;
  tcflag_t named = 0;
  for (const FlagName& f : names) {
    named |= f.mask;
    const tcflag_t b = before & f.mask;
    const tcflag_t a = after & f.mask;
    if (a == b) continue;
    // A mask with one bit is reported by name as set or cleared; a multi-bit field such as CSIZE
    // is reported as hex, so CS7 to CS8 gives "CSIZE 0x20 -> 0x30".
    if ((f.mask & (f.mask - 1)) == 0) {
      (a != 0 ? set : cleared).push_back(f.name);
    } else {
      fields.push_back(std::string(f.name) + " " + hex(b) + " -> " + hex(a));
    }
  }
  // Bits that no table entry covers are compared as one group, so no change goes unreported.
  if ((before & ~named) != (after & ~named))
    fields.push_back("other bits " + hex(before & ~named) + " -> " + hex(after & ~named));
  auto join = [](const std::vector<std::string>& parts) {
    std::string s;
    for (const std::string& p : parts) s += (s.empty() ? "" : " ") + p;
    return s;
  };
  std::string line;
  if (!set.empty()) line += join(set) + " set";
  if (!cleared.empty()) line += (line.empty() ? "" : ", ") + join(cleared) + " cleared";
  for (const std::string& f : fields) line += (line.empty() ? "" : ", ") + f;
  // With ECHO set and ICANON cleared the line is "c_lflag: ECHO set, ICANON cleared"; a field with
  // no change adds no line.
  if (!line.empty()) out.push_back(std::string(field) + ": " + line);
}

}  // namespace

// Returns an empty string when the two sets of modes agree; parts are joined with "; ".
std::string termios_changes(const struct termios& before, const struct termios& after) {
  std::vector<std::string> parts;
  flag_changes(parts, "c_iflag", before.c_iflag, after.c_iflag, kIflags);
  flag_changes(parts, "c_oflag", before.c_oflag, after.c_oflag, kOflags);
  flag_changes(parts, "c_cflag", before.c_cflag, after.c_cflag, kCflags);
  flag_changes(parts, "c_lflag", before.c_lflag, after.c_lflag, kLflags);
  for (const CcName& cc : kCcNames) {
    const auto i = static_cast<std::size_t>(cc.index);
    if (before.c_cc[i] != after.c_cc[i])
      parts.push_back(std::string("c_cc[") + cc.name + "]: " + std::to_string(before.c_cc[i]) + " -> " +
                      std::to_string(after.c_cc[i]));
  }
  // A change of speed is only flagged, not spelled out.
  if (cfgetispeed(&before) != cfgetispeed(&after) || cfgetospeed(&before) != cfgetospeed(&after))
    parts.push_back("speed changed");
  std::string s;
  for (const std::string& p : parts) s += (s.empty() ? "" : "; ") + p;
  return s;
}

// ---------------------------------------------------------------- PtySession

namespace {

// Where the child stopped when it could not start the program.
enum ChildStage : int { kStageSignals, kStageTerminal, kStageUser, kStageDirectory, kStageExec };

// Turns the stage number the child sent over the report pipe into words; any unknown number reads
// as "execute".
const char* stage_text(int stage) {
  switch (stage) {
    case kStageSignals: return "reset signals";
    case kStageTerminal: return "take the pty as controlling terminal";
    case kStageUser: return "change user";
    case kStageDirectory: return "enter the working directory";
    default: return "execute";
  }
}

// Everything the child needs, made before fork: after fork in a process with
// threads only async-signal-safe calls are allowed.
struct ChildPlan {
  int slave = -1;
  int output_slave = -1;  // standard output and error, when not on `slave`
  int report = -1;  // close-on-exec pipe for the errno of a failed start
  const char* directory = nullptr;
  std::optional<User> user;
  std::vector<int> ignored_signals;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

[[noreturn]] void run_child(const ChildPlan& plan) {
  // The stage and errno go out in one write to the close-on-exec pipe; a short write is still
  // reported, since the parent treats any bytes as failure.
  auto fail = [&plan](int stage) {
    const int message[2] = {stage, errno};
    [[maybe_unused]] const ssize_t n = write(plan.report, message, sizeof message);
    _exit(127);
  };
  sigset_t none;
  sigemptyset(&none);
  // Both the signal mask and ignored dispositions survive fork and execve, so they are reset
  // before the plan's own ignored signals are applied.
  if (sigprocmask(SIG_SETMASK, &none, nullptr) != 0) fail(kStageSignals);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int s = 1; s < NSIG; ++s) sigaction(s, &dfl, nullptr);  // fails only for signals that cannot be caught
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  for (const int s : plan.ignored_signals) {
    if (sigaction(s, &ign, nullptr) != 0) fail(kStageSignals);
  }
  // Nothing of the test's own descriptors may leak into the program.
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0 && errno != ENOSYS) fail(kStageSignals);

  // setsid comes first, because only a session leader without a controlling terminal can take one
  // with TIOCSCTTY; the slave was opened with O_NOCTTY, so no terminal was acquired earlier.
  if (setsid() < 0 || ioctl(plan.slave, TIOCSCTTY, 0) < 0) fail(kStageTerminal);
  for (int fd = 0; fd < 3; ++fd) {
    // Standard input always comes from the keyboard slave, while output and error come from the
    // separate output slave when there is one.
    const int from = fd > 0 && plan.output_slave >= 0 ? plan.output_slave : plan.slave;
    // dup2 does nothing when source and target are the same number, so close-on-exec is cleared
    // explicitly.
    if (dup2(from, fd) < 0 || fcntl(fd, F_SETFD, 0) < 0) fail(kStageTerminal);
  }
  if (plan.user) {
    const gid_t gid = plan.user->gid;
    // Groups and gid are changed before the uid, since after setuid the process could no longer
    // change them.
    if (setgroups(1, &gid) != 0 || setgid(gid) != 0 || setuid(plan.user->uid) != 0) fail(kStageUser);
  }
  if (plan.directory != nullptr && chdir(plan.directory) != 0) fail(kStageDirectory);
  // argv[0] is used as a path, with no PATH search.
  execve(plan.argv[0], plan.argv.data(), plan.envp.data());
  // execve returns only when it fails.
  fail(kStageExec);
  _exit(127);
}

struct Pty {
  UniqueFd master;
  UniqueFd slave;
  std::string slave_name;
};

// A pseudo-terminal in the given modes and size; its master does not block.
Pty open_pty(const SessionOptions& options) {
  Pty pty;
  pty.master = UniqueFd(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!pty.master) throw_errno("posix_openpt");
  if (grantpt(pty.master.get()) != 0 || unlockpt(pty.master.get()) != 0) throw_errno("grantpt/unlockpt");
  std::array<char, 128> slave_name{};
  if (const int rc = ptsname_r(pty.master.get(), slave_name.data(), slave_name.size()); rc != 0)
    throw std::system_error(rc, std::generic_category(), "ptsname_r");
  pty.slave = UniqueFd(open(slave_name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!pty.slave) throw_errno(std::string("open ") + slave_name.data());
  pty.slave_name = slave_name.data();
  const struct termios cooked = cooked_termios();
  if (tcsetattr(pty.slave.get(), TCSANOW, &cooked) != 0) throw_errno("tcsetattr");
  // winsize takes rows first.
  const winsize size{static_cast<unsigned short>(options.rows), static_cast<unsigned short>(options.cols), 0, 0};
  if (ioctl(pty.master.get(), TIOCSWINSZ, &size) != 0) throw_errno("TIOCSWINSZ");
  const int flags = fcntl(pty.master.get(), F_GETFL);
  // The reader and write_all both rely on EAGAIN rather than blocking.
  if (flags < 0 || fcntl(pty.master.get(), F_SETFL, flags | O_NONBLOCK) < 0) throw_errno("fcntl(O_NONBLOCK)");
  return pty;
}

}  // namespace

struct PtySession::Impl {
  // shown_before is fed into the emulator before the program starts, so the screen begins with it
  // already shown.
  explicit Impl(SessionOptions opts)
      : options(std::move(opts)), terminal(options.cols, options.rows) {
    terminal.feed(options.shown_before);
  }

  void start();
  void reader_loop();
  void stop_reader();
  void write_all(std::string_view bytes);
  bool try_reap();
  Clock::time_point deadline(std::optional<milliseconds> timeout) const {
    return Clock::now() + timeout.value_or(kWaitTimeout);
  }
  testing::AssertionResult failure(const std::string& why, const Screen& screen, Screen::Dump dump) const;

  // What the program writes is read from here.
  int screen_fd() const { return output_master ? output_master.get() : master.get(); }

  SessionOptions options;
  UniqueFd master;
  UniqueFd output_master;  // with separate_output
  std::string screen_slave_name;  // of the terminal the emulator shows
  UniqueFd wake_read;
  UniqueFd wake_write;
  pid_t pid = -1;
  std::optional<ExitStatus> status;  // set once reaped; touched by the test's thread only
  struct termios start_termios {};

  // What the reader thread shares with the test's thread.
  mutable std::mutex mu;
  std::condition_variable changed;
  Terminal terminal;
  std::string output;
  // Waiters remember this count and wake when it moves.
  std::uint64_t version = 0;  // counts the reads fed to the terminal
  bool closed = false;  // nothing more reaches the screen: the program hung up, or the test closed or stopped reading
  std::string reader_error;

  std::mutex write_mu;
  std::thread reader;
};

void PtySession::Impl::start() {
  // Both sizes must fit winsize's unsigned short fields.
  if (options.cols <= 0 || options.rows <= 0 || options.cols > 65535 || options.rows > 65535)
    throw std::invalid_argument("terminal size out of range");

  std::vector<std::string> args{options.program.string()};
  args.insert(args.end(), options.args.begin(), options.args.end());
  // The program gets only this environment: these two entries, then options.environment, where an
  // empty value removes a name.
  std::map<std::string, std::string> env{{"PATH", "/usr/local/bin:/usr/bin:/bin"},
                                         {"TERM", "xterm-256color"}};
  for (const auto& [name, value] : options.environment) {
    if (value) {
      env[name] = *value;
    } else {
      env.erase(name);
    }
  }
  std::vector<std::string> env_lines;
  for (const auto& [name, value] : env) env_lines.push_back(name + "=" + value);
  const std::string directory = options.working_directory.string();

  Pty keyboard = open_pty(options);
  // On Linux tcgetattr on the master returns the slave's modes, here the cooked ones open_pty just
  // set.
  if (tcgetattr(keyboard.master.get(), &start_termios) != 0) throw_errno("tcgetattr");
  Pty screen_pty;
  if (options.separate_output) screen_pty = open_pty(options);

  int report_pipe[2];
  if (pipe2(report_pipe, O_CLOEXEC) != 0) throw_errno("pipe2");
  // The write end is close-on-exec, so a successful execve closes it and the parent's read sees
  // end-of-file.
  UniqueFd report_read(report_pipe[0]);
  UniqueFd report_write(report_pipe[1]);
  int wake_pipe[2];
  if (pipe2(wake_pipe, O_CLOEXEC) != 0) throw_errno("pipe2");
  wake_read = UniqueFd(wake_pipe[0]);
  wake_write = UniqueFd(wake_pipe[1]);

  ChildPlan plan;
  plan.slave = keyboard.slave.get();
  plan.output_slave = screen_pty.slave ? screen_pty.slave.get() : -1;
  plan.ignored_signals = options.ignored_signals;
  plan.report = report_write.get();
  plan.directory = directory.empty() ? nullptr : directory.c_str();
  plan.user = options.user;
  // argv and envp point into args and env_lines, which stay alive in this frame until fork has
  // copied them.
  for (std::string& a : args) plan.argv.push_back(a.data());
  plan.argv.push_back(nullptr);
  for (std::string& e : env_lines) plan.envp.push_back(e.data());
  plan.envp.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw_errno("fork");
  // The child only calls what run_child calls and never returns from it.
  if (child == 0) run_child(plan);
  pid = child;
  // From now on the program alone holds its side: its end shows as EIO.
  keyboard.slave.reset();
  screen_pty.slave.reset();
  // The parent's copy of the write end must go before the read, or end-of-file would never arrive.
  report_write.reset();

  int message[2] = {0, 0};
  ssize_t n;
  do {
    n = read(report_read.get(), message, sizeof message);
  } while (n < 0 && errno == EINTR);
  // Any bytes at all mean the child failed before exec and has exited; it is reaped and pid set to
  // -1 so the destructor leaves it alone.
  if (n != 0) {
    int ignored;
    while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
    // A short message carries no usable errno, so EPROTO stands for it.
    const int err = n == static_cast<ssize_t>(sizeof message) ? message[1] : EPROTO;
    throw std::system_error(err, std::generic_category(),
                            "cannot start " + options.program.string() + ": " +
                                (n == static_cast<ssize_t>(sizeof message) ? stage_text(message[0]) : "no report"));
  }

  screen_slave_name = options.separate_output ? screen_pty.slave_name : keyboard.slave_name;
  master = std::move(keyboard.master);
  output_master = std::move(screen_pty.master);
  // The sink runs inside feed on the reader thread while mu is held, so reader_error is written
  // under the same lock under which failure() reads it.
  terminal.on_reply([this](std::string_view reply) {
    try {
      write_all(reply);
    } catch (const std::exception& e) {
      reader_error = std::string("cannot answer the program's query: ") + e.what();
    }
  });
  // The reader starts last, once master and output_master are in place.
  reader = std::thread([this] { reader_loop(); });
}

void PtySession::Impl::reader_loop() {
  std::array<char, 65536> buf;
  for (;;) {
    // No timeout: the reader sleeps until output arrives or stop_reader writes to the wake pipe.
    pollfd fds[2] = {{screen_fd(), POLLIN, 0}, {wake_read.get(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      const std::lock_guard lock(mu);
      reader_error = std::string("poll: ") + std::strerror(errno);
      closed = true;
      changed.notify_all();
      return;
    }
    // Waking wins over pending output; whatever is still unread stays in the pty.
    if (fds[1].revents != 0) return;
    // errno is copied at once, before the lock is taken.
    const ssize_t n = read(screen_fd(), buf.data(), buf.size());
    const int err = errno;
    const std::lock_guard lock(mu);
    // Feeding under mu keeps the emulator consistent for screen(); each successful read adds one
    // to version.
    if (n > 0) {
      const std::string_view bytes(buf.data(), static_cast<std::size_t>(n));
      terminal.feed(bytes);
      output.append(bytes);
      ++version;
      changed.notify_all();
      continue;
    }
    // The master is non-blocking, so a read with nothing left gives EAGAIN and the loop polls
    // again.
    if (n < 0 && (err == EAGAIN || err == EINTR)) continue;
    // EIO: every holder of the program's side has closed it, after all it wrote was read.
    if (n < 0 && err != EIO) reader_error = std::string("read: ") + std::strerror(err);
    closed = true;
    changed.notify_all();
    return;
  }
}

// Later calls return at once, since a joined thread is no longer joinable.
void PtySession::Impl::stop_reader() {
  if (!reader.joinable()) return;
  const char wake = 1;
  if (write(wake_write.get(), &wake, 1) != 1) {
    std::cerr << "cannot wake the pty reader: " << std::strerror(errno) << "\n";
    std::abort();  // joining would hang
  }
  reader.join();
}

// write_mu keeps the test's keys and the reader's replies from interleaving; the whole write
// shares one kWaitTimeout deadline, so a program that stops reading makes a full pty throw "does
// not read its input".
void PtySession::Impl::write_all(std::string_view bytes) {
  const std::lock_guard lock(write_mu);
  if (!master) throw std::logic_error("the master side is closed");
  const auto until = deadline(std::nullopt);
  while (!bytes.empty()) {
    const ssize_t n = write(master.get(), bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) throw_errno("write to the pty");
    const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now()).count();
    if (left <= 0) throw std::runtime_error("the program does not read its input");
    pollfd fd{master.get(), POLLOUT, 0};
    if (poll(&fd, 1, static_cast<int>(left)) < 0 && errno != EINTR) throw_errno("poll");
  }
}

// WNOWAIT leaves the child a zombie, so its process group id cannot be reused while the rest of
// the group is killed; the real waitpid follows, and the status is cached for later calls.
bool PtySession::Impl::try_reap() {
  if (status) return true;
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) throw_errno("waitid");
  if (info.si_pid == 0) return false;
  // The zombie still holds its number, so the group cannot be another's yet.
  ::kill(-pid, SIGKILL);
  int raw = 0;
  while (waitpid(pid, &raw, 0) < 0) {
    if (errno != EINTR) throw_errno("waitpid");
  }
  status = WIFEXITED(raw) ? ExitStatus::exited(WEXITSTATUS(raw)) : ExitStatus::signalled(WTERMSIG(raw));
  return true;
}

testing::AssertionResult PtySession::Impl::failure(const std::string& why, const Screen& screen,
                                                   Screen::Dump dump) const {
  auto result = testing::AssertionFailure();
  result << why << "\n";
  if (!reader_error.empty()) result << "pty reader: " << reader_error << "\n";
  result << screen.dump(dump);
  return result;
}

PtySession::PtySession(SessionOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  impl_->start();
}

// The reader is stopped before anything else, and a program not yet reaped is killed with its
// group and then collected.
PtySession::~PtySession() {
  impl_->stop_reader();
  if (impl_->pid > 0 && !impl_->status) {
    ::kill(-impl_->pid, SIGKILL);
    ::kill(impl_->pid, SIGKILL);  // also when it left its process group
    int raw;
    while (waitpid(impl_->pid, &raw, 0) < 0 && errno == EINTR) {
    }
  }
}

pid_t PtySession::pid() const { return impl_->pid; }

// With a gap, bytes go one at a time: "ab" with 50 ms sends 'a', sleeps 50 ms, then sends 'b'; a
// multi-byte character is split across writes.
void PtySession::send(std::string_view bytes, milliseconds gap) {
  if (gap.count() <= 0) {
    impl_->write_all(bytes);
    return;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(gap);
    impl_->write_all(bytes.substr(i, 1));
  }
}

// A copy made under mu, so it never shows a read half-fed.
Screen PtySession::screen() const {
  const std::lock_guard lock(impl_->mu);
  return impl_->terminal.screen();
}

std::string PtySession::output() const {
  const std::lock_guard lock(impl_->mu);
  return impl_->output;
}

// The predicate is checked on a fresh snapshot each time version changes; a closed terminal fails
// right after the last check, and the deadline covers the whole wait.
testing::AssertionResult PtySession::wait_until(const std::function<bool(const Screen&)>& holds,
                                                std::string_view what, std::optional<milliseconds> timeout) {
  const milliseconds limit = timeout.value_or(kWaitTimeout);
  const auto until = Clock::now() + limit;
  std::unique_lock lock(impl_->mu);
  for (;;) {
    const Screen now = impl_->terminal.screen();
    if (holds(now)) return testing::AssertionSuccess();
    if (impl_->closed)
      return impl_->failure("the program's terminal closed before the screen showed " + std::string(what), now,
                            Screen::Dump::colours);
    const std::uint64_t seen = impl_->version;
    // Waiting on version != seen catches reads that happened before the wait began, and ignores
    // wakeups with no new data.
    if (!impl_->changed.wait_until(lock, until, [&] { return impl_->version != seen || impl_->closed; })) {
      return impl_->failure("timed out after " + std::to_string(limit.count()) + " ms waiting for " +
                                std::string(what),
                            impl_->terminal.screen(), Screen::Dump::colours);
    }
  }
}

testing::AssertionResult PtySession::wait_for_text(std::string_view text, std::optional<milliseconds> timeout) {
  return wait_until([text](const Screen& s) { return s.contains(text); },
                    "the text \"" + std::string(text) + "\"", timeout);
}

testing::AssertionResult PtySession::wait_for_text(int row, std::string_view text,
                                                   std::optional<milliseconds> timeout) {
  // The row is range-checked first because Screen::row throws for a row off the screen.
  return wait_until(
      [row, text](const Screen& s) { return row >= 1 && row <= s.rows() && s.row(row).find(text) != std::string::npos; },
      "row " + std::to_string(row) + " to contain \"" + std::string(text) + "\"", timeout);
}

// Succeeds once a whole quiet period passes with no read; the overall limit is checked only after
// a change, so with quiet 100 ms and writes every 50 ms it fails once the limit passes.
testing::AssertionResult PtySession::settle(milliseconds quiet, std::optional<milliseconds> timeout) {
  const milliseconds limit = timeout.value_or(kWaitTimeout);
  const auto until = Clock::now() + limit;
  std::unique_lock lock(impl_->mu);
  for (;;) {
    const std::uint64_t seen = impl_->version;
    if (!impl_->changed.wait_for(lock, quiet, [&] { return impl_->version != seen || impl_->closed; }))
      return testing::AssertionSuccess();
    if (impl_->closed) return testing::AssertionSuccess();  // nothing more can come
    if (Clock::now() >= until)
      return impl_->failure("the program kept writing for " + std::to_string(limit.count()) +
                                " ms without a pause of " + std::to_string(quiet.count()) + " ms",
                            impl_->terminal.screen(), Screen::Dump::text);
  }
}

// Polls for the exit every 2 ms, then waits, with what remains of the same deadline, for the
// reader to see the terminal close, and returns the status even if that never happens.
std::optional<ExitStatus> PtySession::wait_exit(std::optional<milliseconds> timeout) {
  const auto until = impl_->deadline(timeout);
  while (!impl_->try_reap()) {
    if (Clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(milliseconds{2});
  }
  // The end of the output follows the end of the program.
  std::unique_lock lock(impl_->mu);
  impl_->changed.wait_until(lock, until, [&] { return impl_->closed; });
  return impl_->status;
}

std::optional<ExitStatus> PtySession::exit_status() {
  impl_->try_reap();
  return impl_->status;
}

// Only the program itself gets the signal, not its group; after reaping, its pid may belong to
// another process, so this throws.
void PtySession::kill(int signal) {
  if (impl_->status) throw std::logic_error("the program has already ended");
  if (::kill(impl_->pid, signal) != 0) throw_errno("kill");
}

void PtySession::resize(int cols, int rows) {
  // The emulator is resized first and version bumped so waiters look again; setting the pty's size
  // then sends SIGWINCH to the foreground process group.
  if (cols <= 0 || rows <= 0 || cols > 65535 || rows > 65535) throw std::invalid_argument("terminal size out of range");
  {
    const std::lock_guard lock(impl_->mu);
    impl_->terminal.resize(cols, rows);
    ++impl_->version;
    impl_->changed.notify_all();
  }
  const winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
  if (impl_->output_master && ioctl(impl_->output_master.get(), TIOCSWINSZ, &size) != 0) throw_errno("TIOCSWINSZ");
  if (!impl_->master || ioctl(impl_->master.get(), TIOCSWINSZ, &size) != 0) throw_errno("TIOCSWINSZ");
}

// Writes to the screen's slave as some other process would, without going through the program;
// O_NOCTTY keeps the test from taking it as controlling terminal.
void PtySession::scribble(std::string_view bytes) {
  const UniqueFd other(open(impl_->screen_slave_name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!other) throw_errno("open " + impl_->screen_slave_name);
  if (!common::write_all(other.get(), bytes)) throw_errno("write to " + impl_->screen_slave_name);
}

// The reader stops first so it never polls a closed descriptor; the master is dropped under
// write_mu so no write is in progress when it closes.
void PtySession::close_master() {
  impl_->stop_reader();
  {
    const std::lock_guard write_lock(impl_->write_mu);
    impl_->master.reset();
  }
  impl_->output_master.reset();
  const std::lock_guard lock(impl_->mu);
  impl_->closed = true;
  impl_->changed.notify_all();
}

// Only the output pty closes; the keyboard master stays writable.
void PtySession::close_output() {
  if (!impl_->options.separate_output) throw std::logic_error("the program has no separate output terminal");
  impl_->stop_reader();
  impl_->output_master.reset();
  const std::lock_guard lock(impl_->mu);
  impl_->closed = true;
  impl_->changed.notify_all();
}

// The masters stay open but unread, so the program's output backs up in the pty.
void PtySession::stop_reading() {
  impl_->stop_reader();
  const std::lock_guard lock(impl_->mu);
  impl_->closed = true;  // nothing more reaches the screen
  impl_->changed.notify_all();
}

testing::AssertionResult PtySession::wait_blocked_writing(std::optional<milliseconds> timeout) {
  // The callback gives a reason to stop waiting when the program has already ended, naming its
  // exit status.
  return test_support::wait_blocked_writing(impl_->pid, timeout.value_or(kWaitTimeout), [this]() -> std::optional<std::string> {
    if (!exit_status()) return std::nullopt;
    std::ostringstream why;
    why << "the program ended, " << *impl_->status;
    return why.str();
  });
}

// Reads the modes as the program has left them, through the master.
struct termios PtySession::termios() const {
  if (!impl_->master) throw std::logic_error("the master side is closed");
  struct termios t {};
  if (tcgetattr(impl_->master.get(), &t) != 0) throw_errno("tcgetattr");
  return t;
}

// The cooked modes open_pty set, read before the program ran.
const struct termios& PtySession::termios_at_start() const { return impl_->start_termios; }

}  // namespace e2e

/*
 * Turns the program's arguments into a Request without touching the terminal or the log.
 * read_command_line looks at the first argument for the options that must stand alone and hands
 * every other command line to check_run, which walks the arguments once through an Arguments
 * cursor so that an option taking a value can read it after "=" or from the next argument. Each
 * problem becomes a refusal: a message on standard error naming the argument through quoted, with
 * EXIT_CANNOT_START. After the walk, a listing is answered for the chosen lexicon, and a lexicon
 * other than the default gets its own log name unless --log or --no-log was given.
 */
#include "zavcheck/options.h"

#include <unistd.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <utility>

#include "zav/lexicons.h"
#include "zav/word_list.h"
#include "zavcheck/about.h"

namespace zavcheck {
namespace {

// An argument as the error shows it: a control byte in it could otherwise
// change the terminal's modes when the message reaches one.
std::string quoted(std::string_view argument) {
  // Each escaped byte takes its high four bits, then its low four, as digits: a tab, byte 0x09,
  // shows as \x09.
  static constexpr char HEX[] = "0123456789abcdef";
  std::string text = "'";
  for (const char c : argument) {
    const auto byte = static_cast<unsigned char>(c);
    // Only bytes below 0x20 and 0x7f are escaped; bytes from 0x80 up, such as those of UTF-8
    // letters, pass unchanged.
    if (byte < 0x20 || byte == 0x7f) {
      text += "\\x";
      text += HEX[byte >> 4];
      text += HEX[byte & 0xf];
    } else {
      text += c;
    }
  }
  text += '\'';
  return text;
}

// The problem, then the argument it is about when there is one, then what follows it.
Request refusal(std::string_view problem, std::optional<std::string_view> argument, std::string_view after = {}) {
  std::string text = "zavcheck: ";
  text += problem;
  if (argument) {
    text += ' ';
    text += quoted(*argument);
  }
  // `after` follows the closing quote directly, so it brings its own separator, as "; this program
  // has ..." does.
  text += after;
  text += "\nTry 'zavcheck --help' for more information.\n";
  // A refusal never checks: its text goes to standard error, while the console options and the log
  // keep their defaults.
  Request refused;
  refused.check = false;
  refused.fd = STDERR_FILENO;
  refused.text = std::move(text);
  refused.status = common::EXIT_CANNOT_START;
  return refused;
}

constexpr std::string_view CLEAR_AFTER_RANGE = "--clear-after takes a whole number of seconds from 1 to 3600";

// The seconds of --clear-after: digits only, from CLEAR_AFTER_MIN to CLEAR_AFTER_MAX.
std::optional<std::chrono::seconds> whole_seconds(std::string_view value) {
  // No value of more than four digits can be in range, and the length cap keeps the sum far from
  // overflowing an int: "0010" passes as 10, while "00010" is refused here.
  if (value.empty() || value.size() > 4) return std::nullopt;
  int seconds = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    seconds = seconds * 10 + (c - '0');
  }
  // "0" and "3601" are both refused here.
  if (seconds < CLEAR_AFTER_MIN || seconds > CLEAR_AFTER_MAX) return std::nullopt;
  return std::chrono::seconds(seconds);
}

constexpr std::string_view LOG_PATH_NEEDED = "--log takes the path of the log file";

// Whether ARGUMENT is NAME, an option that takes a value: alone, the value in
// the next argument, or as "NAME=value". Only such an option is named with "=":
// "--big=yes" stays one unknown option.
bool names(std::string_view argument, std::string_view name) {
  // "--log" and "--log=x" name "--log"; "--logs" does not, since the character after the name must
  // be "=".
  return argument.starts_with(name) && (argument.size() == name.size() || argument[name.size()] == '=');
}

// The arguments of a run, taken one after another.
class Arguments {
 public:
  // The span refers to the caller's array of arguments, which must outlive the cursor.
  explicit Arguments(std::span<const char* const> arguments) : arguments_(arguments) {}

  bool done() const { return next_ == arguments_.size(); }
  // No bound check: callers test done() first.
  std::string_view next() { return arguments_[next_++]; }

  // The value of NAME, which ARGUMENT names: after its "=", or the next
  // argument; none when NAME comes last without one.
  std::optional<std::string_view> value_of(std::string_view argument, std::string_view name) {
    // Called only after names() matched, so a longer argument has "=" right after the name; the
    // value may be empty, as in "--log=", which the callers refuse.
    if (argument.size() > name.size()) return argument.substr(name.size() + 1);
    // Otherwise the next argument is taken whatever it holds, even one that begins with "-".
    if (done()) return std::nullopt;
    return next();
  }

 private:
  std::span<const char* const> arguments_;
  std::size_t next_ = 0;
};

// The names of the program's lexicons, for a refusal: "en, enable, nl".
std::string lexicon_names() {
  // In the order zav::lexicons() gives, joined by ", ".
  std::string names;
  for (const zav::Lexicon& lexicon : zav::lexicons()) {
    if (!names.empty()) names += ", ";
    names += lexicon.name;
  }
  return names;
}

// The options of a run, in any order, or --version or --word-list alone; with each,
// --lexicon. A later option of the same name overrides an earlier one, and of --log
// and --no-log the later holds.
Request check_run(std::span<const char* const> given) {
  Request run;
  std::optional<std::string_view> listing;  // --version or --word-list
  bool run_option = false;                  // an option of a run, which a listing refuses
  bool log_given = false;
  for (Arguments arguments(given); !arguments.done();) {
    const std::string_view argument = arguments.next();
    if (names(argument, "--lexicon")) {
      const std::optional<std::string_view> value = arguments.value_of(argument, "--lexicon");
      // Both "--lexicon" as the last argument and "--lexicon=" end here, the message listing the
      // names there are.
      if (!value || value->empty()) return refusal("--lexicon takes the name of a lexicon: " + lexicon_names(), {});
      run.lexicon = zav::find_lexicon(*value);
      if (run.lexicon == nullptr) return refusal("unknown lexicon", *value, "; this program has " + lexicon_names());
      // Set whenever a lexicon is named, the default one included.
      run.console.fold_accents = true;
      continue;
    }
    // --lexicon is handled above, so it may stand before or after a listing; any other argument
    // after a listing, or a listing after an option of a run, is refused: "--big --version" fails
    // at --version, "--version --big" at --big.
    if (listing || ((argument == "--version" || argument == "--word-list") && run_option)) {
      return refusal("unexpected argument", argument);
    }
    run_option = true;
    if (argument == "--version" || argument == "--word-list") {
      listing = argument;
    } else if (argument == "--big") {
      run.console.big = true;
    } else if (argument == "--confirm") {
      run.console.confirm = true;
    } else if (argument == "--lock") {
      run.console.lock = true;
    } else if (names(argument, "--clear-after")) {
      const std::optional<std::string_view> value = arguments.value_of(argument, "--clear-after");
      if (!value) return refusal(CLEAR_AFTER_RANGE, std::nullopt);
      // A later --clear-after replaces an earlier value.
      run.console.clear_after = whole_seconds(*value);
      // The message then reads "... from 1 to 3600, not '0'" for a value of 0.
      if (!run.console.clear_after) return refusal(std::string(CLEAR_AFTER_RANGE) + ", not", *value);
    } else if (names(argument, "--log")) {
      const std::optional<std::string_view> value = arguments.value_of(argument, "--log");
      if (!value || value->empty()) return refusal(LOG_PATH_NEEDED, std::nullopt);
      run.log = std::string(*value);
      log_given = true;
    } else if (argument == "--no-log") {
      // A later --log sets the path again, so of the two the later holds; either marks log_given,
      // which keeps the lexicon's own log name from applying.
      run.log.reset();
      log_given = true;
    } else {
      // --help and --lexicons are known, but only alone.
      const bool known = argument == "--help" || argument == "-h" || argument == "--lexicons";
      // An option known only alone, or a word without a leading dash, is an unexpected argument
      // rather than an unknown option.
      return refusal(argument.starts_with('-') && !known ? "unknown option" : "unexpected argument", argument);
    }
  }
  // With no --lexicon, listings and the log name use the first of zav::lexicons().
  const zav::Lexicon& lexicon = run.lexicon != nullptr ? *run.lexicon : zav::lexicons().front();
  if (listing) {
    run.check = false;
    // The listing goes to standard output with EXIT_DONE, the Request defaults.
    run.text = *listing == "--version" ? version_text(lexicon) : zav::list_words(lexicon.table);
  } else if (!log_given && &lexicon != &zav::lexicons().front()) {
    run.log = lexicon_log_file(lexicon.name);
  }
  return run;
}

}  // namespace

std::string usage_text() {
  return "Usage: zavcheck [--lexicon NAME] [--big] [--clear-after SECONDS]\n"
         "                [--log PATH | --no-log] [--confirm] [--lock]\n"
         "       zavcheck [--lexicon NAME] --version | --word-list\n"
         "       zavcheck --help | --lexicons\n"
         "\n"
         "Checks the words of a move against a word list built into the program: the\n"
         "default lexicon's, or that of the lexicon --lexicon names.\n"
         "At a terminal, type the words on one line and press Enter: the answer is\n"
         "GOOD when every word is in the list and BAD when at least one is not,\n"
         "without saying which. A blank line asks whether to end the program.\n"
         "\n"
         "Line mode: when standard input or output is not a terminal, every input\n"
         "line gives one output line, its verdict (an empty line when it holds no\n"
         "word), answered as soon as it arrives:\n"
         "  echo \"cat dog\" | zavcheck\n"
         "\n"
         "Every checked line is appended, time-stamped, to zavcheck.log in the current\n"
         "folder (zavcheck-NAME.log in a lexicon other than the default, or the file\n"
         "--log names), with an asterisk after each word not in the list; start the\n"
         "program in the folder where the log belongs.\n"
         "\n"
         "Exit status:\n"
         "  0    at a terminal: the run was ended at the exit question; in line mode:\n"
         "       every checked line was GOOD, or none was checked; an option answered\n"
         "  1    at least one line was BAD (line mode only)\n"
         "  2    the log could not be opened (the reason is shown), or the command\n"
         "       line was not understood\n"
         "  217  a read or a write failed (in line mode also a line too long for the\n"
         "       memory there is)\n"
         "\n"
         "Options:\n"
         "  -h, --help             show this text and end\n"
         "  --version              show the version and the word list in use, with the\n"
         "                         SHA-256 of its words, and the lexicons, and end\n"
         "  --word-list            write every word of the list in use, one a line,\n"
         "                         and end; \"zavcheck --word-list | sha256sum\" gives\n"
         "                         the SHA-256 that --version shows\n"
         "  --lexicons             list the lexicons, * before the default: name,\n"
         "                         words, title, rights, SHA-256 of the words; and end\n"
         "  --lexicon NAME         check in the lexicon NAME, in both modes, letters\n"
         "                         with accents taken as their base letters; with\n"
         "                         --version or --word-list, answer for it\n"
         "  --big                  show each verdict alone, GOOD or BAD in large letters\n"
         "                         above the verdict line\n"
         "  --clear-after SECONDS  clear the verdict from the screen SECONDS after it\n"
         "                         is shown (a whole number from 1 to 3600)\n"
         "  --confirm              after Enter, show the words in capitals until the\n"
         "                         other player presses Tab to judge them or\n"
         "                         Backspace to change the line\n"
         "  --lock                 ask for an unlock word (4 to 15 letters) before the\n"
         "                         banner; yes at the exit question then ends the run\n"
         "                         only after that word\n"
         "  --log PATH             append the records to the file PATH instead of\n"
         "                         zavcheck.log in the current folder\n"
         "  --no-log               keep no log: such a run keeps no record of the\n"
         "                         lines checked\n"
         "An option's value may also be given as --clear-after=10, --lexicon=nl or\n"
         "--log=PATH.\n"
         "\n"
         "--big, --clear-after, --confirm and --lock change only the screen: line mode\n"
         "takes them and answers as without them; --lexicon, --log and --no-log hold\n"
         "in both modes. At a tournament:\n"
         "  zavcheck --big --clear-after 10 --confirm --lock\n";
}

Request read_command_line(std::span<const char* const> argv) {
  // The program's name comes first and is skipped; an argv with no name yields no arguments.
  const auto arguments = argv.empty() ? argv : argv.subspan(1);
  // No argument at all: the default Request, a check at the console logged to LOGFILE.
  if (arguments.empty()) return {};
  const std::string_view first = arguments[0];
  Request answer;
  answer.check = false;
  if (first == "--help" || first == "-h") {
    answer.text = usage_text();
  } else if (first == "--lexicons") {
    answer.text = lexicons_text();
  } else if (first == "--key-codes") {
    // The text and status set here are the refusal used when standard input or output is not a
    // terminal.
    answer.key_codes = true;
    answer.fd = STDERR_FILENO;
    answer.text = "zavcheck: --key-codes needs a terminal: standard input and output must both be one\n";
    answer.status = common::EXIT_CANNOT_START;
  } else {
    return check_run(arguments);
  }
  // An option that must stand alone takes nothing after it: "--help --big" is refused, naming
  // "--big".
  if (arguments.size() > 1) return refusal("unexpected argument", arguments[1]);
  return answer;
}

}  // namespace zavcheck

#include "zavcheck/options.h"

#include <unistd.h>

#include <string_view>
#include <utility>

#include "zav/word_list.h"
#include "zav/zav.h"
#include "zavcheck/main_routine.h"

namespace zavcheck {
namespace {

// An argument as the error shows it: a control byte in it could otherwise
// change the terminal's modes when the message reaches one.
std::string quoted(std::string_view argument) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string text = "'";
  for (const char c : argument) {
    const auto byte = static_cast<unsigned char>(c);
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

Request refusal(std::string_view problem, std::string_view argument) {
  std::string text = "zavcheck: ";
  text += problem;
  text += ' ';
  text += quoted(argument);
  text += "\nTry 'zavcheck --help' for more information.\n";
  return {false, STDERR_FILENO, std::move(text), OPTIONS_REFUSED};
}

}  // namespace

std::string usage_text() {
  return "Usage: zavcheck [--help | --version | --word-list]\n"
         "\n"
         "Checks the words of a move against the word list built into the program.\n"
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
         "folder, with an asterisk after each word not in the list; start the program\n"
         "in the folder where the log belongs.\n"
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
         "  -h, --help   show this text and end\n"
         "  --version    show the version and the word list, with the SHA-256 of its\n"
         "               words, and end\n"
         "  --word-list  write every word of the built-in list, one a line, and end;\n"
         "               \"zavcheck --word-list | sha256sum\" gives the SHA-256 that\n"
         "               --version shows\n";
}

std::string version_text() {
  std::string text = "zavcheck " ZAVCHECK_VERSION "\n";
  text += notice_line();
  text += "\nWord list SHA-256: ";
  text += zav::WORDLIST_SHA256;
  text += '\n';
  return text;
}

Request read_command_line(std::span<const char* const> ARGV) {
  const auto arguments = ARGV.empty() ? ARGV : ARGV.subspan(1);
  if (arguments.empty()) return {};
  const std::string_view first = arguments[0];
  Request answer;
  if (first == "--help" || first == "-h") {
    answer = {false, STDOUT_FILENO, usage_text(), OPTIONS_ANSWERED};
  } else if (first == "--version") {
    answer = {false, STDOUT_FILENO, version_text(), OPTIONS_ANSWERED};
  } else if (first == "--word-list") {
    answer = {false, STDOUT_FILENO, zav::list_words({zav::DAWG, zav::DAWG_SIZE}), OPTIONS_ANSWERED};
  } else {
    return refusal(first.starts_with('-') ? "unknown option" : "unexpected argument", first);
  }
  if (arguments.size() > 1) return refusal("unexpected argument", arguments[1]);
  return answer;
}

}  // namespace zavcheck

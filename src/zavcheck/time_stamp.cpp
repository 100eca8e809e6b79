#include "zavcheck/time_stamp.h"

#include <langinfo.h>

#include <clocale>

namespace zavcheck {
namespace {

// At least `digits` digits, with leading zeros; a longer number in full, and a
// negative one with its sign.
void append_number(std::string& out, long long value, std::size_t digits) {
  if (value < 0) out += '-';
  unsigned long long rest = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                      : static_cast<unsigned long long>(value);
  char text[24];
  char* const end = text + sizeof text;
  char* first = end;
  do {
    *--first = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  while (static_cast<std::size_t>(end - first) < digits) *--first = '0';
  out.append(first, end);
}

}  // namespace

char time_separator_from_format(std::string_view time_format) {
  // The hour is %H, %I, %k or %l, perhaps with the E or O modifier; %T and %R
  // are hours and minutes joined by a colon.
  for (std::size_t i = 0; i + 1 < time_format.size(); ++i) {
    if (time_format[i] != '%') continue;
    std::size_t j = i + 1;
    if (time_format[j] == 'E' || time_format[j] == 'O') ++j;
    if (j >= time_format.size()) break;
    const char conversion = time_format[j];
    if (conversion == 'T' || conversion == 'R') return ':';
    if (conversion == 'H' || conversion == 'I' || conversion == 'k' || conversion == 'l') {
      if (j + 1 >= time_format.size()) break;
      const char separator = time_format[j + 1];
      const bool printable = separator > ' ' && separator < 0x7F && separator != '%';
      return printable ? separator : ':';
    }
    i = j;
  }
  return ':';
}

char read_time_separator() {
  // Only the time category: all other text stays plain 8-bit bytes.
  if (std::setlocale(LC_TIME, "") == nullptr) return ':';
  return time_separator_from_format(::nl_langinfo(T_FMT));
}

std::string FORMATDATETIME(std::string_view pattern, const std::tm& time, char time_separator) {
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char letter = static_cast<char>(pattern[i] | 0x20);  // runs count whatever their case
    std::size_t run = 1;
    while (i + run < pattern.size() && static_cast<char>(pattern[i + run] | 0x20) == letter) ++run;
    switch (letter) {
      case 'y': append_number(out, time.tm_year + 1900LL, 4); break;
      case 'm': append_number(out, time.tm_mon + 1, 2); break;
      case 'd': append_number(out, time.tm_mday, 2); break;
      case 'h': append_number(out, time.tm_hour, 2); break;
      case 'n': append_number(out, time.tm_min, 2); break;
      case 's': append_number(out, time.tm_sec, 2); break;
      default:
        for (std::size_t k = 0; k < run; ++k) out += pattern[i] == ':' ? time_separator : pattern[i];
    }
    i += run;
  }
  return out;
}

}  // namespace zavcheck

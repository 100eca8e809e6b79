// The time stamp that begins every record of the check log, and the time
// separator of the user's regional settings that it writes. Pure but for
// read_time_separator, which reads the locale once at start-up.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

namespace zavcheck {

inline constexpr std::string_view TIME_STAMP_PATTERN = "yyyy-mm-dd hh:nn:ss   ";
// The stamp's width for every year from 0 to 9999; other years are written in
// full and make it longer.
inline constexpr std::size_t TIME_STAMP_WIDTH = TIME_STAMP_PATTERN.size();

// The time separator that a locale's time format puts between hours and minutes,
// or a colon when the format has none that is a single printable character.
char time_separator_from_format(std::string_view time_format);

// The time separator of the regional settings: the locale the environment selects
// for time. Read once, at start-up.
char read_time_separator();

// The time written by the pattern: yyyy, mm, dd, hh (24-hour), nn (minutes) and ss
// as zero-padded numbers, each colon as the time separator, anything else as itself.
// A year outside 0 to 9999 is written in full, with its sign when negative.
std::string FORMATDATETIME(std::string_view pattern, const std::tm& time, char time_separator);

}  // namespace zavcheck

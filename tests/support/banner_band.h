// The header band as this build draws it (version 1.0, the default word list)
// at each width the tests resize to, spelled out so that a fault in laying the
// screen out again cannot agree with itself: the three rows' characters, then
// their colours, 'y' for the banner's yellow on blue and '.' for the band's
// blank light grey on blue. Narrower than a banner line, the line wraps and
// the band scrolls, as at the start.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

namespace test_support {

struct Band {
  std::array<std::string, 3> rows;
  std::array<std::string, 3> colours;
};

inline const Band& band_at(std::uint32_t width) {
  const std::string title = "ZAVcheck 1.0 - word checker by the ZAVcheck developers";
  const std::string notice = "Word list: SCOWL, 245,312 words, (c) 2000-2011 Kevin Atkinson";
  const std::string instructions = "Type words separated by spaces and press ENTER. A blank line ends the program.";
  const auto sp = [](std::size_t n) { return std::string(n, ' '); };
  const auto yellow = [](std::size_t n) { return std::string(n, 'y'); };
  // The band's last column stays blank.
  const auto centred = [&](std::size_t title_left, std::size_t notice_left, std::size_t line_left, std::size_t w) {
    return Band{{sp(title_left) + title + sp(w - title_left - title.size()),
                 sp(notice_left) + notice + sp(w - notice_left - notice.size()),
                 sp(line_left) + instructions + sp(w - line_left - instructions.size())},
                {yellow(w - 1) + ".", yellow(w - 1) + ".", yellow(w - 1) + "."}};
  };
  static const std::map<std::uint32_t, Band> bands = {
      {20, {{" by spaces and press", " ENTER. A blank line", " ends the program.  "}, {yellow(20), yellow(20), yellow(20)}}},
      {40,
       {{"0-2011 Kevin Atkinson" + sp(19), "Type words separated by spaces and press", " ENTER. A blank line ends the program.  "},
        {yellow(40), yellow(40), yellow(40)}}},
      {50,
       {{"in Atkinson" + sp(39), "Type words separated by spaces and press ENTER. A ", "blank line ends the program." + sp(22)},
        {yellow(50), yellow(50), yellow(50)}}},
      {60,
       {{"n" + sp(59), "Type words separated by spaces and press ENTER. A blank line", " ends the program." + sp(42)},
        {"y" + std::string(59, '.'), yellow(60), yellow(60)}}},
      {80, centred(12, 9, 0, 80)},
      {90, centred(17, 14, 5, 90)},
      {100, centred(22, 19, 10, 100)},
      {120, centred(32, 29, 20, 120)},
  };
  const auto band = bands.find(width);
  if (band == bands.end()) throw std::out_of_range("no band spelled out for " + std::to_string(width) + " columns");
  return band->second;
}

}  // namespace test_support

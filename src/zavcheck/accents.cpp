#include "zavcheck/accents.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace zavcheck {
namespace {

// The base letters of U+00C0 to U+00FF, by code point less 0xC0: capitals first,
// small letters 0x20 after them, as Latin-1 lays them out.
constexpr std::array<std::string_view, 0x40> LATIN1_BASES = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // À-Å Æ Ç È-Ë Ì-Ï
    "",  "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "",  "",   // Ð Ñ Ò-Ö × Ø Ù-Ü Ý Þ ß
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // à-ï
    "",  "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "",  "y",  // ð-ÿ
};

// The same for the three letters beyond Latin-1, by code point.
std::string_view beyond_latin1_base(std::uint32_t code_point) {
  switch (code_point) {
    case 0x152:  // Œ
    case 0x153:  // œ
      return "oe";
    case 0x178:  // Ÿ
      return "y";
    default:
      return {};
  }
}

std::string_view base_of(std::uint32_t code_point) {
  if (code_point >= 0xC0 && code_point <= 0xFF) return LATIN1_BASES[code_point - 0xC0];
  return beyond_latin1_base(code_point);
}

}  // namespace

std::string_view base_letters(std::uint8_t code) {
  switch (code) {
    case 0x8C:
      return base_of(0x152);
    case 0x9C:
      return base_of(0x153);
    case 0x9F:
      return base_of(0x178);
    default:
      return base_of(code);
  }
}

std::span<char> fold_accents(std::span<char> text) {
  // Every letter that folds takes two bytes in UTF-8 and gives one or two.
  char* out = text.data();
  const char* in = text.data();
  const char* const end = in + text.size();
  while (in != end) {
    // Most of any text is ASCII, which stays: eight such bytes at a time, read
    // before they are written, as the text behind may overlap them.
    if (end - in >= 8) {
      std::uint64_t eight;
      std::memcpy(&eight, in, 8);
      if ((eight & 0x8080808080808080u) == 0) {
        std::memcpy(out, &eight, 8);
        out += 8;
        in += 8;
        continue;
      }
    }
    const auto lead = static_cast<unsigned char>(*in);
    if ((lead == 0xC3 || lead == 0xC5) && end - in >= 2) {
      const auto trail = static_cast<unsigned char>(in[1]);
      if ((trail & 0xC0) == 0x80) {
        const std::string_view base = base_of(std::uint32_t{lead & 0x1Fu} << 6 | (trail & 0x3Fu));
        if (!base.empty()) {
          std::memcpy(out, base.data(), base.size());
          out += base.size();
          in += 2;
          continue;
        }
      }
    }
    *out++ = *in++;
  }
  return text.first(static_cast<std::size_t>(out - text.data()));
}

}  // namespace zavcheck

#include "zavcheck/text.h"

#include <algorithm>

namespace zavcheck {

std::string PADCENTER(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text);
  const std::size_t left = width / 2 - text.size() / 2;
  std::string padded(left, ' ');
  padded += text;
  padded.append(width - left - text.size(), ' ');
  return padded;
}

bool is_word_delimiter(unsigned char c) {
  if (c <= 32) return true;
  constexpr std::string_view punctuation = "\"'(),./:;[\\]`{}";
  return punctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string DELCHARS(std::string_view text, char c) {
  std::string kept;
  kept.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(kept), [c](char t) { return t != c; });
  return kept;
}

std::string DELSPACE1(std::string_view text) {
  std::string single;
  single.reserve(text.size());
  for (const char c : text) {
    if (c == ' ' && !single.empty() && single.back() == ' ') continue;
    single += c;
  }
  return single;
}

std::string_view TRIM(std::string_view text) {
  const auto is_blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string lowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace zavcheck

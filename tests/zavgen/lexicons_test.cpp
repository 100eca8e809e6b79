// Two lexicons in one program: the program's own, under the names zav/table.h
// declares, and a second made from second_list.txt by the build, under its own.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "files.h"
#include "zav/lexicons.h"
#include "zav/walks.h"
#include "zav/zav.h"
#include "zavgen/dawg.h"
#include "common/sha256.h"

namespace zav {
extern "C" const std::uint32_t DAWG_SECOND[];
extern "C" const std::uint32_t DAWG_SECOND_BEGINNINGS[];
extern const std::size_t DAWG_SECOND_SIZE;
extern const std::size_t DAWG_SECOND_BEGINNINGS_SIZE;
extern const char* const WORDLIST_SECOND_NAME;
extern const char* const WORDLIST_SECOND_RIGHTS;
extern const char* const WORDLIST_SECOND_TITLE;
extern const char* const WORDLIST_SECOND_LICENCE;
extern const std::uint32_t WORDLIST_SECOND_WORDS;
extern const char* const WORDLIST_SECOND_SHA256;
}  // namespace zav

namespace {

TEST(Lexicons, ASecondLinksBesideTheProgramsUnderItsOwnNames) {
  const std::string list = test_support::read_file(SECOND_LIST);
  const auto made = zavgen::build(list);
  ASSERT_TRUE(std::holds_alternative<zavgen::Built>(made));
  const std::vector<std::uint32_t>& table = std::get<zavgen::Built>(made).table;
  const std::span second(zav::DAWG_SECOND, zav::DAWG_SECOND_SIZE);
  const std::span index(zav::DAWG_SECOND_BEGINNINGS, zav::DAWG_SECOND_BEGINNINGS_SIZE);
  EXPECT_TRUE(std::equal(second.begin(), second.end(), table.begin(), table.end()));
  const std::vector<std::uint32_t> beginnings = zavgen::beginnings_of(table);
  EXPECT_TRUE(std::equal(index.begin(), index.end(), beginnings.begin(), beginnings.end()));
  EXPECT_STREQ(zav::WORDLIST_SECOND_NAME, "Second list");
  EXPECT_STREQ(zav::WORDLIST_SECOND_RIGHTS, "nobody");
  EXPECT_STREQ(zav::WORDLIST_SECOND_TITLE, "A second list");
  EXPECT_STREQ(zav::WORDLIST_SECOND_LICENCE, "CC0-1.0");
  EXPECT_EQ(zav::WORDLIST_SECOND_WORDS, 7u);
  common::Sha256 hash;
  hash.add(list);
  EXPECT_EQ(zav::WORDLIST_SECOND_SHA256, hash.hex_digest());

  // Each table answers for its own list.
  std::string run = std::string("zebras") + '\0' + "zebra" + '\0' + "dogs" + '\0' + "cat" + '\0' + "ox" + '\0';
  zav::walk_run(second, index, run);
  EXPECT_EQ(run, std::string("zebras\1zebra\1dogs\1cat\2ox\1"));
  EXPECT_FALSE(zav::walk(second, "quilt"));
  // It is no lexicon of the program's, which goes on walking its own.
  EXPECT_EQ(zav::find_lexicon("second"), nullptr);
  EXPECT_EQ(zav::VALID("quilt"), zav::walk(zav::lexicons().front().table, "quilt"));
}

}  // namespace

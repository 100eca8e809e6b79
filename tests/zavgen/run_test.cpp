// The generator run as the build runs it: a list in, a table source or an error out.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files.h"
#include "hand_list.h"
#include "process.h"
#include "temp_dir.h"
#include "zavgen/dawg.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using test_support::Finished;
using test_support::read_file;
using test_support::write_file;

// Four bytes a word, least significant first.
std::vector<std::uint32_t> words_of(std::string_view bytes) {
  std::vector<std::uint32_t> words(bytes.size() / 4);
  // Each byte goes into word i / 4, shifted by 8 × (i % 4): the bytes 00 00 80 61 give 0x61800000,
  // node 0 of HAND_TABLE.
  for (std::size_t i = 0; i < bytes.size(); ++i) words[i / 4] |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (i % 4 * 8);
  return words;
}

// Each test gets a fresh temporary directory, and the list, the source and the bytes file all live
// inside it.
class Generator : public testing::Test {
 protected:
  Finished run(const std::vector<std::string>& args) { return test_support::run({ZAVGEN_PROGRAM, args}); }

  // The arguments follow the usage line tested below: lexicon, list, output, name, rights, title,
  // licence. The rights hold double quotes so that the source's escaping of them can be checked.
  Finished generate() { return run({"en", list_, output_, "Hand list", "rights \"quoted\"", "A hand list", "none"}); }

  test_support::TempDir dir_;
  // The program is never given bytes_. It writes that file beside the output, with .bin in place
  // of .cpp. dir_ is declared first, so it exists before these paths are made from it.
  fs::path list_ = dir_ / "words.txt", output_ = dir_ / "dawg_table.cpp", bytes_ = dir_ / "dawg_table.bin";
};

TEST_F(Generator, WritesTheTableSourceAndSaysOneLine) {
  write_file(list_, HAND_LIST);
  const Finished result = generate();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // 41 nodes is HAND_TABLE's size: the 26 of the root list and 15 below it.
  EXPECT_EQ(result.out, "Word graph of " + list_.string() + ": 11 words in 41 nodes\n");
  const std::string source = read_file(output_);
  EXPECT_NE(source.find("const char* const WORDLIST_NAME = \"Hand list\";\n"), std::string::npos);
  EXPECT_NE(source.find("const char* const WORDLIST_RIGHTS = \"rights \\042quoted\\042\";\n"), std::string::npos);
  EXPECT_NE(source.find("const char* const WORDLIST_TITLE = \"A hand list\";\n"), std::string::npos);
  EXPECT_NE(source.find("const char* const WORDLIST_LICENCE = \"none\";\n"), std::string::npos);
  EXPECT_NE(source.find("const std::uint32_t WORDLIST_WORDS = 11;\n"), std::string::npos);
  // The bytes file is named by its absolute path, and its quotes are written as \042 inside the
  // C++ literal.
  EXPECT_NE(source.find(".incbin \\042" + fs::absolute(bytes_).string() + "\\042"), std::string::npos) << source;
  // The node words, then the index of beginnings.
  const std::string bytes = read_file(bytes_);
  ASSERT_GE(bytes.size(), 41u * 4);
  // Node 0, 0x61800000, stored least significant byte first, then b's node 0x62000000.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x00\x00\x80\x61\x00\x00\x00\x62", 8));  // "a", a word, then b
  EXPECT_EQ(words_of(bytes.substr(0, 41 * 4)), HAND_TABLE);
  // Whatever follows the 41 node words is the index of beginnings.
  EXPECT_EQ(words_of(bytes.substr(41 * 4)), zavgen::beginnings_of(HAND_TABLE));
  // The pair words fill 2 × 26 × 26 = 1352 words. The list's beginnings of three letters are jum,
  // wal and yak, which take two words each: 1352 + 6 = 1358.
  EXPECT_NE(source.find("const std::size_t DAWG_BEGINNINGS_SIZE = 1358;\n"), std::string::npos) << source;
  // No temporary file is left beside either output after a run that succeeds.
  EXPECT_FALSE(fs::exists(output_.string() + ".tmp"));
  EXPECT_FALSE(fs::exists(bytes_.string() + ".tmp"));
}

TEST_F(Generator, PrintsThePropertiesWhenAsked) {
  write_file(list_, HAND_LIST);
  const Finished result = run({"--properties", "en", list_, output_, "n", "r", "t", "l"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("Word graph of " + list_.string() + ", 11 words:\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("| node words | 41 |\n"), std::string::npos) << result.out;
}

// The digest is of the words as the program lists them, one a line with a line
// feed each, so a list whose last line lacks its line feed gives the same one.
TEST_F(Generator, StatesTheSha256OfTheWordsOneALine) {
  write_file(list_, HAND_LIST);
  const Finished sum = test_support::run({"/usr/bin/sha256sum", {list_.string()}});
  ASSERT_EQ(sum.status, 0) << sum.err;
  // sha256sum prints the 64 hex digits first, then the file's name.
  const std::string line = "const char* const WORDLIST_SHA256 = \"" + sum.out.substr(0, 64) + "\";\n";
  ASSERT_EQ(generate().status, 0);
  EXPECT_NE(read_file(output_).find(line), std::string::npos) << line;
  std::string unended = HAND_LIST;
  ASSERT_EQ(unended.back(), '\n');
  // The same words without the final line feed must give the same digest.
  unended.pop_back();
  write_file(list_, unended);
  ASSERT_EQ(generate().status, 0);
  EXPECT_NE(read_file(output_).find(line), std::string::npos) << line;
}

// name becomes the test's name, and error is what follows the list's path in the message.
struct Malformed {
  const char* name;
  std::string list;
  std::string error;  // after "error: LIST"
};

// Names the case in test output.
void PrintTo(const Malformed& param, std::ostream* out) { *out << param.name; }

// Each error names the 1-based line of the first fault; NoWords names no line. A lead byte without
// enough continuation bytes after it, as in Utf8CutShort and Latin1Letter, is reported as a byte,
// not a character. A word that begins the word before it, as "ab" after "abc", is out of order.
const Malformed MALFORMED[] = {
    {"UpperCase", "abc\nAbd\n", ":2: the character 'A' outside a to z"},
    {"Digit", "abc\nab1\n", ":2: the character '1' outside a to z"},
    {"Space", "ab c\n", ":1: a space outside a to z"},
    {"Tab", "ab\tc\n", ":1: a tab outside a to z"},
    {"Nul", "ab\0c\n"s, ":1: a NUL byte outside a to z"},
    {"ControlCharacter", "ab\x1B\n", ":1: the control character 0x1B outside a to z"},
    {"CarriageReturn", "abc\r\nabd\r\n",
     ":1: a carriage return outside a to z: the list has Windows line endings: convert it with dos2unix or tr -d '\\r'"},
    {"Utf8Letter", "abc\ncaf\xC3\xA9\n", ":2: the character '\xC3\xA9' (U+00E9) outside a to z"},
    {"Utf8FourBytes", "\xF0\x9F\x98\x80\n", ":1: the character '\xF0\x9F\x98\x80' (U+1F600) outside a to z"},
    {"Latin1Letter", "abc\ncaf\xE9\n", ":2: the byte 0xE9 (not UTF-8) outside a to z"},
    {"Utf8CutShort", "caf\xC3", ":1: the byte 0xC3 (not UTF-8) outside a to z"},
    {"EmptyLine", "abc\n\nabd\n", ":2: empty line"},
    {"EmptyLastLine", "abc\nabd\n\n", ":3: empty line"},
    {"Duplicate", "abc\nabd\nabd\n", ":3: duplicate of the line before: \"abd\""},
    {"OutOfOrder", "abd\nabc\n", ":2: out of order: \"abc\" after \"abd\""},
    {"BeginningAfterTheWord", "abc\nab\n", ":2: out of order: \"ab\" after \"abc\""},
    {"NoWords", "", ": the list holds no words"},
};

class GeneratorMalformed : public Generator, public testing::WithParamInterface<Malformed> {};

// A table from before the run no longer matches the list and must not be picked up either.
TEST_P(GeneratorMalformed, SaysWhereAndWhatAndLeavesNoTable) {
  // The older outputs stand for a past run. A failed run must remove them as well as write nothing
  // new.
  write_file(list_, GetParam().list);
  write_file(output_, "// an older table\n");
  write_file(bytes_, "older bytes");
  const Finished result = generate();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "error: " + list_.string() + GetParam().error + "\n");
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(fs::exists(output_));
  EXPECT_FALSE(fs::exists(bytes_));
  EXPECT_FALSE(fs::exists(output_.string() + ".tmp"));
}

// Each instance is named after its case, as PrintTo names it in messages.
INSTANTIATE_TEST_SUITE_P(Lists, GeneratorMalformed, testing::ValuesIn(MALFORMED),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(Generator, ReportsAListItCannotOpen) {
  const Finished result = generate();
  EXPECT_EQ(result.status, 1);
  // The reason after "cannot open" is the system's own text for the failure.
  EXPECT_EQ(result.err, "error: " + list_.string() + ": cannot open: No such file or directory\n");
  EXPECT_FALSE(fs::exists(output_));
}

// A named pipe with no writer must be refused at once, not waited on for ever.
TEST_F(Generator, ReportsAListThatIsNotAFile) {
  const fs::path pipe = dir_ / "pipe";
  // A directory and a FIFO with no writer must both be refused as "not a file".
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const fs::path& list : {dir_.path(), pipe}) {
    const Finished result = run({"en", list, output_, "n", "r", "t", "l"});
    EXPECT_EQ(result.status, 1) << list;
    EXPECT_EQ(result.err, "error: " + list.string() + ": cannot read: not a file\n");
    EXPECT_FALSE(fs::exists(output_));
  }
}

TEST_F(Generator, ReportsATableItCannotWrite) {
  write_file(list_, HAND_LIST);
  // The missing directory shows up first at the bytes file's temporary name, so the bytes are
  // written before the source.
  output_ = dir_ / "missing" / "dawg_table.cpp";
  const Finished result = generate();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "error: " + (dir_ / "missing" / "dawg_table.bin").string() + ".tmp: cannot create: No such file or directory\n");
  EXPECT_EQ(result.out, "");
}

TEST_F(Generator, ExplainsItsArguments) {
  // One argument, and --lexicons with no names, are both wrong counts. Usage errors exit with 2,
  // and faults of the list with 1.
  for (const std::vector<std::string>& args : {std::vector<std::string>{list_}, {"--lexicons", output_}}) {
    const Finished result = run(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "usage: zavgen [--properties] LEXICON LIST OUTPUT NAME RIGHTS TITLE LICENCE\n"
              "       zavgen --lexicons OUTPUT LEXICON...\n");
    EXPECT_FALSE(fs::exists(output_));
  }
}

TEST_F(Generator, WritesTheListOfLexiconsAndRefusesNamesThatAreNone) {
  const Finished written = run({"--lexicons", output_, "en", "enable"});
  EXPECT_EQ(written.status, 0) << written.err;
  // The lexicon's name appears upper-cased in the names of its figures: enable gives
  // WORDLIST_ENABLE_TITLE.
  EXPECT_NE(read_file(output_).find("{\"enable\", WORDLIST_ENABLE_TITLE,"), std::string::npos);
  fs::remove(output_);
  const struct {
    std::vector<std::string> names;
    const char* error;
  } refused[] = {{{"en", "en-gb"}, "error: en-gb: not a lexicon's name (1 to 16 of a to z, 0 to 9 and _, a letter first)\n"},
                 {{"nl", "en", "nl"}, "error: nl: named twice\n"}};
  for (const auto& c : refused) {
    std::vector<std::string> args = {"--lexicons", output_};
    args.insert(args.end(), c.names.begin(), c.names.end());
    const Finished result = run(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.error);
    EXPECT_FALSE(fs::exists(output_));
  }
}

// The lexicon's name becomes part of the names in the source: nothing else is taken.
TEST_F(Generator, RefusesANameThatIsNoLexiconsAndWritesNothing) {
  write_file(list_, HAND_LIST);
  // The name is refused with status 2 before the list is read, so neither file is made.
  const Finished result = run({"en-gb", list_, output_, "n", "r", "t", "l"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "error: en-gb: not a lexicon's name (1 to 16 of a to z, 0 to 9 and _, a letter first)\n");
  EXPECT_FALSE(fs::exists(output_));
  EXPECT_FALSE(fs::exists(bytes_));
}

}  // namespace

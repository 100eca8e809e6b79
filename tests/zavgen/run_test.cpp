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

namespace {

namespace fs = std::filesystem;

using test_support::Finished;
using test_support::read_file;
using test_support::write_file;

class Generator : public testing::Test {
 protected:
  Finished run(const std::vector<std::string>& args) { return test_support::run({ZAVGEN_PROGRAM, args}); }

  Finished generate() { return run({list_, output_, "Hand list", "rights \"quoted\""}); }

  test_support::TempDir dir_;
  fs::path list_ = dir_ / "words.txt", output_ = dir_ / "dawg_table.cpp", bytes_ = dir_ / "dawg_table.bin";
};

TEST_F(Generator, WritesTheTableSourceAndPrintsItsProperties) {
  write_file(list_, HAND_LIST);
  const Finished result = generate();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find("| node words | 41 |\n"), std::string::npos) << result.out;
  const std::string source = read_file(output_);
  EXPECT_NE(source.find("const char* const WORDLIST_NAME = \"Hand list\";\n"), std::string::npos);
  EXPECT_NE(source.find("const char* const WORDLIST_RIGHTS = \"rights \\042quoted\\042\";\n"), std::string::npos);
  EXPECT_NE(source.find("const std::uint32_t WORDLIST_WORDS = 11;\n"), std::string::npos);
  EXPECT_NE(source.find(".incbin \\042" + fs::absolute(bytes_).string() + "\\042"), std::string::npos) << source;
  const std::string bytes = read_file(bytes_);
  EXPECT_EQ(bytes.size(), 41u * 4);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x00\x00\x80\x61\x00\x00\x00\x62", 8));  // "a", a word, then b
  EXPECT_FALSE(fs::exists(output_.string() + ".tmp"));
  EXPECT_FALSE(fs::exists(bytes_.string() + ".tmp"));
}

struct Malformed {
  const char* name;
  std::string list;
  std::string error;  // after "error: LIST"
};

// Names the case in test output.
void PrintTo(const Malformed& param, std::ostream* out) { *out << param.name; }

const Malformed MALFORMED[] = {
    {"UpperCase", "abc\nAbd\n", ":2: character 0x41 outside a to z"},
    {"Digit", "abc\nab1\n", ":2: character 0x31 outside a to z"},
    {"Space", "ab c\n", ":1: character 0x20 outside a to z"},
    {"CarriageReturn", "abc\r\nabd\r\n", ":1: character 0x0D outside a to z"},
    {"Latin1Letter", "abc\ncaf\xE9\n", ":2: character 0xE9 outside a to z"},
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

INSTANTIATE_TEST_SUITE_P(Lists, GeneratorMalformed, testing::ValuesIn(MALFORMED),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(Generator, ReportsAListItCannotOpen) {
  const Finished result = generate();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "error: " + list_.string() + ": cannot open: No such file or directory\n");
  EXPECT_FALSE(fs::exists(output_));
}

// A named pipe with no writer must be refused at once, not waited on for ever.
TEST_F(Generator, ReportsAListThatIsNotAFile) {
  const fs::path pipe = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const fs::path& list : {dir_.path(), pipe}) {
    const Finished result = run({list, output_, "n", "r"});
    EXPECT_EQ(result.status, 1) << list;
    EXPECT_EQ(result.err, "error: " + list.string() + ": cannot read: not a file\n");
    EXPECT_FALSE(fs::exists(output_));
  }
}

TEST_F(Generator, ReportsATableItCannotWrite) {
  write_file(list_, HAND_LIST);
  output_ = dir_ / "missing" / "dawg_table.cpp";
  const Finished result = generate();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "error: " + (dir_ / "missing" / "dawg_table.bin").string() + ".tmp: cannot create: No such file or directory\n");
  EXPECT_EQ(result.out, "");
}

TEST_F(Generator, ExplainsItsArguments) {
  const Finished result = run({list_});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "usage: zavgen LIST OUTPUT NAME RIGHTS\n");
}

}  // namespace

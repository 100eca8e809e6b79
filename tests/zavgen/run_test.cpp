// The generator run as the build runs it: a list in, a table source or an error out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hand_list.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit_code;
  std::string out;
  std::string err;
};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void spit(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

class Generator : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zavgen-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    list_ = dir_ / "words.txt";
    output_ = dir_ / "dawg_table.cpp";
  }
  void TearDown() override {
    ::chmod(dir_.c_str(), 0700);
    fs::remove_all(dir_);
  }

  Outcome run(const std::vector<std::string>& args) {
    const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out_fd, STDOUT_FILENO);
      ::dup2(err_fd, STDERR_FILENO);
      std::vector<char*> argv{const_cast<char*>(ZAVGEN_PROGRAM)};
      for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(ZAVGEN_PROGRAM, argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
  }

  Outcome generate() { return run({list_, output_, "Hand list", "rights \"quoted\""}); }

  fs::path dir_, list_, output_;
};

TEST_F(Generator, WritesTheTableSourceAndPrintsItsProperties) {
  spit(list_, HAND_LIST);
  const Outcome result = generate();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find("| node words | 41 |\n"), std::string::npos) << result.out;
  const std::string source = slurp(output_);
  EXPECT_NE(source.find("const char* const WORDLIST_NAME = \"Hand list\";\n"), std::string::npos);
  EXPECT_NE(source.find("const char* const WORDLIST_RIGHTS = \"rights \\042quoted\\042\";\n"), std::string::npos);
  EXPECT_NE(source.find("const std::uint32_t WORDLIST_WORDS = 11;\n"), std::string::npos);
  EXPECT_NE(source.find("0x61800000, 0x62000000,"), std::string::npos);
  EXPECT_FALSE(fs::exists(output_.string() + ".tmp"));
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
  spit(list_, GetParam().list);
  spit(output_, "// an older table\n");
  const Outcome result = generate();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "error: " + list_.string() + GetParam().error + "\n");
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(fs::exists(output_));
  EXPECT_FALSE(fs::exists(output_.string() + ".tmp"));
}

INSTANTIATE_TEST_SUITE_P(Lists, GeneratorMalformed, testing::ValuesIn(MALFORMED),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(Generator, ReportsAListItCannotOpen) {
  const Outcome result = generate();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "error: " + list_.string() + ": cannot open: No such file or directory\n");
  EXPECT_FALSE(fs::exists(output_));
}

// A named pipe with no writer must be refused at once, not waited on for ever.
TEST_F(Generator, ReportsAListThatIsNotAFile) {
  const fs::path pipe = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const fs::path& list : {dir_, pipe}) {
    const Outcome result = run({list, output_, "n", "r"});
    EXPECT_EQ(result.exit_code, 1) << list;
    EXPECT_EQ(result.err, "error: " + list.string() + ": cannot read: not a file\n");
    EXPECT_FALSE(fs::exists(output_));
  }
}

TEST_F(Generator, ReportsATableItCannotWrite) {
  spit(list_, HAND_LIST);
  output_ = dir_ / "missing" / "dawg_table.cpp";
  const Outcome result = generate();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "error: " + output_.string() + ".tmp: cannot create: No such file or directory\n");
  EXPECT_EQ(result.out, "");
}

TEST_F(Generator, ExplainsItsArguments) {
  const Outcome result = run({list_});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.err, "usage: zavgen LIST OUTPUT NAME RIGHTS\n");
}

}  // namespace

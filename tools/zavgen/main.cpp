// zavgen [--properties] LEXICON LIST OUTPUT NAME RIGHTS TITLE LICENCE: makes the word graph table of
// the word list LIST and its index of beginnings, proves them against the list, and
// writes them to OUTPUT as a C++ source and their bytes beside it (OUTPUT with the
// extension .bin), under the names of the lexicon LEXICON (zavgen/formats.h), with
// NAME and RIGHTS as the list's name and rights holder for the banner, the lexicon's
// TITLE and LICENCE, and the SHA-256 of its words, one a line. Prints one line on the table, or with --properties the
// table of its properties, which only someone working on the word graph needs. On any
// fault it says "error: ..." on the standard error, leaves no table at OUTPUT (not
// even an older one, which no longer matches the list) and exits with 1; on wrong
// arguments, with 2.
//
// zavgen --lexicons OUTPUT LEXICON...: writes to OUTPUT the source of the program's
// lexicons (zav/lexicons.h), the first the default, each with what the source of its
// table defines.
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/write_all.h"
#include "zavgen/dawg.h"
#include "zavgen/properties.h"
#include "common/sha256.h"
#include "zavgen/formats.h"

namespace {

struct Failure {
  std::string what;
};

std::string system_error(const std::string& path, const char* doing) {
  return path + ": cannot " + doing + ": " + std::strerror(errno);
}

// The list's text, mapped rather than read: it is read once, front to back, and
// mapped pages come from the page cache without a copy.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    // O_NONBLOCK: a named pipe given as the list must be refused, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw Failure{system_error(path, "open")};
    auto fail = [&](std::string what) {
      ::close(fd);
      throw Failure{std::move(what)};
    };
    struct stat status {};
    if (::fstat(fd, &status) != 0) fail(system_error(path, "read"));
    // A list has a size to map; a directory or a pipe has none.
    if (!S_ISREG(status.st_mode)) fail(path + ": cannot read: not a file");
    size_ = static_cast<std::size_t>(status.st_size);
    if (size_ != 0) {
      data_ = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (data_ == MAP_FAILED) fail(system_error(path, "read"));
    }
    ::close(fd);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() {
    if (size_ != 0) ::munmap(data_, size_);
  }

  std::string_view text() const { return {static_cast<const char*>(data_), size_}; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

// A file written beside PATH and renamed to it once complete, so that PATH holds
// either nothing or a whole table. Until then, and on any failure, the temporary
// file goes away.
class OutputFile {
 public:
  explicit OutputFile(std::string path) : path_(std::move(path)), temporary_(path_ + ".tmp") {
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) throw Failure{system_error(temporary_, "create")};
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temporary_.c_str());
  }

  void write(std::string_view text) {
    if (!common::write_all(fd_, text)) throw Failure{system_error(temporary_, "write")};
  }

  void commit() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw Failure{system_error(temporary_, "write")};
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) throw Failure{system_error(path_, "replace")};
    committed_ = true;
  }

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  bool committed_ = false;
};

// The SHA-256 of the words of TEXT, a list that build accepts, as the program's
// --word-list writes them: each followed by a line feed, whether or not the list's
// last line has one.
std::string word_list_sha256(std::string_view text) {
  common::Sha256 hash;
  while (!text.empty()) {
    hash.add(zavgen::take_line(text));
    hash.add("\n");
  }
  return hash.hex_digest();
}

// The facts of a list that the generator is given.
struct Facts {
  std::string name, rights, title, licence;
};

void run(const zavgen::Symbols& symbols, const std::string& list, const std::string& output, const Facts& facts,
         bool all_properties) {
  const MappedFile file(list);
  const std::string_view text = file.text();
  auto made = zavgen::build(text);
  if (const auto* fault = std::get_if<zavgen::ListFault>(&made)) {
    const std::string at = fault->line == 0 ? list : list + ':' + std::to_string(fault->line);
    throw Failure{at + ": " + fault->what};
  }
  const zavgen::Built& built = std::get<zavgen::Built>(made);
  const std::size_t words = built.words;
  if (words > UINT32_MAX) throw Failure{list + ": more words than the program can count"};
  // What ships is proven against the list before anything is written; a fault here is
  // the generator's.
  auto broken = zavgen::check_table(built.table);
  if (!broken) broken = zavgen::check_spells(built.table, text);
  std::vector<std::uint32_t> index;
  if (!broken) {
    index = zavgen::beginnings_of(built.table);
    broken = zavgen::check_beginnings(index, built.table, text);
  }
  if (broken) throw Failure{"the table made from " + list + " is broken: " + *broken};

  const std::string bytes_path = zavgen::table_bytes_path(output);
  OutputFile bytes(bytes_path);
  bytes.write(zavgen::table_bytes(built.table));
  bytes.write(zavgen::table_bytes(index));
  OutputFile source(output);
  // The source names the bytes by their absolute path: the assembler finds no other.
  const std::string sha256 = word_list_sha256(text);
  zavgen::write_table_source({symbols, std::filesystem::absolute(bytes_path).string(), built.table.size(), index.size(),
                              facts.name, facts.rights, facts.title, facts.licence, static_cast<std::uint32_t>(words),
                              sha256},
                             [&](std::string_view piece) { source.write(piece); });
  if (all_properties) {
    std::printf("Word graph of %s, %zu words:\n\n%s", list.c_str(), words,
                zavgen::format_properties(zavgen::properties_of(built)).c_str());
  } else {
    std::printf("Word graph of %s: %zu words in %zu nodes\n", list.c_str(), words, built.table.size());
  }
  if (std::fflush(stdout) != 0) throw Failure{system_error("standard output", "write")};
  bytes.commit();
  source.commit();
}

constexpr const char* USAGE =
    "usage: zavgen [--properties] LEXICON LIST OUTPUT NAME RIGHTS TITLE LICENCE\n"
    "       zavgen --lexicons OUTPUT LEXICON...\n";

int refuse_lexicon_name(const char* name) {
  std::fprintf(stderr, "error: %s: not a lexicon's name (1 to 16 of a to z, 0 to 9 and _, a letter first)\n", name);
  return 2;
}

int write_lexicons(int argc, char** argv) {
  if (argc < 4) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  std::vector<std::string_view> lexicons;
  for (int at = 3; at < argc; ++at) {
    if (!zavgen::symbols_of(argv[at])) return refuse_lexicon_name(argv[at]);
    if (std::find(lexicons.begin(), lexicons.end(), argv[at]) != lexicons.end()) {
      std::fprintf(stderr, "error: %s: named twice\n", argv[at]);
      return 2;
    }
    lexicons.emplace_back(argv[at]);
  }
  try {
    OutputFile source(argv[2]);
    zavgen::write_lexicons_source(lexicons, [&](std::string_view piece) { source.write(piece); });
    source.commit();
  } catch (const Failure& failure) {
    std::fprintf(stderr, "error: %s\n", failure.what.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--lexicons") return write_lexicons(argc, argv);
  const bool all_properties = argc > 1 && std::string_view(argv[1]) == "--properties";
  if (all_properties) {
    --argc;
    ++argv;
  }
  if (argc != 8) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  const auto symbols = zavgen::symbols_of(argv[1]);
  if (!symbols) return refuse_lexicon_name(argv[1]);
  // Large blocks come from the heap and stay there when freed, so that each step
  // reuses the memory of the one before: touching fresh pages costs more here than
  // much of the work.
  ::mallopt(M_MMAP_THRESHOLD, 256 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
  try {
    run(*symbols, argv[2], argv[3], {argv[4], argv[5], argv[6], argv[7]}, all_properties);
  } catch (const Failure& failure) {
    ::unlink(argv[3]);
    ::unlink(zavgen::table_bytes_path(argv[3]).c_str());
    std::fprintf(stderr, "error: %s\n", failure.what.c_str());
    return 1;
  }
  return 0;
}

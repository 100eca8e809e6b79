// runstat: runs a program a number of times, each from exec to exit, with its
// standard input from a file and its standard output to a file, and prints the
// median and least wall time and the peak resident size (from wait4).
// With -s it also samples the child's resident size (in all, anonymous, and mapped
// from files such as its own image) and input offset from /proc while it runs, for
// a check that memory stays flat as the input is consumed and for what the peak is
// made of.
//
//   runstat [-n RUNS] [-i INPUT] [-o OUTPUT] [-C DIR] [-s SAMPLES [-t MICROSECONDS]]
//           -- PROGRAM [ARGUMENT...]
//
// Prints one line: runs=N median_us=X min_us=X user_us=X sys_us=X max_rss_kb=N exit=N,
// user and system time being the medians over the runs. The peak resident size
// is the largest over the runs; since a child's peak counts the memory it had
// before exec, keep this program statically linked and small.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct Options {
  int runs = 1;
  std::string input = "/dev/null";
  std::string output = "/dev/null";
  std::string directory;
  std::string samples;
  long sample_interval_us = 2000;
  std::vector<char*> command;
};

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "runstat: %s\n", message.c_str());
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options options;
  int i = 1;
  const auto value = [&](const char* flag) -> std::string {
    if (i + 1 >= argc) die(std::string(flag) + " needs a value");
    return argv[++i];
  };
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "-n") {
      options.runs = std::atoi(value("-n").c_str());
    } else if (arg == "-i") {
      options.input = value("-i");
    } else if (arg == "-o") {
      options.output = value("-o");
    } else if (arg == "-C") {
      options.directory = value("-C");
    } else if (arg == "-s") {
      options.samples = value("-s");
    } else if (arg == "-t") {
      options.sample_interval_us = std::atol(value("-t").c_str());
    } else {
      die("unknown option " + arg);
    }
  }
  if (options.runs < 1) die("-n needs a positive count");
  if (options.sample_interval_us < 1) die("-t needs a positive interval");
  for (; i < argc; ++i) options.command.push_back(argv[i]);
  if (options.command.empty()) die("no program given after --");
  options.command.push_back(nullptr);
  return options;
}

// The values of "Key:" lines of a /proc file, in the order of the keys, each -1 when
// its line is absent (a process that has exited but is not yet reaped has no memory
// lines).
std::vector<long> proc_fields(const std::string& path, const std::vector<std::string>& keys) {
  std::vector<long> values(keys.size(), -1);
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      if (line.compare(0, keys[k].size(), keys[k]) == 0) values[k] = std::atol(line.c_str() + keys[k].size());
    }
  }
  return values;
}

struct Run {
  double wall_us;
  double user_us;
  double sys_us;
  long max_rss_kb;
  int status;
};

double microseconds(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec); }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Run run_once(const Options& options, std::FILE* samples) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, options.input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!options.directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
  }

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, options.command[0], &actions, nullptr,
                                 options.command.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) die(std::string("cannot start ") + options.command[0] + ": " + std::strerror(error));

  int status = 0;
  rusage usage{};
  const std::string proc = "/proc/" + std::to_string(pid);
  for (;;) {
    const pid_t done = ::wait4(pid, &status, samples != nullptr ? WNOHANG : 0, &usage);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) die(std::string("wait4: ") + std::strerror(errno));
    if (done == 0) {
      const std::vector<long> rss = proc_fields(proc + "/status", {"VmRSS:", "RssAnon:", "RssFile:"});
      const long offset = proc_fields(proc + "/fdinfo/0", {"pos:"})[0];
      const auto now = std::chrono::steady_clock::now();
      if (rss[0] >= 0) {
        std::fprintf(samples, "%.0f %ld %ld %ld %ld\n",
                     std::chrono::duration<double, std::micro>(now - start).count(), offset, rss[0], rss[1], rss[2]);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(options.sample_interval_us));
    }
  }
  const auto end = std::chrono::steady_clock::now();
  if (WIFSIGNALED(status)) {
    die(std::string(options.command[0]) + " was killed by signal " + std::to_string(WTERMSIG(status)));
  }
  return {std::chrono::duration<double, std::micro>(end - start).count(), microseconds(usage.ru_utime),
          microseconds(usage.ru_stime), usage.ru_maxrss, WEXITSTATUS(status)};
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  std::FILE* samples = nullptr;
  if (!options.samples.empty()) {
    samples = std::fopen(options.samples.c_str(), "w");
    if (samples == nullptr) die(options.samples + ": " + std::strerror(errno));
    std::fprintf(samples, "# microseconds input_offset rss_kb rss_anon_kb rss_file_kb\n");
  }

  std::vector<double> times;
  std::vector<double> user;
  std::vector<double> system;
  long max_rss_kb = 0;
  int status = -1;
  for (int r = 0; r < options.runs; ++r) {
    const Run run = run_once(options, samples);
    if (r > 0 && run.status != status) {
      die("exit status changed between runs: " + std::to_string(status) + " then " +
          std::to_string(run.status));
    }
    status = run.status;
    times.push_back(run.wall_us);
    user.push_back(run.user_us);
    system.push_back(run.sys_us);
    max_rss_kb = std::max(max_rss_kb, run.max_rss_kb);
  }
  if (samples != nullptr && std::fclose(samples) != 0) die(options.samples + ": " + std::strerror(errno));

  std::printf("runs=%zu median_us=%.1f min_us=%.1f user_us=%.0f sys_us=%.0f max_rss_kb=%ld exit=%d\n",
              times.size(), median(times), *std::min_element(times.begin(), times.end()), median(user),
              median(system), max_rss_kb, status);
  return std::fflush(stdout) == 0 ? 0 : 2;
}

#pragma once
// The built flarovex-cli run as a child process, its standard output and error going to
// files of a folder; stdin is /dev/null.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/FileText.h"

extern char** environ;

class ChildProgram {
 public:
  // `fileSizeLimitBytes` > 0: the child may write no larger file (as on a full disk, its
  // writes fail with the system's reason rather than a signal). `launcher`: a program
  // (named by its path) and its arguments that run the program in turn.
  ChildProgram(const std::vector<std::string>& args, const std::filesystem::path& folder,
               rlim_t fileSizeLimitBytes = 0, const std::vector<std::string>& launcher = {})
      : out_(folder / "stdout.txt"), err_(folder / "stderr.txt") {
    std::vector<std::string> all = launcher;
    all.push_back(FLAROVEX_CLI_PATH);
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child inherits the limit and the ignored signal; this process gets its own back.
    rlimit previousLimit{};
    getrlimit(RLIMIT_FSIZE, &previousLimit);
    void (*previousHandler)(int) = SIG_DFL;
    if (fileSizeLimitBytes > 0) {
      previousHandler = std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{fileSizeLimitBytes, previousLimit.rlim_max};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    const int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    if (fileSizeLimitBytes > 0) {
      setrlimit(RLIMIT_FSIZE, &previousLimit);
      std::signal(SIGXFSZ, previousHandler);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("posix_spawn " + all[0] + ": " + std::strerror(error));
  }
  ~ChildProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // The exit status; -1 when the program did not exit normally.
  int Wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The exit status as Wait() gives it, or none when the program is still running after
  // `limit`; it is then killed.
  std::optional<int> WaitAtMost(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      int status = 0;
      const pid_t ended = waitpid(pid_, &status, WNOHANG);
      if (ended == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(pid_, SIGKILL);
        Wait();
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  void Signal(int signal) const { kill(pid_, signal); }
  std::string Out() const { return ReadText(out_); }
  std::string Err() const { return ReadText(err_); }

 private:
  pid_t pid_ = -1;
  std::filesystem::path out_, err_;
};

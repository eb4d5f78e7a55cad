/*
 * Runs fakemodem as a child process for a test and reads back what it was sent. The constructor
 * makes a folder for link and log, spawns the program and waits for the link. Stop and Kill each
 * end and reap the child, and the log stays readable until the destructor removes the folder. A
 * pid of -1 marks that there is no child, so ending it twice does nothing.
 */
#include "FakeModemProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempFolder.h"

extern char** environ;

namespace lumbrel {

TFakeModemProcess::TFakeModemProcess(std::vector<std::string> options) {
  folder_ = testing::MakeTempFolder("fakemodem-");
  link_ = folder_ + "modem";
  log_ = folder_ + "commands.log";
  std::vector<std::string> arguments = {FAKEMODEM_PATH, link_, "--log", log_};
  arguments.insert(arguments.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    // posix_spawn takes pointers into these strings, so arguments must not change from here on.
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  if (::posix_spawn(&pid_, FAKEMODEM_PATH, nullptr, nullptr, argv.data(), environ) != 0) {
    pid_ = -1;
    ADD_FAILURE() << "cannot start " << FAKEMODEM_PATH;
    return;
  }
  // Readiness, not timing: the link appears once the terminal is set up.
  struct stat info {};
  // Up to 1000 waits of 10 ms, about 10 seconds. lstat looks at the link itself, not at the
  // terminal it leads to.
  for (int tries = 0; tries < 1000 && ::lstat(link_.c_str(), &info) != 0; ++tries) {
    ::usleep(10000);
  }
  if (::lstat(link_.c_str(), &info) != 0) {
    ADD_FAILURE() << "fakemodem made no link";
  }
}

TFakeModemProcess::~TFakeModemProcess() {
  Stop();
  if (!folder_.empty()) {
    std::filesystem::remove_all(folder_);
  }
}

std::vector<std::string> TFakeModemProcess::Commands() const {
  std::vector<std::string> commands;
  std::ifstream log(log_);
  for (std::string line; std::getline(log, line);) {
    commands.push_back(line);
  }
  return commands;
}

int TFakeModemProcess::Stop() {
  if (pid_ < 0) {
    return -1;
  }
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  // A child ended by a signal has no exit status and also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void TFakeModemProcess::Kill() {
  if (pid_ >= 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

}  // namespace lumbrel

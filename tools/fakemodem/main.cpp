// fakemodem: a pseudo-terminal that answers AT commands like a modem, for trying and testing
// dialling without hardware.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "FakeModem.h"
#include "platform/MessageLoop.h"

namespace lumbrel {
namespace {

constexpr char kUsage[] =
    "usage: fakemodem LINK [--outcome connect|busy|noanswer|nocarrier|nodialtone|error]\n"
    "                      [--delay MS] [--hangup MS] [--log FILE]\n"
    "\n"
    "Opens a pseudo-terminal, makes LINK a symbolic link to it and answers AT commands on it\n"
    "like a modem until it gets SIGTERM or SIGINT, then removes LINK.\n"
    "\n"
    "  --outcome   how every dial ends (default connect: VCON for a voice dial \"ATD...;\",\n"
    "              CONNECT for a data dial)\n"
    "  --delay     milliseconds from a dial to its outcome (default 500)\n"
    "  --hangup    milliseconds from a connection to the far end hanging up (NO CARRIER);\n"
    "              by default it never does\n"
    "  --log       append every command line received to FILE (\"+++\" when data mode is\n"
    "              left)\n";

// An empty logFile means that no log is kept; otherwise Run opens it and hands the descriptor over
// in its copy of modem.
struct Arguments {
  std::string link;
  std::string logFile;
  FakeModemOptions modem;
};

std::optional<DialOutcome> OutcomeNamed(std::string_view name) {
  struct Named {
    std::string_view name;
    DialOutcome outcome;
  };
  constexpr Named kOutcomes[] = {
      {"connect", DialOutcome::kConnect},       {"busy", DialOutcome::kBusy},
      {"noanswer", DialOutcome::kNoAnswer},     {"nocarrier", DialOutcome::kNoCarrier},
      {"nodialtone", DialOutcome::kNoDialTone}, {"error", DialOutcome::kError},
  };
  for (const Named& named : kOutcomes) {
    if (named.name == name) {
      return named.outcome;
    }
  }
  return std::nullopt;
}

std::optional<int> Milliseconds(const char* text) {
  char* end = nullptr;
  // strtol reports overflow through errno but does not reset it on success, so an older error must
  // be cleared first. "500" gives 500; "5s" is refused because reading stops at the s, an empty
  // text because no digit was read, and "-1" as negative. The upper limit is one hour.
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 3600000) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

// Reads the command line; prints the reason and returns nothing when it is wrong.
std::optional<Arguments> Parse(int argc, char** argv) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    // An option that needs a value but stands last matches none of the branches for options and
    // ends at the "unexpected" message, as an unknown option or a second LINK does.
    bool hasValue = i + 1 < argc;
    if (option == "--outcome" && hasValue) {
      std::optional<DialOutcome> outcome = OutcomeNamed(argv[++i]);
      if (!outcome) {
        std::fprintf(stderr, "fakemodem: unknown outcome '%s'\n", argv[i]);
        return std::nullopt;
      }
      arguments.modem.outcome = *outcome;
    } else if ((option == "--delay" || option == "--hangup") && hasValue) {
      std::optional<int> ms = Milliseconds(argv[++i]);
      if (!ms) {
        std::fprintf(stderr, "fakemodem: %s wants milliseconds, not '%s'\n", argv[i - 1], argv[i]);
        return std::nullopt;
      }
      (option == "--delay" ? arguments.modem.delayMs : arguments.modem.hangUpMs) = *ms;
    } else if (option == "--log" && hasValue) {
      arguments.logFile = argv[++i];
    } else if (!option.starts_with("-") && arguments.link.empty()) {
      arguments.link = option;
    } else {
      std::fprintf(stderr, "fakemodem: unexpected '%s'\n", argv[i]);
      return std::nullopt;
    }
  }
  if (arguments.link.empty()) {
    std::fprintf(stderr, "fakemodem: no LINK given\n");
    return std::nullopt;
  }
  return arguments;
}

// Reads errno, so it has to be called before anything else can change it after the failure.
int Fail(const char* what) {
  std::fprintf(stderr, "fakemodem: %s: %s\n", what, std::strerror(errno));
  return 1;
}

// Without raw mode the terminal would echo the modem's own answers back to the master as if they
// were commands, and would hold input until a line ends.
void MakeRaw(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) == 0) {
    ::cfmakeraw(&settings);
    ::tcsetattr(fd, TCSANOW, &settings);
  }
}

// Points link at target; an earlier symbolic link of that name is replaced, anything else is
// left alone.
bool MakeLink(const std::string& target, const std::string& link) {
  struct stat existing {};
  // lstat looks at the link itself, so a link left behind whose terminal no longer exists is found
  // and replaced too.
  if (::lstat(link.c_str(), &existing) == 0) {
    if (!S_ISLNK(existing.st_mode)) {
      // lstat succeeded and left no error of its own; this one gives Fail its message.
      errno = EEXIST;
      return false;
    }
    ::unlink(link.c_str());
  }
  return ::symlink(target.c_str(), link.c_str()) == 0;
}

// Removes link if it still points at target.
void RemoveLink(const std::string& target, const std::string& link) {
  // readlink writes no ending zero, so the text is taken by the returned size. If another
  // fakemodem has taken over the same LINK, the targets differ and its link stays.
  char pointed[4096];
  ssize_t size = ::readlink(link.c_str(), pointed, sizeof pointed - 1);
  if (size >= 0 && std::string_view(pointed, static_cast<std::size_t>(size)) == target) {
    ::unlink(link.c_str());
  }
}

// Returns 0 after a stop signal and 1 when the setup or the terminal fails. The link is made last
// in the setup, so a program that finds it meets a terminal that is already raw and a process that
// will remove the link when told to stop.
int Run(const Arguments& arguments) {
  FakeModemOptions options = arguments.modem;
  if (!arguments.logFile.empty()) {
    options.logFd =
        ::open(arguments.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (options.logFd < 0) {
      return Fail(arguments.logFile.c_str());
    }
  }

  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    return Fail("pseudo-terminal");
  }
  // ptsname returns a buffer that a later call may overwrite, hence the copy.
  std::string terminal = ::ptsname(master);
  // Holding the terminal open keeps the master from seeing a hang-up whenever the program
  // dialling closes it between calls.
  int held = ::open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (held < 0) {
    return Fail(terminal.c_str());
  }
  MakeRaw(held);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  // The signals must be blocked to arrive through the descriptor. Unblocked, their default action
  // would end the process at once and leave LINK behind.
  sigprocmask(SIG_BLOCK, &stops, nullptr);
  int signals = ::signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
  if (signals < 0) {
    return Fail("signalfd");
  }

  if (!MakeLink(terminal, arguments.link)) {
    return Fail(arguments.link.c_str());
  }

  TPollLoop loop;
  // Has to stand before the modem, whose constructor and destructor both use the current message
  // loop; locals are destroyed in reverse order, so the loop is still current when the modem
  // removes its watch.
  ScopedMessageLoop useLoop(loop);
  int status = 0;
  loop.WatchReadable(signals, [&loop] { loop.Quit(); });
  TFakeModem modem(master, options);
  modem.OnFailure = [&loop, &status] {
    std::fprintf(stderr, "fakemodem: the pseudo-terminal failed\n");
    status = 1;
    loop.Quit();
  };
  std::printf("fakemodem: %s -> %s\n", arguments.link.c_str(), terminal.c_str());
  // Output to a pipe is buffered, so a program waiting for this line would otherwise not get it
  // while the loop runs.
  std::fflush(stdout);
  loop.Run();

  RemoveLink(terminal, arguments.link);
  return status;
}

}  // namespace
}  // namespace lumbrel

int main(int argc, char** argv) {
  // Help is looked for before parsing, so it wins over mistakes elsewhere on the command line. It
  // goes to stdout with status 0, while wrong arguments put the same text on stderr with status 2.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
      std::fputs(lumbrel::kUsage, stdout);
      return 0;
    }
  }
  std::optional<lumbrel::Arguments> arguments = lumbrel::Parse(argc, argv);
  if (!arguments) {
    std::fputs(lumbrel::kUsage, stderr);
    return 2;
  }
  return lumbrel::Run(*arguments);
}

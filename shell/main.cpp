// lumbrel: the address book in the notification area.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "address/Hive.h"
#include "platform/LargeMemory.h"
#include "shell/MainForm.h"
#include "shell/Program.h"
#include "ui/Forms.h"
#include "ui/qt/QtPlatform.h"
#include "ui/qt/SingleInstance.h"

namespace {

constexpr const char* kUsage =
    "Usage: lumbrel [--help | --version | ARGUMENT]\n"
    "\n"
    "Lumbrel keeps up to five address books beside the clock. Click its icon to open the\n"
    "address window; right-click it for About, Help, Address Book and Quit Address.\n"
    "\n"
    "  --help      print this help and exit\n"
    "  --version   print the version and exit\n"
    "  ARGUMENT    any other argument starts Lumbrel with its icon only: the address window\n"
    "              stays hidden until the icon is clicked\n"
    "\n"
    "Settings are kept in $LUMBREL_REGISTRY, else $XDG_CONFIG_HOME/lumbrel/registry.reg\n"
    "(~/.config/lumbrel/registry.reg). Book 1 is $XDG_DATA_HOME/lumbrel/Address.rir\n"
    "(~/.local/share/lumbrel/Address.rir) unless an Address.rir stands beside the program.\n"
    "See also lumbrel-book(1) for reading and changing a book from the terminal.\n";

// --help and --version are answered without a display; true when one was.
bool AnsweredInfoOption(int argc, char** argv) {
  if (argc != 2) {
    return false;
  }
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return true;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("lumbrel %s\n", LUMBREL_VERSION);
    return true;
  }
  return false;
}

using TRequest = lumbrel::qt::TSingleInstance::TRequest;

// What a later start on this desktop asked for: the address window, once it exists.
void AnswerLaterStart(lumbrel::TProgram& program, TRequest request) {
  if (request != TRequest::kShowWindow) {
    return;
  }
  lumbrel::Application().Guard([&program] {
    if (program.MainForm() != nullptr) {
      program.MainForm()->AddressBook1Click(nullptr);
    }
  });
}

bool formsLive = false;

// Each store writes its book as its window goes; the icon leaves with the main window. Also
// run from exit(), which Qt calls when the connection to the display breaks: the books and the
// line close then as at any other end.
void EndWithoutTheLoop() {
  if (formsLive) {
    formsLive = false;
    lumbrel::Application().DestroyForms();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredInfoOption(argc, argv)) {
    return 0;
  }
  lumbrel::PreferHugePagesInTheHeap();
  // Qt first: it takes its own options out of argc and argv.
  lumbrel::qt::TQtPlatform platform(argc, argv);
  lumbrel::Application().SetTitle("Lumbrel");
  lumbrel::Application().SetArguments(std::vector<std::string>(argv + 1, argv + argc));

  // One program per desktop and settings file: a later start hands over and ends.
  lumbrel::qt::TSingleInstance instance(lumbrel::HivePath());
  lumbrel::TProgram program;
  const bool first =
      instance.Claim(argc > 1 ? TRequest::kNothing : TRequest::kShowWindow,
                     [&program](TRequest request) { AnswerLaterStart(program, request); });
  if (!first) {
    if (instance.HandedOver()) {
      return 0;
    }
    std::fputs("lumbrel: already running on this desktop, but it does not answer\n", stderr);
    return 1;
  }
  formsLive = true;
  std::atexit(EndWithoutTheLoop);
  program.CreateWindows();
  lumbrel::Application().Run();
  EndWithoutTheLoop();
  return 0;
}

// lumbrel: the address book in the notification area.
#include <string>
#include <vector>

#include "shell/Program.h"
#include "ui/Forms.h"
#include "ui/qt/QtPlatform.h"

int main(int argc, char** argv) {
  // Qt first: it takes its own options out of argc and argv.
  lumbrel::qt::TQtPlatform platform(argc, argv);
  lumbrel::Application().SetTitle("Lumbrel");
  lumbrel::Application().SetArguments(std::vector<std::string>(argv + 1, argv + argc));

  lumbrel::TProgram program;
  program.CreateWindows();
  lumbrel::Application().Run();
  // Each store writes its book as its window goes; the icon leaves with the main window.
  lumbrel::Application().DestroyForms();
  return 0;
}

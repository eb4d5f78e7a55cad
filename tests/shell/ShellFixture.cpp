/*
 * Starts and ends the program for the shell tests and handles its hive as plain text. The
 * constructor sets the locale, the code page and the paths before any window exists; Start and
 * Stop may then alternate within a test. The hive is read from disk on each call, so a test sees
 * what was stored and not what the program holds in memory.
 */
#include "tests/shell/ShellFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "address/Settings.h"
#include "platform/CodePage.h"
#include "platform/Collation.h"
#include "platform/Files.h"

namespace lumbrel::testing {

ShellTest::ShellTest() {
  SetCollationLocale("en_US");
  SetLegacyCodePage(1252);
  hive_ = folder_ + "registry.reg";
  setenv("LUMBREL_REGISTRY", hive_.c_str(), 1);
  setenv("XDG_DATA_HOME", folder_.c_str(), 1);  // book 1's folder
  // The path depends on XDG_DATA_HOME, so it is asked for after that is set.
  book1_ = ExpandFileName(Book1File());
  std::filesystem::remove(book1_);
  Application().SetTitle("Lumbrel");
}

ShellTest::~ShellTest() {
  // Stopping writes the book, so the file is removed afterwards.
  Stop();
  std::filesystem::remove(book1_);
}

void ShellTest::Start(std::vector<std::string> arguments) {
  Application().SetArguments(std::move(arguments));
  program_ = std::make_unique<TProgram>();
  program_->CreateWindows();
  RunPendingWork();
}

void ShellTest::Stop() {
  if (program_) {
    RunPendingWork();
    Application().DestroyForms();
    program_.reset();
  }
}

std::string ShellTest::HiveText() const {
  std::ifstream in(hive_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ShellTest::HiveValue(const std::string& name) const {
  std::istringstream lines(HiveText());
  // The closing quote and equals sign keep AddressBook1 from matching AddressBook1Title.
  const std::string prefix = "\"" + name + "\"=";
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.rfind(prefix, 0) == 0) {
      return line.substr(prefix.size());
    }
  }
  return "";
}

void ShellTest::WriteHive(const std::vector<std::string>& valueLines) const {
  std::ofstream out(hive_, std::ios::binary);
  out << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Lumbrel]\n";
  for (const std::string& line : valueLines) {
    out << line << "\n";
  }
  out << "\n";
}

}  // namespace lumbrel::testing

#include "shell/Autostart.h"

#include <cerrno>
#include <cstdlib>

#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/WholeFiles.h"

namespace lumbrel {
namespace {

// A program path as an Exec key quotes it: in double quotes, with ", `, $ and \ escaped.
std::string QuotedForExec(const std::string& program) {
  // For example, /opt/a$b becomes "/opt/a\$b", quotes included.
  std::string quoted = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + '"';
}

// Always throws, so callers need no return after it.
void Fail(const std::string& what, int cause) {
  throw Exception("Cannot " + what + " " + AutostartFile() + " (error " + std::to_string(cause) +
                  ").");
}

}  // namespace

std::string AutostartFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative or empty XDG_CONFIG_HOME is passed over: with the value cfg and HOME=/home/user,
  // the folder is /home/user/.config.
  std::string folder =
      config != nullptr && config[0] == '/'
          ? std::string(config)
          : std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.config";
  return folder + "/autostart/lumbrel.desktop";
}

bool AutostartEnabled() {
  return FileSystem().Exists(AutostartFile());
}

void SetAutostart(bool on, const std::string& program) {
  const std::string file = AutostartFile();
  if (!on) {
    if (FileSystem().Exists(file)) {
      if (int cause = FileSystem().Remove(file); cause != 0) {
        Fail("remove", cause);
      }
    }
    return;
  }
  // Any argument keeps the window hidden; the icon is there when the desktop has started.
  const std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Lumbrel\n"
      "Comment=Your address books beside the clock\n"
      "Exec=" +
      QuotedForExec(program) +
      " minimised\n"
      "Icon=lumbrel\n"
      "Terminal=false\n"
      "X-GNOME-Autostart-enabled=true\n";
  if (int cause = FileSystem().CreateFolders(FolderOf(file)); cause != 0) {
    Fail("make the folder of", cause);
  }
  // A desktop entry holds nothing private; the desktop reads it as any other.
  if (int cause = WriteWholeFile(file, entry, 0666); cause != 0) {
    Fail("write", cause);
  }
}

}  // namespace lumbrel

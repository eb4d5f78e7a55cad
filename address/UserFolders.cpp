/*
 * Builds the program's folder path from an environment variable or the home folder; it only
 * composes text and creates nothing.
 */
#include "address/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace lumbrel {
namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    return home;
  }
  // Without a usable HOME, the user database names the folder.
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "/";
}

std::string WithoutTrailingSlash(std::string path) {
  // The size test keeps a lone "/" from becoming empty; "/data//" becomes "/data".
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  return path;
}

}  // namespace

std::string LumbrelUserFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  std::string base = (value != nullptr && value[0] == '/')
                         ? WithoutTrailingSlash(value)
                         : WithoutTrailingSlash(HomeFolder()) + '/' + fallback;
  return base + "/lumbrel/";
}

}  // namespace lumbrel

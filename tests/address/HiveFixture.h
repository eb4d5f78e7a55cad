#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/TempFolder.h"

namespace lumbrel {

// How a hive written from nothing starts: the parent key empty, then the program's own key.
inline constexpr char kNewHiveStart[] =
    "REGEDIT4\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software]\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Lumbrel]\n";

// A temporary folder holding the hive file, named by $LUMBREL_REGISTRY for the test.
class HiveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::MakeTempFolder("lumbrel-hive-");
    hive_ = folder_ + "registry.reg";
    ::setenv("LUMBREL_REGISTRY", hive_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("LUMBREL_REGISTRY");
    std::filesystem::remove_all(folder_);
  }

  std::string ReadHive() const {
    std::ifstream in(hive_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteHive(const std::string& text) const {
    std::ofstream(hive_, std::ios::binary | std::ios::trunc) << text;
  }
  bool HiveExists() const { return std::filesystem::exists(hive_); }
  // The names in the folder other than the hive and its lock file.
  std::set<std::string> StrayFiles() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      std::string name = entry.path().filename().string();
      if (name != "registry.reg" && name != "registry.reg.lock") {
        names.insert(name);
      }
    }
    return names;
  }

  std::string folder_;
  std::string hive_;
};

}  // namespace lumbrel

// A settings file of arbitrary bytes. The parser: whatever it accepts, its text form must read
// back to the same text. The settings store over that file: reading never fails but with the
// store's own error, a file it cannot read is never written, and a value written to a file it
// can read reads back as written.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "address/HiveFormat.h"
#include "address/RegFiles.h"
#include "fuzz/FuzzSupport.h"

namespace lumbrel::fuzzing {
namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void CheckTextForm(std::string_view text) {
  THive hive;
  if (!ParseHive(text, hive)) {
    return;
  }
  const std::string formatted = FormatHive(hive);
  THive again;
  FUZZ_CHECK(ParseHive(formatted, again));
  FUZZ_CHECK(FormatHive(again) == formatted);
}

void CheckSettingsStore(std::string_view text, const std::string& path) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
  THive hive;
  const bool readable = ParseHive(text, hive);
  TRegFile settings;
  settings.SetKey("Software\\Lumbrel");
  try {
    for (const char* name : {"DefaultName", "AddressBook1File", "UseEMail", "Sub\\Value", ""}) {
      settings.ReadValue(name, TVariant(0));
    }
    settings.KeyExists("Sub");
    settings.WriteValue("Fuzzed", TVariant(std::string("a \"quoted\" \\ value")));
    FUZZ_CHECK(settings.ReadValue("Fuzzed", TVariant()) ==
               TVariant(std::string("a \"quoted\" \\ value")));
    FUZZ_CHECK(readable);
  } catch (const ERegFileError&) {
    FUZZ_CHECK(!readable);
    FUZZ_CHECK(FileText(path) == text);
  }
}

}  // namespace
}  // namespace lumbrel::fuzzing

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string path = lumbrel::fuzzing::Scratch::Get().Folder() + "/registry.reg";
  ::setenv("LUMBREL_REGISTRY", path.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  lumbrel::fuzzing::CheckTextForm(text);
  lumbrel::fuzzing::CheckSettingsStore(text, std::getenv("LUMBREL_REGISTRY"));
  return 0;
}

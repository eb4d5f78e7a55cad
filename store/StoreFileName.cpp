#include "store/StoreFileName.h"

#include "platform/Files.h"

namespace lumbrel {

std::string StoreFileName(const std::string& name) {
  std::string full = ExpandFileName(name);
  if (!full.empty() && NamePartOf(full).find('.') == std::string::npos) {
    full += kStoreExtension;
  }
  return full;
}

}  // namespace lumbrel

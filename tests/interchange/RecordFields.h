#pragma once

#include <string>
#include <utility>
#include <vector>

#include "address/AddressRecord.h"

namespace lumbrel::testing {

// A record with the named fields set and the others empty.
inline TAddressRecord RecordWith(const std::vector<std::pair<std::string, std::string>>& fields) {
  TAddressRecord record;
  for (const auto& [name, text] : fields) {
    record.*FindAddressField(name)->Member = text;
  }
  return record;
}

// The fields that are not empty, "Name=text" a line, for readable failures.
inline std::string FilledFields(const TAddressRecord& record) {
  std::string text;
  for (const TAddressField& field : kAddressFields) {
    if (!(record.*field.Member).empty()) {
      text += std::string(field.Name) + "=" + record.*field.Member + "\n";
    }
  }
  return text;
}

}  // namespace lumbrel::testing

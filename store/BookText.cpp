/*
 * Turns the program's UTF-8 text into a book's code page through EncodeText. The three functions
 * part ways where the result is missing or too long: StoredKey cuts, SoughtKey gives nothing,
 * StoredText raises.
 */
#include "store/BookText.h"

#include "platform/CodePage.h"
#include "store/FileFormat.h"
#include "store/StoreErrors.h"

namespace lumbrel {

std::optional<std::string> StoredKey(std::string_view key, int codePage) {
  std::optional<std::string> stored = EncodeText(key, codePage);
  if (stored) {
    stored->resize(CutText(*stored, kMaxKeyLength, codePage).size());
  }
  return stored;
}

std::optional<std::string> SoughtKey(std::string_view key, int codePage) {
  std::optional<std::string> stored = EncodeText(key, codePage);
  // The limit counts encoded bytes: 200 characters of two bytes each make 400, which is refused.
  if (stored && stored->size() > static_cast<std::size_t>(kMaxKeyLength)) {
    return std::nullopt;
  }
  return stored;
}

std::string StoredText(std::string_view text, int codePage, const std::string& fileName) {
  std::optional<std::string> stored = EncodeText(text, codePage);
  if (!stored) {
    throw EStoreIndexError(kCharacterRefused, CharacterRefusedText(RefusedCharacter(text, codePage),
                                                                   fileName, codePage));
  }
  return *stored;
}

}  // namespace lumbrel

#include "platform/Charsets.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <vector>

namespace lumbrel {

bool IsUtf8(std::string_view bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  // Runs of ASCII, most of any book, are passed over a word at a time; each character that
  // ends one is checked on its own.
  for (auto i = static_cast<int32_t>(AsciiEnd(bytes)); i < length;
       i = static_cast<int32_t>(AsciiEnd(bytes, static_cast<std::size_t>(i)))) {
    UChar32 c;
    U8_NEXT(data, i, length, c);
    if (c < 0) {
      return false;
    }
  }
  return true;
}

std::optional<std::string> CharsetToUtf8(std::string_view bytes, const std::string& charset) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* from = ucnv_open(charset.c_str(), &status);
  if (U_FAILURE(status)) {
    return std::nullopt;
  }
  ucnv_setToUCallBack(from, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  UConverter* to = ucnv_open("UTF-8", &status);
  // Four UTF-8 bytes per input byte hold any character a charset's byte sequence decodes to.
  std::vector<char> out(bytes.size() * 4 + 4);
  char* target = out.data();
  const char* source = bytes.data();
  if (U_SUCCESS(status)) {
    ucnv_convertEx(to, from, &target, out.data() + out.size(), &source, bytes.data() + bytes.size(),
                   nullptr, nullptr, nullptr, nullptr, true, true, &status);
  }
  ucnv_close(to);
  ucnv_close(from);
  if (U_FAILURE(status)) {
    return std::nullopt;
  }
  return std::string(out.data(), target);
}

}  // namespace lumbrel

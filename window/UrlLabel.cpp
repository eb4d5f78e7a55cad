/*
 * Picks what a clicked label opens: the URL, or the caption when the URL holds no byte above a
 * space.
 */
#include "window/UrlLabel.h"

#include "ui/Services.h"

namespace lumbrel {
namespace {

bool IsBlank(const std::string& text) {
  for (unsigned char c : text) {
    if (c > ' ') {
      return false;
    }
  }
  return true;
}

}  // namespace

void TUrlLabel::Click() {
  TLabel::Click();
  const std::string& target = IsBlank(url_) ? Caption() : url_;
  if (!IsBlank(target)) {
    ShellOpen(target);
  }
}

}  // namespace lumbrel

/*
 * Turns user-entered text into targets for the shell and forwards message boxes to whichever
 * services are installed. ShellOpen passes a target through ShellOpenTarget, which sorts it by
 * SchemeOf, and only an accepted result reaches the shell service. WebPageTarget and MailToTarget
 * prepare text beforehand, so their output still has to pass that check. The services are shared
 * through the single object that Services() returns, and its pointers are tested for null before
 * use here.
 */
#include "ui/Services.h"

#include <algorithm>
#include <cctype>

#include "platform/Strings.h"
#include "ui/Forms.h"

namespace lumbrel {
namespace {

std::string Lowered(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes of UTF-8 text can be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The scheme of text ("http" for "HTTP://x"), or empty when text does not start with one.
// "host:8080" has no scheme: what follows the colon is a port.
std::string SchemeOf(const std::string& text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) {
    return {};
  }
  std::size_t i = 1;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' ||
                             text[i] == '-' || text[i] == '.')) {
    ++i;
  }
  if (i >= text.size() || text[i] != ':') {
    return {};
  }
  std::size_t afterColon = i + 1;
  std::size_t digits = afterColon;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
    ++digits;
  }
  bool isPort = digits > afterColon && (digits == text.size() || text[digits] == '/');
  return isPort ? std::string() : Lowered(text.substr(0, i));
}

// A backslash anywhere counts, so "docs\a.txt" is local too. "C:\a" is already refused for its
// scheme "c".
bool LooksLikeLocalPath(const std::string& text) {
  return text.starts_with('/') || text.starts_with('~') || text.starts_with('.') ||
         text.starts_with('\\') || text.find('\\') != std::string::npos;
}

std::string PercentEncoded(const std::string& utf8) {
  static const char* hex = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : utf8) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '@' || c == '+') {
      encoded.push_back(static_cast<char>(c));
    } else {
      encoded.push_back('%');
      // High nibble first, then low: '?' is 0x3F and becomes "%3F".
      encoded.push_back(hex[c >> 4]);
      encoded.push_back(hex[c & 15]);
    }
  }
  return encoded;
}

}  // namespace

TServices& Services() {
  static TServices services;
  return services;
}

void ShowMessage(const std::string& text) {
  if (Services().MessageBox != nullptr) {
    Services().MessageBox->ShowMessage(Application().Title(), text);
  }
}

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  if (Services().MessageBox == nullptr) {
    return mrCancel;
  }
  return Services().MessageBox->MessageDlg(text, type, buttons);
}

std::optional<std::string> ShellOpenTarget(const std::string& target) {
  std::string text = Trimmed(target);
  if (text.empty()) {
    return std::nullopt;
  }
  std::string scheme = SchemeOf(text);
  if (scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "mailto") {
    return text;
  }
  if (!scheme.empty() || LooksLikeLocalPath(text)) {
    return std::nullopt;
  }
  return "http://" + text;
}

std::string MailToTarget(const std::vector<std::string>& addresses) {
  std::string target = "MailTo:";
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    if (i > 0) {
      target += ',';
    }
    // A comma inside an address becomes "%2C", so bare commas only ever separate addresses.
    target += PercentEncoded(addresses[i]);
  }
  return target;
}

std::string MailToTarget(const std::string& address) {
  return MailToTarget(std::vector<std::string>{address});
}

std::string WebPageTarget(const std::string& text) {
  const std::string trimmed = Trimmed(text);
  if (SchemeOf(trimmed) == "mailto") {
    return MailToTarget(trimmed.substr(trimmed.find(':') + 1));
  }
  return text;
}

void ShellOpen(const std::string& target) {
  std::optional<std::string> url = ShellOpenTarget(target);
  if (url && Services().Shell != nullptr) {
    Services().Shell->OpenUrl(*url);
  }
}

}  // namespace lumbrel

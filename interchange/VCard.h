#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrel {

// One parameter of a content line. Name is upper case; a bare parameter of version 2.1 ("HOME",
// "QUOTED-PRINTABLE") gets the name it stands for (TYPE, ENCODING). Value is without quotes.
struct TVCardParameter {
  std::string Name;
  std::string Value;
  bool operator==(const TVCardParameter&) const = default;
};

// One content line of a card. The value is UTF-8 with its backslash escapes still in place, so
// that a structured value can be split at its unescaped semicolons.
struct TVCardProperty {
  std::string Group;  // "item1" of "item1.EMAIL", empty when none
  std::string Name;   // upper case
  std::vector<TVCardParameter> Parameters;
  std::string Value;
  bool operator==(const TVCardProperty&) const = default;
};

struct TVCard {
  std::string Version;  // the VERSION value as written ("2.1", "3.0", "4.0"), empty when none
  std::vector<TVCardProperty> Properties;  // without BEGIN, END and VERSION
  int Line = 0;                            // where BEGIN:VCARD stands, counted from 1
};

// Whether bytes hold a line BEGIN:VCARD (any letter case), anywhere or as the first line that
// is not blank.
bool LooksLikeVCard(std::string_view bytes);
bool BeginsWithVCard(std::string_view bytes);

// The cards in bytes, in order, each handed to onCard as soon as its END line is read, so that
// only one card's properties are held at a time; the card is valid only during the call. Lines
// are unfolded; quoted-printable values are decoded and values in another CHARSET converted to
// UTF-8, as are values that are not valid UTF-8 (taken as Windows-1252); binary (base64) values
// are left out. Lines outside a card and lines that are not content lines are ignored, and a
// card that the bytes end inside ends there. Never fails.
void ReadVCards(std::string_view bytes, const std::function<void(const TVCard&)>& onCard);
// The same cards, all of them at once.
std::vector<TVCard> ReadVCards(std::string_view bytes);

// The TYPE values of property in lower case, with a PREF parameter of version 4.0 as "pref".
// text with its ASCII letters in lower case, as types and URI schemes are compared.
std::string Lowered(std::string_view text);
std::set<std::string> TypesOf(const TVCardProperty& property);
// How much the property is preferred: 1 (the first choice) to 100 as its PREF of version 4.0
// says, 1 for a PREF without a number and for the type pref of 3.0; kNotPreferred without
// either.
inline constexpr int kNotPreferred = 101;
int PreferenceOf(const TVCardProperty& property);
// The value with its escapes undone (\n and \N as a line break, \, \; \\ as the character).
std::string TextOf(const TVCardProperty& property);
// A structured value (N, ADR, ORG) split at its unescaped semicolons, escapes undone.
std::vector<std::string> ComponentsOf(const TVCardProperty& property);

enum class TVCardVersion { k30, k40 };

// The version a card read with version (its VERSION value) is written in: 4.0 stays 4.0; 3.0,
// 2.1 (whose encodings are not written) and a card without one are written as 3.0.
TVCardVersion WrittenVersion(std::string_view version);

// A property with types (lower case; written as one TYPE parameter) and text, escaped.
TVCardProperty TextProperty(const std::string& name, const std::vector<std::string>& types,
                            std::string_view text);
// A structured property: each component escaped, joined by semicolons.
TVCardProperty StructuredProperty(const std::string& name, const std::vector<std::string>& types,
                                  const std::vector<std::string>& components);

// One card with properties, in version: BEGIN, VERSION, the properties, END; CR LF line ends,
// lines folded at 75 octets without splitting a character. Types are written upper case for
// 3.0, lower case for 4.0.
std::string WriteVCard(const std::vector<TVCardProperty>& properties, TVCardVersion version);

}  // namespace lumbrel

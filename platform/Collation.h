#pragma once

#include <string>
#include <string_view>

namespace lumbrel {

// The one key comparison of the program: text collated for the user's locale (LC_ALL,
// LC_COLLATE, LANG) ignoring letter case, so "smith" and "Smith" are equal. Returns less than,
// equal to or greater than zero. Keys as a book stores them are decoded with the book's code
// page; the two-argument form compares the program's own text (UTF-8).
int CompareKeys(std::string_view a, std::string_view b, int codePage);
int CompareKeys(std::string_view a, std::string_view b);
// Opens what CompareKeys uses, which it otherwise does at its first call: from then on until the
// locale is chosen again, CompareKeys may run on several threads at once.
void PrepareKeyComparison();

// Fixes the locale of the comparison ("de_DE", "sv_SE.UTF-8", "C"); empty goes back to the
// environment. Tests call it so that they pass on any machine.
void SetCollationLocale(std::string_view locale);

// The collation key of UTF-8 text at primary strength in the same locale, without its
// terminator: letter case and accents are ignored, so "Émile" and "emile" have the same key,
// and the key of a word's beginning is the beginning of the word's key.
std::string PrimaryKey(std::string_view utf8);
// The same appended to key: words of ASCII letters and digits are keyed without the collator
// where its tailoring allows, with the same bytes.
void AppendPrimaryKey(std::string_view utf8, std::string& key);

}  // namespace lumbrel

#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrel {

// What a command takes after its name.
struct TCommandSyntax {
  std::vector<std::string> Operands;      // in order, e.g. BOOK, NAME; all of them required
  std::vector<std::string> ValueOptions;  // "--NAME VALUE" or "--NAME=VALUE"
  std::vector<std::string> Flags;         // "--NAME"; NAME without the dashes, as spelt here
  bool LastRepeats = false;               // the last operand may be given more than once
};

// A command line read by its command's syntax.
struct TArguments {
  std::vector<std::string> Operands;
  std::map<std::string, std::string> Values;
  std::set<std::string> Flags;
  bool Help = false;

  // The value of the option, empty when it was not given.
  std::string Value(const std::string& option) const;
};

// Whether word asks for help: "-h" or "--help" in any letter case.
bool IsHelpWord(std::string_view word);

// Reads the words after the command's name. Options and operands may come in any order; an
// option's name may be written in any letter case, and a value may follow it as the next word
// or after "=" ("--HomePhone=123"); "--" makes every later word an operand; a help word where
// an option may stand asks for help, and then nothing else is checked. EUsageError for an
// unknown or repeated option, an option without its value, a flag with one, a missing or extra
// operand (a repeating last one is never extra), or an empty BOOK.
TArguments ParseArguments(const std::vector<std::string>& words, const TCommandSyntax& syntax,
                          const std::string& command);

}  // namespace lumbrel

/*
 * Turns a command's words into operands, values and flags in one pass, then checks the operand
 * count against the syntax. Options match in any letter case but are stored under the syntax's
 * spelling, so handlers look them up by that one spelling. The first fault found is thrown as an
 * EUsageError made with the command's name.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cctype>

#include "TerminalText.h"
#include "ToolErrors.h"

namespace lumbrel {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  // Both ends are given, so names of different length differ; the casts keep std::tolower defined
  // for bytes above 127.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The spelling names give to name in any letter case, or nothing.
const std::string* Find(const std::vector<std::string>& names, std::string_view name) {
  auto found = std::find_if(names.begin(), names.end(), [&](const std::string& candidate) {
    return SameName(candidate, name);
  });
  return found != names.end() ? &*found : nullptr;
}

}  // namespace

std::string TArguments::Value(const std::string& option) const {
  // An absent option and one given as "--Notes=" both read as empty; Values tells them apart.
  auto found = Values.find(option);
  return found != Values.end() ? found->second : std::string();
}

bool IsHelpWord(std::string_view word) {
  return word == "-h" || SameName(word, "--help");
}

TArguments ParseArguments(const std::vector<std::string>& words, const TCommandSyntax& syntax,
                          const std::string& command) {
  auto usage = [&](const std::string& message) { return EUsageError(message, command); };
  TArguments arguments;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Operands may still be lacking on this return, so Help must be tested before they are
    // indexed. In "--Notes -h" the "-h" never gets here: it is consumed as the value.
    if (!optionsEnded && IsHelpWord(word)) {
      arguments.Help = true;
      return arguments;
    }
    if (optionsEnded || word.size() < 2 || word.compare(0, 2, "--") != 0) {
      arguments.Operands.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t equals = word.find('=');
    // Without "=" the count wraps to a huge number and substr stops at the end of the word; for
    // "--HomePhone=123" equals is 11, so 9 characters are taken.
    const std::string_view name = std::string_view(word).substr(2, equals - 2);
    const std::string shown = "--" + ShownArgument(name);
    if (const std::string* flag = Find(syntax.Flags, name)) {
      if (equals != std::string::npos) {
        throw usage(shown + " takes no value");
      }
      if (!arguments.Flags.insert(*flag).second) {
        throw usage(shown + " is given twice");
      }
    } else if (const std::string* option = Find(syntax.ValueOptions, name)) {
      std::string value;
      if (equals != std::string::npos) {
        value = word.substr(equals + 1);
      } else if (i + 1 < words.size()) {
        value = words[++i];
      } else {
        throw usage(shown + " needs a value");
      }
      if (!arguments.Values.emplace(*option, std::move(value)).second) {
        throw usage(shown + " is given twice");
      }
    } else {
      throw usage("unknown option " + shown);
    }
  }
  if (arguments.Operands.size() < syntax.Operands.size()) {
    throw usage(syntax.Operands[arguments.Operands.size()] + " is missing");
  }
  if (arguments.Operands.size() > syntax.Operands.size() && !syntax.LastRepeats) {
    throw usage("unexpected " + ShownArgument(arguments.Operands[syntax.Operands.size()]));
  }
  for (std::size_t i = 0; i < syntax.Operands.size(); ++i) {
    if (syntax.Operands[i] == "BOOK" && arguments.Operands[i].empty()) {
      throw usage("BOOK is empty");
    }
  }
  return arguments;
}

}  // namespace lumbrel

#include "CommandLine.h"

#include <algorithm>

#include "ToolErrors.h"

namespace lumbrel {
namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::string TArguments::Value(const std::string& option) const {
  auto found = Values.find(option);
  return found != Values.end() ? found->second : std::string();
}

TArguments ParseArguments(const std::vector<std::string>& words, const TCommandSyntax& syntax,
                          const std::string& command) {
  auto usage = [&](const std::string& message) { return EUsageError(message, command); };
  TArguments arguments;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (optionsEnded || word.size() < 2 || word.compare(0, 2, "--") != 0) {
      arguments.Operands.push_back(word);
      continue;
    }
    const std::string option = word.substr(2);
    if (option.empty()) {
      optionsEnded = true;
    } else if (option == "help") {
      arguments.Help = true;
      return arguments;
    } else if (Contains(syntax.Flags, option)) {
      if (!arguments.Flags.insert(option).second) {
        throw usage(word + " is given twice");
      }
    } else if (Contains(syntax.ValueOptions, option)) {
      if (i + 1 == words.size()) {
        throw usage(word + " needs a value");
      }
      if (!arguments.Values.emplace(option, words[++i]).second) {
        throw usage(word + " is given twice");
      }
    } else {
      throw usage("unknown option " + word);
    }
  }
  if (arguments.Operands.size() < syntax.Operands.size()) {
    throw usage(syntax.Operands[arguments.Operands.size()] + " is missing");
  }
  if (arguments.Operands.size() > syntax.Operands.size() && !syntax.LastRepeats) {
    throw usage("unexpected " + arguments.Operands[syntax.Operands.size()]);
  }
  for (std::size_t i = 0; i < syntax.Operands.size(); ++i) {
    if (syntax.Operands[i] == "BOOK" && arguments.Operands[i].empty()) {
      throw usage("BOOK is empty");
    }
  }
  return arguments;
}

}  // namespace lumbrel

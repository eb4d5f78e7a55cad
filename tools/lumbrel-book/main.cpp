// lumbrel-book: reads and changes a Lumbrel address book file from the terminal.

#include <string>
#include <vector>

#include "Commands.h"
#include "TerminalText.h"
#include "ToolErrors.h"
#include "ToolOutput.h"

namespace lumbrel {
namespace {

// Runs the command named by the first word and returns its exit status; usage mistakes leave as
// EUsageError, which main turns into status 2.
int Run(const std::vector<std::string>& words) {
  if (words.empty()) {
    throw EUsageError("no command given", "");
  }
  // "help COMMAND" is "COMMAND --help".
  const bool helpCommand = words[0] == "help" && words.size() > 1;
  // A bare "help" names no command, so it gets the tool's help here; with a second word it goes on
  // to the lookup, where an unknown name is reported.
  if (IsHelpWord(words[0]) || (words[0] == "help" && !helpCommand)) {
    Print(ToolHelp());
    return 0;
  }
  const std::string& name = helpCommand ? words[1] : words[0];
  const TCommand* command = FindCommand(name);
  if (command == nullptr) {
    throw EUsageError("unknown command " + ShownArgument(name), "");
  }
  if (helpCommand) {
    Print(CommandHelp(*command));
    return 0;
  }
  // The first word is the command's name, so the arguments start at the second.
  TArguments arguments =
      ParseArguments({words.begin() + 1, words.end()}, command->Syntax, command->Name);
  if (arguments.Help) {
    Print(CommandHelp(*command));
    return 0;
  }
  return command->Run(arguments);
}

}  // namespace
}  // namespace lumbrel

int main(int argc, char** argv) {
  using namespace lumbrel;
  int status = 0;
  try {
    status = Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const EUsageError& error) {
    const std::string tool =
        error.Command().empty() ? "lumbrel-book" : "lumbrel-book " + error.Command();
    PrintError(tool + ": " + error.Message() + " (see " + tool + " --help)\n");
    return 2;
  } catch (const std::exception& error) {
    PrintError("lumbrel-book: " + std::string(error.what()) + '\n');
    return 1;
  }
  // Output is buffered, so a failed write may show only at this flush; without the check the
  // command's own status would hide it.
  if (!OutputWritten()) {
    PrintError("lumbrel-book: the output could not be written\n");
    return 1;
  }
  return status;
}

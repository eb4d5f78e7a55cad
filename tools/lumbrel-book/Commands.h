#pragma once

#include <string>
#include <vector>

#include "CommandLine.h"

namespace lumbrel {

// The commands; each returns the exit status and reports failures as EBookError.
int RunList(const TArguments& arguments);
int RunShow(const TArguments& arguments);
int RunAdd(const TArguments& arguments);
int RunSet(const TArguments& arguments);
int RunDelete(const TArguments& arguments);
int RunPack(const TArguments& arguments);
int RunCheck(const TArguments& arguments);
int RunFind(const TArguments& arguments);
int RunExport(const TArguments& arguments);
int RunImport(const TArguments& arguments);
int RunQuery(const TArguments& arguments);
int RunSync(const TArguments& arguments);
int RunConvert(const TArguments& arguments);

struct TCommand {
  std::string Name;
  std::string Synopsis;  // what follows "lumbrel-book " in a usage line
  std::string Summary;   // one line for the tool's help
  std::string Details;   // the rest of the command's help
  TCommandSyntax Syntax;
  int (*Run)(const TArguments&);
};

// The command called name, or nullptr.
const TCommand* FindCommand(const std::string& name);

std::string ToolHelp();
std::string CommandHelp(const TCommand& command);

}  // namespace lumbrel

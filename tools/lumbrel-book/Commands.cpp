/*
 * Holds one table that drives both the parsing and the help of the tool: an entry pairs a
 * command's name and help texts with the syntax of its words and the function that runs it.
 * FindCommand looks an entry up; its Syntax is what ParseArguments takes, and its Run receives the
 * resulting TArguments. ToolHelp and CommandHelp build their text from the same entries, so a new
 * command shows in the help once it is in the table. The options of add and set and their help
 * lines both come from kAddressFields.
 */
#include "Commands.h"

#include "address/AddressRecord.h"

namespace lumbrel {
namespace {

// The options of add and set: every field but Name, which is the NAME operand.
std::vector<std::string> FieldOptions() {
  std::vector<std::string> names;
  for (const TAddressField& field : kAddressFields) {
    // The member is compared, not the text of its name, so a field spelt otherwise is still left
    // out. Were it let through, add and set would accept "--Name" beside the NAME operand.
    if (field.Member != &TAddressRecord::Name) {
      names.emplace_back(field.Name);
    }
  }
  return names;
}

// Must leave out the same field as FieldOptions, or the help would offer an option that
// ParseArguments rejects as unknown.
std::string FieldOptionsHelp() {
  std::string text = "Fields (the longest text each takes, in characters):\n";
  for (const TAddressField& field : kAddressFields) {
    if (field.Member != &TAddressRecord::Name) {
      std::string option = "  --" + std::string(field.Name) + " TEXT";
      // Pads to 30 characters so that the limits line up, but resize also cuts: indent, dashes and
      // " TEXT" take 9, so a field name of up to 20 leaves a blank before the number. HomePhone
      // makes 18 characters and gets 12 blanks; a name of 22 would lose the last letter of TEXT.
      option.resize(30, ' ');
      text += option + std::to_string(field.Limit) + "\n";
    }
  }
  // Ends with an empty line, so that kBookHelp, which add and set append next, starts a paragraph
  // of its own.
  return text +
         "A line break in --Notes (a new line in the quoted text) is stored as CR LF and counts\n"
         "two characters. Blanks are kept as typed.\n\n";
}

// Part of the details of every command. It is a plain array, so an entry made of literals alone
// wraps its text in std::string first, as two arrays cannot be joined with +.
const char kBookHelp[] = "BOOK is a book file; \".RIR\" is added when its name has no extension.\n";

// The braces of an entry fill TCommand in its declared order, and the inner ones TCommandSyntax:
// operands, value options, flags, then LastRepeats, which stays false when left out. For find,
// {{"BOOK", "WORDS"}, {}, {"json"}, true} makes "find b ann lee" yield the operands b, ann and
// lee, while "find b" fails because WORDS is missing. RunDelete, for one, indexes Operands by
// these positions. BOOK must be spelt exactly so, since ParseArguments looks for that word when it
// refuses an empty book name.
const std::vector<TCommand>& Table() {
  // Built on the first call and not changed afterwards, so pointers to entries stay valid. The
  // syntax covers only names and counts: it cannot say which values an option takes or that
  // convert needs --to, so RunConvert refuses an empty or unknown "to" itself.
  static const std::vector<TCommand> commands = {
      {"list",
       "list BOOK [--filter PATTERN]",
       "print the names in the book, one a line",
       std::string(
           "Prints the names in key order (letter case ignored).\n\n"
           "  --filter PATTERN  only names that match PATTERN, compared with letter case.\n"
           "                    PATTERN is text, with \"<\" in front when anything may\n"
           "                    come before it and \">\" at its end when anything may come\n"
           "                    after it; the text is looked for at the last place it\n"
           "                    stands in the name. \"Smith\" is the name Smith, \"<son\"\n"
           "                    any name ending in son, \"<mit>\" any name containing mit,\n"
           "                    and \"Smith>\" a name that begins with Smith and holds it\n"
           "                    nowhere else: Smith and Smithers, not Smith-Smithson\n\n") +
           kBookHelp,
       {{"BOOK"}, {"filter"}, {}},
       RunList},
      {"find",
       "find BOOK WORDS... [--json]",
       "print the names of the people who match every word",
       std::string(
           "Prints, in key order, the names of the people for whom every word is the\n"
           "beginning of a word of their name, e-mail addresses, company (the first business\n"
           "line) or notes; a word of digits (dashes allowed) also matches when it stands in\n"
           "one of their telephone or fax numbers, blanks and dashes left out. Letter case\n"
           "and accents are ignored as the locale's collation ignores them.\n\n"
           "  --json  print the matching records instead, as one JSON array of objects\n"
           "          with all 21 fields by name\n\n") +
           kBookHelp,
       {{"BOOK", "WORDS"}, {}, {"json"}, true},
       RunFind},
      {"show",
       "show BOOK NAME [--json]",
       "print a person's record",
       std::string("Prints the record of NAME (letter case ignored): each field that is not\n"
                   "empty on a line of its own.\n\n"
                   "  --json  print one JSON object instead, with all 21 fields by name\n\n") +
           kBookHelp,
       {{"BOOK", "NAME"}, {}, {"json"}},
       RunShow},
      {"add",
       "add BOOK NAME [--FIELD TEXT]...",
       "add a person",
       "Adds NAME with the fields given; the others stay empty. NAME takes at most 40\n"
       "characters and must not be in the book yet in any letter case. A missing book is\n"
       "created.\n\n" +
           FieldOptionsHelp() + kBookHelp + "Put \"--\" before a NAME that begins with \"--\".\n",
       {{"BOOK", "NAME"}, FieldOptions(), {}},
       RunAdd},
      {"set",
       "set BOOK NAME --FIELD TEXT [--FIELD TEXT]...",
       "change fields of a person",
       "Changes the fields given in the record of NAME (letter case ignored); the other\n"
       "fields and the name stay as they are. An empty TEXT empties the field.\n\n" +
           FieldOptionsHelp() + kBookHelp,
       {{"BOOK", "NAME"}, FieldOptions(), {}},
       RunSet},
      {"delete",
       "delete BOOK NAME",
       "delete a person",
       std::string("Deletes NAME (letter case ignored) from the book.\n\n") + kBookHelp,
       {{"BOOK", "NAME"}, {}, {}},
       RunDelete},
      {"pack",
       "pack BOOK",
       "compact a book's file",
       std::string("Writes the book's file anew with only the records in use; a book that holds\n"
                   "nothing else already is left as it is.\n\n") +
           kBookHelp,
       {{"BOOK"}, {}, {}},
       RunPack},
      {"convert",
       "convert BOOK --to utf-8",
       "rewrite a book of the old program in UTF-8",
       std::string(
           "A book written by the old program keeps its text in the code page of its\n"
           "language ($LUMBREL_CODEPAGE, or the one of the locale), which cannot hold every\n"
           "character. convert rewrites such a book in UTF-8, which holds any character;\n"
           "every person and record stays. A book in UTF-8 already is left as it is.\n"
           "\"check\" tells a book's encoding.\n\n") +
           kBookHelp,
       {{"BOOK"}, {"to"}, {}},
       RunConvert},
      {"check",
       "check BOOK",
       "check a book's file without changing it",
       std::string(
           "Reads the book's file and checks its layout: both section markers and lengths,\n"
           "every index entry, the names (1 to 255 characters, in descending order, no two\n"
           "equal in any letter case) and that every record lies inside the data. Prints one\n"
           "line per problem, then the number of items, the bytes of data and the bytes of\n"
           "data no record uses and the book's encoding (UTF-8, or the code page of a book\n"
           "of the old program). Exit status 0 when the book is sound, 1 when not.\n\n") +
           kBookHelp,
       {{"BOOK"}, {}, {}},
       RunCheck},
      {"export",
       "export BOOK [--format vcard|csv|json] [--vcard 3.0|4.0] [--output FILE | --vdir DIR]",
       "write the whole book as vCards, CSV or JSON",
       std::string(
           "Writes every person of the book, in key order, to standard output or FILE.\n\n"
           "  --format vcard  vCards (the default), one card a person, UTF-8; each card's UID\n"
           "                  is made from the person's name, so it stays the same on every\n"
           "                  export\n"
           "  --format csv    a header row of the field names, then one row a person\n"
           "  --format json   an array of the records, as \"show --json\" prints them\n"
           "  --vcard 3.0|4.0 the vCard version (default 4.0)\n"
           "  --output FILE   write FILE (replaced whole) instead of standard output\n"
           "  --vdir DIR      write one vCard file a person into DIR, named by its UID\n\n") +
           kBookHelp,
       {{"BOOK"}, {"format", "vcard", "output", "vdir"}, {}},
       RunExport},
      {"import",
       "import BOOK FILE|DIR... [--on-duplicate skip|replace|number]",
       "add the people of vCard and CSV files",
       std::string(
           "Reads vCard files (versions 2.1, 3.0 and 4.0, several cards a file) and CSV files\n"
           "with a header row (the columns of the common mail-program and webmail exports, or\n"
           "the field names of \"export --format csv\"), and adds their people to the book. A\n"
           "DIR stands for its .vcf, .vcard and .csv files. Nothing is written when a file\n"
           "cannot be read. Prints how many people were added, replaced, skipped and numbered,\n"
           "each card without a name, and the fields longer than the window shows (they are\n"
           "stored whole). A missing book is created.\n\n"
           "  --on-duplicate skip     keep the person already in the book (the default)\n"
           "  --on-duplicate replace  put the imported person in their place\n"
           "  --on-duplicate number   add the imported person as \"Name (2)\"\n\n") +
           kBookHelp,
       {{"BOOK", "FILE"}, {"on-duplicate"}, {}, true},
       RunImport},
      {"query",
       "query BOOK WORDS...",
       "look up e-mail addresses for a mail program (mutt, aerc)",
       std::string("Prints a line that says how many addresses were found, then one line for each\n"
                   "e-mail address of every person that \"find\" finds with the same words:\n"
                   "the address, a tab, the name, a tab, and Home or Business. Exit status 1 with\n"
                   "\"No matches\" when there is none. For mutt: set query_command=\"lumbrel-book\n"
                   "query BOOK %s\".\n\n") +
           kBookHelp,
       {{"BOOK", "WORDS"}, {}, {}, true},
       RunQuery},
      {"sync",
       "sync BOOK DIR",
       "keep a book and a vdir (a folder of vCard files) in step, both ways",
       std::string(
           "Brings BOOK and the vCard files (.vcf, one person a file) of the folder DIR in\n"
           "step, as vdirsyncer keeps such a folder in step with a CardDAV server. A person\n"
           "added or changed on one side since the last sync of this pair is copied to the\n"
           "other; one deleted on one side is deleted on the other (unless it was changed\n"
           "there); one changed on both sides is kept twice, the folder's version as\n"
           "\"Name (2)\", and the sync says so. What each side held at the last sync is kept\n"
           "in $XDG_DATA_HOME/lumbrel/sync/. A missing book is created.\n\n") +
           kBookHelp,
       {{"BOOK", "DIR"}, {}, {}},
       RunSync},
  };
  return commands;
}

}  // namespace

// The name must match in letter case too, unlike an option's: "list" is found, "List" gives
// nullptr. The result points into the table, so the caller must not free it.
const TCommand* FindCommand(const std::string& name) {
  for (const TCommand& command : Table()) {
    if (command.Name == name) {
      return &command;
    }
  }
  return nullptr;
}

std::string ToolHelp() {
  std::string text =
      "usage: lumbrel-book COMMAND BOOK [ARGUMENTS]\n\n"
      "Reads and changes a Lumbrel address book file.\n\n"
      "Commands:\n";
  // The order of the table's entries is the order the reader sees.
  for (const TCommand& command : Table()) {
    std::string line = "  " + command.Name;
    // Two blanks and "convert", the longest name in the table, make 9 characters and leave one
    // blank before the summary. A name of 8 letters would touch its summary and a longer one would
    // be cut.
    line.resize(10, ' ');
    text += line + command.Summary + "\n";
  }
  return text +
         "\n"
         "\"lumbrel-book COMMAND --help\" (or -h, or \"lumbrel-book help COMMAND\") tells more\n"
         "about a command. Options may be written in any letter case, with their value after\n"
         "a blank or an equals sign (--HomePhone=123). Text is read and printed as UTF-8; a\n"
         "book of the old program keeps it in its code page (see convert).\n"
         "Exit status: 0 done, 1 failed (the reason on standard error), 2 wrong command line.\n";
}

// Synopsis begins with the command's own name, so only the program's name goes in front: for pack
// the first line is "usage: lumbrel-book pack BOOK". Nothing is added after Details, whose texts
// each end in a newline.
std::string CommandHelp(const TCommand& command) {
  return "usage: lumbrel-book " + command.Synopsis + "\n\n" + command.Details;
}

}  // namespace lumbrel

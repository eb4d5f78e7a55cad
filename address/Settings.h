#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "address/RegFiles.h"

namespace lumbrel {

// The key of every setting, below hkCurrentUser.
inline constexpr char kSettingsKey[] = "Software\\Lumbrel";
// The title book 1 has until the user renames it.
inline constexpr char kBook1Title[] = "Dividir Azizaza Vire";
inline constexpr int kBookSlots = 5;

// The options the windows consult, as the main window holds them. All start off.
struct TOptions {
  bool StartMinimised = false;
  bool HideCombo = false;
  bool TerminateOnClose = false;
  std::int32_t UseEMail = 0;  // 1 = on
  std::int32_t UseWeb = 0;    // 1 = on
};

// Reads the options at start through regFile (Key kSettingsKey). A first start (no key yet)
// writes StartMinimised 0, HideCombo 0 and TerminateOnClose 1; a later start puts back book
// 1's title (kBook1Title) and file ("Address.rir") when they are missing or empty. The three
// Booleans are on when their number is not 0, UseEMail and UseWeb only when it is exactly 1;
// a value that holds no number counts as 0. Each field is set as its value is read, so when
// a registry failure raises, the fields not reached yet stay as they were.
void ReadSettings(TRegFile& regFile, TOptions& options);

// The value names of slot n (1 to 5): "AddressBook<n>Title", "AddressBook<n>File".
std::string SlotTitleValue(int slot);
std::string SlotFileValue(int slot);

// A book of the catalogue: its slot (1 to 5) and title.
struct TBookEntry {
  int Slot = 0;
  std::string Title;
};

// The books in use, in slot order; entry 0 is book 1. Each entry keeps its slot, so a slot
// left empty by hand between used ones shifts no list against the files.
struct TCatalogue {
  std::vector<TBookEntry> Books;
  int Selected = 0;  // the entry of the book to open at start
};

// The catalogue as the address window loads it at creation: book 1 always (its title, or
// kBook1Title when the title is missing), slots 2 to 5 when their title is not empty, and
// the entry whose title equals DefaultName exactly selected (the last of several; entry 0
// when none does).
TCatalogue LoadCatalogue(TRegFile& regFile);

// The file value of slot ("" when missing).
std::string ReadSlotFile(TRegFile& regFile, int slot);

// Book 1's file: "Address.rir" in $XDG_DATA_HOME/lumbrel/ (~/.local/share/lumbrel/), which is
// created, unless an Address.rir already stands in programFolder (with its trailing '/'): a
// portable copy that travels with the program.
std::string Book1File(const std::string& programFolder);
// Book 1's file beside the running program.
std::string Book1File();
// Puts book 1's file into its slot, as every start does.
void WriteBook1File(TRegFile& regFile);

}  // namespace lumbrel

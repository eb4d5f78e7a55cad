#include "store/StaleFiles.h"
#include "store/StoreFileName.h"
#include "ui/Services.h"
#include "window/frmAddress.h"

namespace lumbrel {

TMenuItem* TAddress::BookEntry(int slot) const {
  TMenuItem* const entries[] = {AD1, AD2, AD3, AD4, AD5};
  return (slot >= 1 && slot <= kBookSlots) ? entries[slot - 1] : nullptr;
}

TMenuItem* TAddress::MoveEntry(int slot) const {
  TMenuItem* const entries[] = {ADR1, ADR2, ADR3, ADR4, ADR5};
  return (slot >= 1 && slot <= kBookSlots) ? entries[slot - 1] : nullptr;
}

bool TAddress::SlotInUse(int slot) const {
  return BookEntry(slot) != nullptr && BookEntry(slot)->Visible();
}

int TAddress::FirstFreeSlot() const {
  for (int slot = 1; slot <= kBookSlots; ++slot) {
    if (!SlotInUse(slot)) {
      return slot;
    }
  }
  return 0;
}

int TAddress::SelectedSlot() const {
  return SlotOfEntry(ComboBox1->ItemIndex());
}

// Each selector entry keeps its own slot, so a slot left empty in between keeps every other
// book on its own file.
int TAddress::SlotOfEntry(int entry) const {
  int seen = -1;
  for (int slot = 1; slot <= kBookSlots; ++slot) {
    if (SlotInUse(slot) && ++seen == entry) {
      return slot;
    }
  }
  return 0;
}

int TAddress::EntryOfSlot(int slot) const {
  if (!SlotInUse(slot)) {
    return -1;
  }
  int entry = 0;
  for (int before = 1; before < slot; ++before) {
    entry += SlotInUse(before) ? 1 : 0;
  }
  return entry;
}

void TAddress::ShowBookEntries(int slot, const std::string& title) {
  BookEntry(slot)->SetCaption(title);
  BookEntry(slot)->SetVisible(true);
  MoveEntry(slot)->SetCaption(title);
  MoveEntry(slot)->SetVisible(true);
}

void TAddress::EnableCreateEntry() {
  CreateANewAddressBook1->SetEnabled(!SlotInUse(kBookSlots));
}

int TAddress::AddBook(const std::string& title, const std::string& file) {
  const int slot = FirstFreeSlot();
  if (slot == 0) {
    return 0;
  }
  ShowBookEntries(slot, title);
  // With the used slots contiguous the new entry comes last; its selection opens nothing.
  const int entry = EntryOfSlot(slot);
  ComboBox1->Items().Insert(entry, title);
  ComboBox1->SetItemIndex(entry);
  RegFile1->WriteValue(SlotTitleValue(slot), TVariant(title));
  RegFile1->WriteValue(SlotFileValue(slot), TVariant(file));
  EnableCreateEntry();
  return slot;
}

void TAddress::RenameBook(int slot, const std::string& title) {
  const int entry = EntryOfSlot(slot);
  if (entry < 0) {
    return;
  }
  RegFile1->WriteValue(SlotTitleValue(slot), TVariant(title));
  const int selected = ComboBox1->ItemIndex();
  ComboBox1->Items().Put(entry, title);
  ComboBox1->SetItemIndex(selected);
  BookEntry(slot)->SetCaption(title);
  MoveEntry(slot)->SetCaption(title);
}

std::string TAddress::BookFile(int slot) {
  return ReadSlotFile(*RegFile1, slot);
}

void TAddress::RemoveFilesLeftBehind() {
  std::vector<std::string> books;
  for (int slot = 1; slot <= kBookSlots; ++slot) {
    const std::string file = SlotInUse(slot) ? StoreFileName(BookFile(slot)) : std::string();
    if (!file.empty()) {
      books.push_back(file);
    }
  }
  RemoveStaleFiles(books);
}

// The selector lists the books in slot order; the default book is the last one whose title
// equals DefaultName exactly, else book 1.
void TAddress::ShowCatalogue() {
  const TCatalogue catalogue = LoadCatalogue(*RegFile1);
  for (const TBookEntry& book : catalogue.Books) {
    ComboBox1->Items().Add(book.Title);
    ShowBookEntries(book.Slot, book.Title);
  }
  ComboBox1->SetItemIndex(catalogue.Selected);
}

void TAddress::ComboBox1Change() {
  const int slot = SlotOfEntry(ComboBox1->ItemIndex());
  const std::string file = slot != 0 ? BookFile(slot) : std::string();
  Addresses->SetFileName(file);
  Addresses->Reload();  // the book chosen again shows what another program wrote meanwhile
  Addresses->SetCacheSize(8192);
  FillNames();
  if (KeyList->Items().Count() > 0) {
    KeyList->SetItemIndex(0);
  }
  ShowSelected();
  if (Addresses->FileName().empty() && !Addresses->LastOpenError().empty()) {
    ShowMessage(Addresses->LastOpenError());
  }
}

// A slot without a book (F7 with two books) changes nothing.
void TAddress::ADClick(int slot) {
  const int entry = EntryOfSlot(slot);
  if (entry >= 0) {
    ComboBox1->SetItemIndex(entry);
    ComboBox1Change();
  }
}

// Copies the shown record into slot's book; into book 2 it moves (after the delete question).
// Nothing is deleted when nothing was copied.
void TAddress::ADRClick(int slot) {
  ReadChangedBook();
  const std::string file = BookFile(slot);
  // Only the person shown is moved: a new or renamed name leaves the selected entry alone.
  const bool shownIsSelected = ShownName() == SelectedKey();
  const bool copied = IsOpenBook(file) ? CopyIntoOpenBook() : CopyThroughMoveto(file);
  if (copied && slot == 2 && shownIsSelected) {
    exDeleteClick();
  }
}

// Whether file names the book open in Addresses, as the store names it.
bool TAddress::IsOpenBook(const std::string& file) const {
  return !file.empty() && !Addresses->FileName().empty() &&
         StoreFileName(file) == Addresses->FileName();
}

// Adds the shown record under the name field's text; false (and the message) for an empty name.
bool TAddress::CopyToBook(TItemStore& target) {
  const std::string name = ShownName();
  if (name.empty()) {
    ShowMessage("No address to add");
    return false;
  }
  AddShownRecord(target, name);
  return true;
}

// Moveto is open only within this function, whatever happens in it. A target that cannot be
// opened, or whose file cannot be written when it closes, is reported and counts as not copied.
bool TAddress::CopyThroughMoveto(const std::string& file) {
  Moveto->SetFileName(file);
  bool copied = false;
  try {
    if (Moveto->FileName().empty() && !Moveto->LastOpenError().empty()) {
      throw Exception(Moveto->LastOpenError());
    }
    copied = CopyToBook(*Moveto);
    Moveto->SaveIndex();
    Moveto->Pack();
  } catch (...) {
    Moveto->SetFileName("");
    throw;
  }
  Moveto->SetFileName("");
  if (!Moveto->LastOpenError().empty()) {
    throw Exception(Moveto->LastOpenError());
  }
  return copied;
}

// The open book takes the copy itself, so a second working copy can never overwrite its
// changes. The selected entry stays selected.
bool TAddress::CopyIntoOpenBook() {
  const std::string selected = SelectedKey();
  if (!CopyToBook(*Addresses)) {
    return false;
  }
  FillNames();
  KeyList->SetItemIndex(KeyList->Items().IndexOf(selected));
  Addresses->Commit();
  SaveBook();
  return true;
}

void TAddress::SaveCurrentAsDefault1Click() {
  RegFile1->WriteValue("DefaultName", TVariant(ComboBox1->Text()));
  RegFile1->WriteValue("DefaultFile", TVariant(Addresses->FileName()));
}

}  // namespace lumbrel

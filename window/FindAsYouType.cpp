// Finding a person as you type: a find field at the foot of the name list narrows the list with
// every keystroke. The open book's people are read once, when the first search starts, and
// matched in memory until the book changes.

#include "window/frmAddress.h"

namespace lumbrel {

void TAddress::KeyListKeyPress(std::string& typed) {
  OpenFind(typed);
  typed.clear();  // taken: the list does not jump to a name itself
}

void TAddress::FindEditKeyDown(std::uint16_t& key) {
  if (key != VK_UP && key != VK_DOWN) {
    return;
  }
  const int count = KeyList->Items().Count();
  const int next = KeyList->ItemIndex() + (key == VK_DOWN ? 1 : -1);
  if (next >= 0 && next < count) {
    KeyList->SetItemIndex(next);
    ShowSelected();
  }
  key = 0;
}

void TAddress::OpenFind(const std::string& typed) {
  // Another program's change empties people_, so the search reads the book as it is now.
  ReadChangedBook();
  if (people_.Count() == 0) {
    const int codePage = Addresses->CodePage();
    Addresses->ForEachItem(
        [&](int, std::span<const char> person) { people_.Add(person, codePage); });
    people_.Trim();
  }
  if (!FindEdit->Visible()) {
    FindEdit->SetText(typed);
    FindEdit->SetVisible(true);
  }
  FindEdit->SetFocus();
  FindEdit->SetSelection(FindEdit->Length(), 0);
  if (!FindEdit->Text().empty()) {
    FindEditChange();
  }
}

void TAddress::FindEditChange() {
  const std::string text = FindEdit->Text();
  if (text.empty()) {
    CloseFind();
    return;
  }
  // More typed at the end can only narrow what the text matched before.
  const TFindQuery query(text);
  const bool narrows = !foundText_.empty() && text.starts_with(foundText_);
  found_ = narrows ? people_.Find(query, found_) : people_.Find(query);
  foundText_ = text;
  names_->Narrow(found_);
  ShowNames();
  KeyList->SetItemIndex(found_.empty() ? -1 : 0);
  ShowSelected();
}

void TAddress::CloseFind() {
  const std::string selected = SelectedKey();
  const bool typing = FindEdit->Focused();
  FindEdit->SetVisible(false);
  FindEdit->SetText("");
  found_.clear();
  foundText_.clear();
  names_->ShowAll();
  ShowNames();
  KeyList->SetItemIndex(KeyList->Items().IndexOf(selected));
  ShowSelected();
  if (typing) {
    KeyList->SetFocus();
  }
}

void TAddress::ForgetFound() {
  people_.Clear();
  found_.clear();
  foundText_.clear();
  FindEdit->SetVisible(false);
  FindEdit->SetText("");
}

}  // namespace lumbrel

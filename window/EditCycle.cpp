#include "ui/Services.h"
#include "window/frmAddress.h"

namespace lumbrel {

TCustomEdit& TAddress::RecordControl(int field) const {
  return *static_cast<TCustomEdit*>(FindComponent(kAddressFields[field].Control));
}

void TAddress::ConnectRecordFields() {
  for (int field = 0; field < kAddressFieldCount; ++field) {
    TCustomEdit& control = RecordControl(field);
    control.SetMaxLength(kAddressFields[field].Limit);
    control.OnKeyUp = [this](TObject*, std::uint16_t&, TShiftState) { Edit9KeyUp(); };
  }
}

TAddressRecord TAddress::ShownRecord() const {
  TAddressRecord record;
  for (int field = 0; field < kAddressFieldCount; ++field) {
    record.*kAddressFields[field].Member = RecordControl(field).Text();
  }
  return record;
}

void TAddress::ShowRecord(const TAddressRecord& record) {
  for (int field = 0; field < kAddressFieldCount; ++field) {
    RecordControl(field).SetText(record.*kAddressFields[field].Member);
  }
}

void TAddress::ClearFields() {
  ShowRecord(TAddressRecord{});
}

std::string TAddress::SelectedKey() const {
  int index = KeyList->ItemIndex();
  if (index < 0 || index >= KeyList->Items().Count()) {
    return {};
  }
  return std::string(CutText(KeyList->Items().Get(index), kMaxKeyLength, kUtf8CodePage));
}

std::string TAddress::ShownName() const {
  return std::string(CutText(Edit1->Text(), kMaxKeyLength, kUtf8CodePage));
}

TAddressRecord TAddress::StoredRecord() const {
  const std::vector<char> block = Addresses->GetItem();
  return UnpackRecord(block.data(), static_cast<int>(block.size()), Addresses->CodePage());
}

void TAddress::ForEachStoredRecord(const std::function<void(const TAddressRecord&)>& each) const {
  const int codePage = Addresses->CodePage();
  Addresses->ForEachItem([&](int, std::span<const char> data) {
    each(UnpackRecord(data.data(), static_cast<int>(data.size()), codePage));
  });
}

void TAddress::ShowSelected() {
  std::string key = SelectedKey();
  if (!key.empty() && Addresses->FindKey(key)) {
    ShowRecord(StoredRecord());
  } else {
    ClearFields();
  }
}

void TAddress::FillNames() {
  ForgetFound();
  names_->ShowAll();
  ShowNames();
}

void TAddress::ShowNames() {
  KeyList->ShowItems(*names_);
}

void TAddress::AddShownRecord(TItemStore& store, const std::string& name) {
  std::vector<std::uint8_t> data = PackRecord(ShownRecord(), store.CodePage(), store.FileName());
  store.AddItem(data.data(), static_cast<int>(data.size()), name);
}

void TAddress::SaveBook() {
  Addresses->SaveIndex();
  // A book with a damaged entry keeps its dead space: the damage shows where that entry is read,
  // not as an error after every change that was stored.
  Addresses->PackUnlessDamaged();
  // The people read for finding are out of date: a search in progress ends.
  if (FindEdit->Visible()) {
    CloseFind();
  }
  ForgetFound();
}

bool TAddress::ReadChangedBook() {
  if (!Addresses->ChangedOnDisk() || Addresses->Changed()) {
    return false;
  }
  const std::string selected = SelectedKey();
  Addresses->Reload();
  FillNames();
  KeyList->SetItemIndex(KeyList->Items().IndexOf(selected));
  if (Addresses->FileName().empty()) {
    ShowMessage(Addresses->LastOpenError());
  }
  return true;
}

void TAddress::WrittenBeside(const TItemStore& store, const std::string& name) {
  writeMessageOpen_ = true;
  ShowMessage("Another program changed " + store.FileName() +
              " meanwhile, so it was left as it is and your change was saved as " + name + ".");
  writeMessageOpen_ = false;
}

void TAddress::EnableAcceptReject() {
  exAccept->SetEnabled(true);
  exReject->SetEnabled(true);
}

void TAddress::DisableAcceptReject() {
  exAccept->SetEnabled(false);
  exReject->SetEnabled(false);
}

// Exact, letter case included (the list compares exactly): a name differing in case only is
// left to the store to refuse.
bool TAddress::NameExists() const {
  return KeyList->Items().IndexOf(Edit1->Text()) >= 0;
}

// Any key released in a record field counts as a change, whether the text changed or not.
void TAddress::Edit9KeyUp() {
  EnableAcceptReject();
}

void TAddress::exAddClick() {
  if (FindEdit->Visible()) {
    CloseFind();  // the new name is checked against the whole list
  }
  ReadChangedBook();
  Adding = true;
  ClearFields();
  Edit9->SetFocus();
  EnableAcceptReject();
}

// A store error stops here with the buttons, Adding and the typed fields as they were. The change
// is in the book file before the buttons show it as stored; when the file cannot be written, the
// store keeps the change (the list shows it) and the next Accept writes it again.
void TAddress::exAcceptClick() {
  ReadChangedBook();
  if (Adding && NameExists()) {
    ShowMessage("Name already has an entry!");
    Edit1->SetFocus();
    Edit1->SelectAll();
  } else {
    const std::string name = ShownName();
    if (name.empty()) {
      ShowMessage("No address to add");
    } else if (name != SelectedKey()) {
      AddShownRecord(*Addresses, name);
      // The person is in the store: should writing the book fail, the next Accept changes them.
      Adding = false;
      FillNames();
      KeyList->SetItemIndex(Addresses->ItemIndex());  // the list is the store's, in its order
      Addresses->Commit();
    } else {
      std::vector<std::uint8_t> data =
          PackRecord(ShownRecord(), Addresses->CodePage(), Addresses->FileName());
      if (Addresses->FindKey(name)) {
        Addresses->ChangeItem(data.data(), static_cast<int>(data.size()));
        Addresses->Commit();
      }
    }
    ShowSelected();
    SaveBook();
  }
  DisableAcceptReject();
  Adding = false;
}

void TAddress::exRejectClick() {
  ShowSelected();
  SaveBook();
  DisableAcceptReject();
  Adding = false;
}

// After a deletion the entry that took the deleted one's place is selected, or the new last
// one. The book file is written at once; no index is saved and nothing is packed.
void TAddress::exDeleteClick() {
  ReadChangedBook();
  if (MessageDlg("Are you sure you want to delete this item?", TMsgDlgType::mtConfirmation,
                 mbYesNoCancel) != mrYes) {
    return;
  }
  int index = KeyList->ItemIndex();
  if (index != -1) {
    if (Addresses->FindKey(SelectedKey())) {
      Addresses->DeleteItem();
      FillNames();
      Addresses->Commit();
    }
  }
  if (index >= KeyList->Items().Count()) {
    --index;
  }
  KeyList->SetItemIndex(index);
  ShowSelected();
  DisableAcceptReject();
}

}  // namespace lumbrel

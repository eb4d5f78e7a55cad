// Options › Import vCard or CSV... and Export Book as vCard...: people in and out of the open
// book through the files of other address books.

#include <map>
#include <string_view>

#include "interchange/ContactFiles.h"
#include "interchange/Import.h"
#include "platform/CodePage.h"
#include "platform/Collation.h"
#include "platform/Files.h"
#include "platform/WholeFiles.h"
#include "store/StoreErrors.h"
#include "ui/Services.h"
#include "window/frmAddress.h"

namespace lumbrel {
namespace {

// The open book as the target of an import. The people to add are kept until Finish adds them
// in one go, each decided meanwhile against the book and those kept: one at a time, a book
// taking many people in random order would move half its index for each. The book is saved by
// the caller.
class TStoreImportTarget : public TImportTarget {
 public:
  explicit TStoreImportTarget(TItemStore& store) : store_(store) {}

  bool Has(const std::string& name) override {
    return kept_.contains(name) || store_.FindKey(name);
  }

  std::string Store(const TAddressRecord& record, bool replace) override {
    // A person with a character the book cannot hold is refused; the others go on.
    if (std::string refused = RecordRefusal(record, store_.CodePage(), store_.FileName());
        !refused.empty()) {
      return refused;
    }
    TItemStore::TNewItem item{record.Name,
                              PackRecord(record, store_.CodePage(), store_.FileName())};
    // A replaced person takes the new name's letter case.
    if (const auto kept = kept_.find(record.Name); replace && kept != kept_.end()) {
      const std::size_t at = kept->second;
      kept_.erase(kept);
      kept_.emplace(record.Name, at);
      added_[at] = std::move(item);
    } else if (replace && store_.FindKey(record.Name)) {
      store_.DeleteItem();
      store_.AddItem(item.data.data(), static_cast<int>(item.data.size()), item.key);
    } else {
      kept_.emplace(record.Name, added_.size());
      added_.push_back(std::move(item));
    }
    return "";
  }

  // Adds the people kept; the last one becomes current.
  void Finish() { store_.AddItems(added_); }

 private:
  // Names in key order, letter case ignored, as the book compares its keys.
  struct TKeyLess {
    bool operator()(std::string_view a, std::string_view b) const { return CompareKeys(a, b) < 0; }
  };

  TItemStore& store_;
  std::vector<TItemStore::TNewItem> added_;            // in the order they came
  std::map<std::string, std::size_t, TKeyLess> kept_;  // each added one's place in added_
};

// The name of a book's export: the book file's name with ".vcf" for its extension.
std::string ExportName(const std::string& bookFile) {
  std::string name = NamePartOf(bookFile);
  return name.substr(0, name.rfind('.')) + ".vcf";
}

}  // namespace

void TAddress::ImportvCardorCSV1Click() {
  if (Addresses->FileName().empty() || Services().FileDialog == nullptr) {
    return;
  }
  const std::optional<std::string> name = Services().FileDialog->Open(
      {"Import vCard or CSV", "vCard and CSV files|*.vcf;*.vcard;*.csv|All files|*", "", ""});
  if (!name) {
    return;
  }
  const auto [bytes, cause] = ReadWholeFile(*name);
  if (cause != 0) {
    ShowMessage(FileErrorText(cause, 0, *name));
    return;
  }
  const TContactFile file = ReadContactFile(bytes);
  if (!file.Understood) {
    ShowMessage(*name + " holds neither vCards nor CSV with a known header row");
    return;
  }
  ReadChangedBook();
  TStoreImportTarget target(*Addresses);
  TImportSummary summary;
  const std::string source = NamePartOf(*name);
  CountUnnamed(file, source, summary);
  ImportPeople(file.People, source, TOnDuplicate::kSkip, target, summary);
  target.Finish();
  FillNames();
  Addresses->Commit();
  ShowSelected();
  SaveBook();
  ShowMessage(SummaryText(summary));
}

void TAddress::ExportBookasvCard1Click() {
  if (Addresses->FileName().empty() || Services().FileDialog == nullptr) {
    return;
  }
  const std::optional<std::string> name = Services().FileDialog->Save(
      {"Export Book as vCard", "vCard files|*.vcf", "*.vcf", ExportName(Addresses->FileName())});
  if (!name) {
    return;
  }
  // The dialog does not ask: a file already there is replaced only when the user says so.
  if (FileSystem().Exists(*name) &&
      MessageDlg(*name + " already exists.\nDo you want to replace it?",
                 TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes) {
    return;
  }
  ReadChangedBook();
  // Written card by card as the people are read: a big book is never held as text whole.
  if (int cause = WriteFileInPieces(*name, [this](TTextPieces& text) {
        ForEachStoredRecord(
            [&](const TAddressRecord& person) { text.Add(VCardText(person, TVCardVersion::k40)); });
      })) {
    ShowMessage(FileErrorText(cause, 0, *name));
  }
}

}  // namespace lumbrel

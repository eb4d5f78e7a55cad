// Options › Import vCard or CSV... and Export Book as vCard...: people in and out of the open
// book through the files of other address books.

#include "interchange/ContactFiles.h"
#include "interchange/Import.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WholeFiles.h"
#include "store/StoreErrors.h"
#include "ui/Services.h"
#include "window/frmAddress.h"

namespace lumbrel {
namespace {

// The open book as the target of an import; the book is saved by the caller.
class TStoreImportTarget : public TImportTarget {
 public:
  explicit TStoreImportTarget(TItemStore& store) : store_(store) {}

  bool Has(const std::string& name) override { return store_.FindKey(name); }

  std::string Store(const TAddressRecord& record, bool replace) override {
    // A person with a character the book cannot hold is refused; the others go on.
    if (std::string refused = RecordRefusal(record, store_.CodePage(), store_.FileName());
        !refused.empty()) {
      return refused;
    }
    if (replace && store_.FindKey(record.Name)) {
      store_.DeleteItem();
    }
    std::vector<std::uint8_t> block = PackRecord(record, store_.CodePage(), store_.FileName());
    store_.AddItem(block.data(), static_cast<int>(block.size()), record.Name);
    return "";
  }

 private:
  TItemStore& store_;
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
  std::vector<TAddressRecord> people;
  ForEachStoredRecord([&](const TAddressRecord& person) { people.push_back(person); });
  if (int cause = WriteWholeFile(*name, VCardFile(people, TVCardVersion::k40))) {
    ShowMessage(FileErrorText(cause, 0, *name));
  }
}

}  // namespace lumbrel

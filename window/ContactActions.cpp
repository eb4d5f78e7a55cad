#include "ui/Services.h"
#include "window/frmAddress.h"

namespace lumbrel {

// The non-empty lines, each followed by CR LF; with every line empty the clipboard keeps what
// it held.
void TAddress::CopyAddress(TEdit* first, TEdit* second, TEdit* third, TEdit* fourth, TEdit* fifth) {
  Memo2->Clear();
  for (TEdit* line : {first, second, third, fourth, fifth}) {
    if (!line->Text().empty()) {
      Memo2->Lines().Add(line->Text());
    }
  }
  Memo2->SelectAll();
  Memo2->CopyToClipboard();
}

void TAddress::CopyField(TEdit* field) {
  field->SelectAll();
  field->CopyToClipboard();
}

// The address goes into the mail target percent-encoded, so it can add no headers, body or
// attachments.
void TAddress::SendEMail(TEdit* field) {
  UrlLabel1->SetCaption(field->Text());
  UrlLabel1->SetURL(MailToTarget(field->Text()));
  UrlLabel1->Click();
}

void TAddress::VisitWebSite(TEdit* field) {
  UrlLabel1->SetCaption(field->Text());
  UrlLabel1->SetURL(WebPageTarget(field->Text()));
  UrlLabel1->Click();
}

// One mail to every home e-mail address of the open book, read from the store: the shown
// record and the list selection stay as they are.
void TAddress::MailShotCurrentAddressBook1Click() {
  std::vector<std::string> recipients;
  ForEachStoredRecord([&](const TAddressRecord& person) {
    if (!person.HomeEMail.empty()) {
      recipients.push_back(person.HomeEMail);
    }
  });
  std::string caption;
  for (const std::string& address : recipients) {
    caption += (caption.empty() ? "" : ",") + address;
  }
  UrlLabel1->SetCaption(caption);
  UrlLabel1->SetURL(MailToTarget(recipients));
  UrlLabel1->Click();
}

}  // namespace lumbrel

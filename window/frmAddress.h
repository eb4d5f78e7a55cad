#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "address/AddressRecord.h"
#include "address/PeopleFinder.h"
#include "address/RegFiles.h"
#include "address/Settings.h"
#include "store/RIR.h"
#include "telephony/Tapi.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/ShortCuts.h"
#include "ui/StdCtrls.h"
#include "window/UrlLabel.h"

namespace lumbrel {

// The windows the address window opens from its menus; the program's shell provides them.
class TAddressDialogs {
 public:
  virtual ~TAddressDialogs() = default;
  // The About window, modally.
  virtual void ShowAbout() = 0;
  // The Setup & Options dialog, modally.
  virtual void ShowSetup() = 0;
  // The new-book dialog, without waiting for it.
  virtual void ShowNewAddressBook() = 0;
  // The rename dialog, without waiting for it; currentTitle is the selector's text.
  virtual void ShowRename(const std::string& currentTitle) = 0;
};

// The address window: the names of the open book on the left, the selected person's record on
// three tabs, the toolbar with the book selector on top. It owns the book stores and is their
// only user (the new-book dialog opens a book in Addresses).
class TAddress : public TForm {
 public:
  // options are the main window's in-memory options, consulted at creation, paint and Close;
  // both must outlive the window.
  TAddress(TComponent* owner, TOptions& options, TAddressDialogs& dialogs);
  // Gives up the line, so that no line callback reaches a destroyed window.
  ~TAddress() override;

  // Toolbar.
  TPanel* Panel1;
  TExplorerButton* exAdd;
  TExplorerButton* exDelete;
  TExplorerButton* exAccept;
  TExplorerButton* exReject;
  TComboBox* ComboBox1;
  TExplorerButton* ExplorerButton1;
  TExplorerButton* exHelp;
  TExplorerButton* exClose;

  // Names and the record fields above the tabs.
  TListBox* KeyList;
  TLabel* Label7;
  TEdit* Edit9;
  TLabel* Label1;
  TEdit* Edit1;
  // The find field over the foot of the name list, shown while a search narrows the list.
  TEdit* FindEdit;
  TPageControl* PageControl1;
  TMemo* Memo2;
  TUrlLabel* UrlLabel1;

  // Tab "Home".
  TTabSheet* TabSheet1;
  TLabel* Label2;
  TEdit* Edit2;
  TEdit* Edit3;
  TEdit* Edit4;
  TEdit* Edit5;
  TEdit* Edit6;
  TSpeedButton* SpeedButton3;
  TLabel* Label3;
  TEdit* Edit7;
  TSpeedButton* SpeedButton1;
  TSpeedButton* sbHangUpH;
  TLabel* Label4;
  TEdit* Edit8;
  TLabel* Label5;
  TEdit* Edit10;
  TSpeedButton* SpeedButton4;
  TSpeedButton* SpeedButton6;
  TLabel* Label6;
  TEdit* Edit11;
  TSpeedButton* SpeedButton5;
  TSpeedButton* SpeedButton7;

  // Tab "Business".
  TTabSheet* TabSheet2;
  TLabel* Label8;
  TEdit* Edit12;
  TEdit* Edit13;
  TEdit* Edit14;
  TEdit* Edit15;
  TEdit* Edit16;
  TSpeedButton* SpeedButton12;
  TLabel* Label9;
  TEdit* Edit17;
  TSpeedButton* SpeedButton2;
  TSpeedButton* sbHangUpB;
  TLabel* Label10;
  TEdit* Edit18;
  TLabel* Label11;
  TEdit* Edit19;
  TSpeedButton* SpeedButton10;
  TSpeedButton* SpeedButton11;
  TLabel* Label12;
  TEdit* Edit20;
  TSpeedButton* SpeedButton9;
  TSpeedButton* SpeedButton8;

  // Tab "Notes".
  TTabSheet* TabSheet3;
  TMemo* Memo1;

  // Help menu.
  TPopupMenu* PopupMenu1;
  TMenuItem* About1;
  TMenuItem* Help1;

  // Options menu.
  TPopupMenu* PopupMenu2;
  TMenuItem* CreateANewAddressBook1;
  TMenuItem* RenameanAddressBook1;
  TMenuItem* Setup1;
  TMenuItem* SaveCurrentAsDefault1;
  TMenuItem* MailShotCurrentAddressBook1;
  TMenuItem* N1;
  TMenuItem* AD1;
  TMenuItem* AD2;
  TMenuItem* AD3;
  TMenuItem* AD4;
  TMenuItem* AD5;
  TMenuItem* N2;
  TMenuItem* MoveCurrentNameTo1;
  TMenuItem* ADR1;
  TMenuItem* ADR2;
  TMenuItem* ADR3;
  TMenuItem* ADR4;
  TMenuItem* ADR5;
  TMenuItem* N3;
  TMenuItem* ImportvCardorCSV1;
  TMenuItem* ExportBookasvCard1;

  // The open book, and the target of a move (open only during one).
  TItemStore* Addresses;
  TItemStore* Moveto;
  TRegFile* RegFile1;
  // Between "Add" and the next "Accept " or "Reject ".
  bool Adding = false;

  // The window's own line, open from creation to destruction (0: none).
  HLINEAPP LineApp = 0;
  HLINE LineHandle = 0;
  LINECALLPARAMS CallParams{};
  // The last call placed from this window: the line fills it when the request succeeds, and it
  // keeps the old value after the call has ended.
  HCALL CallHandle = 0;

  // The switch-book entry (AD1…AD5) and the move entry (ADR1…ADR5) of slot 1 to 5.
  TMenuItem* BookEntry(int slot) const;
  TMenuItem* MoveEntry(int slot) const;

  // Book slots (AddressBooks.cpp). A slot is in use exactly when its switch-book entry is
  // shown; book 1's always is.
  bool SlotInUse(int slot) const;
  // The first slot not in use, which a new book takes; 0 when all five are in use.
  int FirstFreeSlot() const;
  // The slot of the book selected in the selector; 0 for none.
  int SelectedSlot() const;
  // Puts the book file under title into the first free slot: its book and move entries, its
  // selector entry, selected (the book itself is not opened here), and the slot's title and
  // file in the settings. Returns the slot, or 0 when none was free and nothing changed.
  int AddBook(const std::string& title, const std::string& file);
  // Gives the book in slot (in use) the title in its entries, the selector and the settings;
  // the selector keeps its selection.
  void RenameBook(int slot, const std::string& title);

  // Empties the 21 record fields.
  void ClearFields();
  // The selected name, cut to the longest key; empty when nothing is selected.
  std::string SelectedKey() const;
  // Shows the stored record of the selected name, or empty fields when it is not in the book.
  void ShowSelected();
  // Lists every name of the open book, none selected; a search in progress ends.
  void FillNames();
  // The book switch: opens the book of the selected selector entry, fills the list and shows
  // the first name. A book that cannot be opened leaves list and fields empty and is reported.
  void ComboBox1Change();

  // Shows or hides the two "Send E-Mail" buttons and the mail-shot entry.
  void ApplyEMailOption(bool on);
  // Shows or hides the two "Visit WWW Site" buttons.
  void ApplyWebOption(bool on);

  // Dialling (Dialling.cpp): the home and the business number, the hang-up action of both
  // hang-up buttons, and the callback of the window's line.
  void SpeedButton1Click();
  void SpeedButton2Click();
  void sbHangUpBClick();
  void AddressLineCallback(std::uint32_t device, std::uint32_t message, std::uint32_t instance,
                           std::uint32_t param1, std::uint32_t param2, std::uint32_t param3);

 private:
  // Window (frmAddress.cpp).
  void BuildMenus();
  void BuildToolbar();
  void BuildNamesAndFields();
  void BuildHomeTab();
  void BuildBusinessTab();
  void BuildNotesTab();
  void ConnectRecordFields();
  void FormCreate();
  void FormPaint();
  void FormClose(TCloseAction& action);
  void FormKeyUp(std::uint16_t& key);
  // The window's keyboard shortcuts (Ctrl+N Add, Ctrl+S Accept, …).
  void AddShortCuts();
  void EscapeKey();
  void exCloseClick();
  void Help1Click();
  void KeyListClick();
  void FormActivate();
  // Removes the working files and temporaries a program that was killed left behind.
  void RemoveFilesLeftBehind();

  // Record fields (EditCycle.cpp).
  TCustomEdit& RecordControl(int field) const;
  TAddressRecord ShownRecord() const;
  void ShowRecord(const TAddressRecord& record);
  // The record of the store's current item.
  TAddressRecord StoredRecord() const;
  // Hands each person of the open book to each, in key order; the current item stays.
  void ForEachStoredRecord(const std::function<void(const TAddressRecord&)>& each) const;
  // The name field's text as a key.
  std::string ShownName() const;
  // Packs the shown fields and adds them to store under name.
  void AddShownRecord(TItemStore& store, const std::string& name);
  // SaveIndex and Pack on the open book.
  void SaveBook();
  // Reads the open book again when another program changed its file and the store holds no
  // change of its own, refilling the list with the selected name kept when it is still there;
  // true when it did.
  bool ReadChangedBook();
  // Tells the user that store was written beside its book under name.
  void WrittenBeside(const TItemStore& store, const std::string& name);

  // Edit cycle (EditCycle.cpp).
  void EnableAcceptReject();
  void DisableAcceptReject();
  bool NameExists() const;
  void Edit9KeyUp();
  void exAddClick();
  void exAcceptClick();
  void exRejectClick();
  void exDeleteClick();

  // Books and moves (AddressBooks.cpp).
  // The slot a selector entry stands for (0 for none), and the selector entry of a slot in use
  // (-1 for none). The k-th slot in use, in slot order, is entry k - 1.
  int SlotOfEntry(int entry) const;
  int EntryOfSlot(int slot) const;
  void ShowCatalogue();
  void ShowBookEntries(int slot, const std::string& title);
  // "Create A New Address Book" is offered while slot 5 is free.
  void EnableCreateEntry();
  std::string BookFile(int slot);
  void ADClick(int slot);
  void ADRClick(int slot);
  bool IsOpenBook(const std::string& file) const;
  bool CopyToBook(TItemStore& target);
  bool CopyThroughMoveto(const std::string& file);
  bool CopyIntoOpenBook();
  void SaveCurrentAsDefault1Click();

  // Contact actions (ContactActions.cpp).
  void CopyAddress(TEdit* first, TEdit* second, TEdit* third, TEdit* fourth, TEdit* fifth);
  void CopyField(TEdit* field);
  void SendEMail(TEdit* field);
  void VisitWebSite(TEdit* field);
  void MailShotCurrentAddressBook1Click();

  // Finding as you type (FindAsYouType.cpp).
  // Shows the find field holding typed, or narrows with it when it shows already.
  void OpenFind(const std::string& typed);
  // Narrows the list to the people who match the find field; an empty field ends the search.
  void FindEditChange();
  // Hides the find field and lists the whole book again, the selected person still selected.
  void CloseFind();
  // Up and Down in the find field move through the matches.
  void FindEditKeyDown(std::uint16_t& key);
  // Typing in the name list starts a search with what was typed.
  void KeyListKeyPress(std::string& typed);
  // Forgets the people read for finding, after the open book changed.
  void ForgetFound();
  // The name list shows names_ anew, none selected.
  void ShowNames();

  // Import and export (Interchange.cpp).
  void ImportvCardorCSV1Click();
  void ExportBookasvCard1Click();

  // Dialling (Dialling.cpp).
  void OpenLine();
  // Dials the text of field; a home dial always logs to a new Call Status window, a business
  // dial to the current one while it lives.
  void Dial(TEdit* field, TSpeedButton* dialButton, TSpeedButton* hangUpButton, bool home);
  // lineDrop on call; a refusal is logged.
  void DropCall(HCALL call);
  // Both dial buttons enabled, both hang-up buttons hidden.
  void ShowReadyButtons();
  // Whether the last call placed from this window has not yet gone idle.
  bool CallUnderWay() const;
  void ShowHangUpButtons(bool visible);

  TOptions& options_;
  TAddressDialogs& dialogs_;
  TShortCutList shortCuts_;
  // What the name list shows: the open book's names, read from its store, all of them or those
  // the find field matched.
  std::unique_ptr<TStoreKeys> names_;
  // The open book's people as read for finding (empty until a search starts), in the store's
  // order, and the positions the find field's text matched.
  TPeopleFinder people_;
  std::vector<int> found_;
  std::string foundText_;
  // A message about a store's write is open, shown from inside that write: the book is not to
  // be read again under it.
  bool writeMessageOpen_ = false;
  LINECALLINFO callInfo_{};
};

}  // namespace lumbrel

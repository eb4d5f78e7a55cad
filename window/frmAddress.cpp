#include "window/frmAddress.h"

#include <initializer_list>

#include "platform/Files.h"
#include "telephony/callstatus.h"
#include "ui/Services.h"

namespace lumbrel {
namespace {

// The form owns the new control and frees it, so callers keep a plain pointer. The name matters
// beyond display: RecordControl finds the record fields by it through FindComponent, so a field
// renamed here must be renamed in the field table too.
template <class Control>
Control* Place(TForm* form, TWinControl* parent, const char* name, int left, int top, int width,
               int height) {
  auto* control = new Control(form);
  control->SetName(name);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

// Labels size themselves to their caption in the form's 8-point font.
TLabel* MakeLabel(TForm* form, TWinControl* parent, const char* name, int left, int top,
                  const std::string& caption) {
  // The width is six pixels per byte of caption: "Address" has 7 bytes, so its label is 42 wide.
  auto* label =
      Place<TLabel>(form, parent, name, left, top, 6 * static_cast<int>(caption.size()), 13);
  label->SetCaption(caption);
  return label;
}

TEdit* MakeEdit(TForm* form, TWinControl* parent, const char* name, int left, int top, int width) {
  return Place<TEdit>(form, parent, name, left, top, width, 21);
}

// The toolbar's buttons all stand at the top of the strip, 60 x 49.
TExplorerButton* MakeToolButton(TForm* form, TWinControl* parent, const char* name, int left,
                                const std::string& caption, const std::string& glyph) {
  // Neighbouring buttons are placed 59 apart but are 60 wide, so they share one column of pixels:
  // the first covers 0 to 59 and the second starts at 59.
  auto* button = Place<TExplorerButton>(form, parent, name, left, 0, 60, 49);
  button->SetCaption(caption);
  button->SetGlyph(glyph);
  return button;
}

TSpeedButton* MakeSpeedButton(TForm* form, TWinControl* parent, const char* name, int left, int top,
                              int width, int height, const std::string& glyph,
                              const std::string& hint) {
  auto* button = Place<TSpeedButton>(form, parent, name, left, top, width, height);
  button->SetGlyph(glyph);
  button->SetHint(hint);
  return button;
}

TMenuItem* MakeItem(TForm* form, const char* name, const std::string& caption,
                    const std::string& shortCut = {}) {
  auto* item = new TMenuItem(form);
  item->SetName(name);
  item->SetCaption(caption);
  item->SetShortCutText(shortCut);
  return item;
}

// The Tab key visits controls of one parent in this order.
void SetTabOrders(std::initializer_list<TWinControl*> controls) {
  // Counting restarts at 0 with each call, so one call must list the children of a single parent
  // and name them all at once.
  int order = 0;
  for (TWinControl* control : controls) {
    control->SetTabOrder(order++);
  }
}

// Callers give one of the two sizes and pass 0 for the other: the book selector asks for 8 points,
// the notes field for 13 pixels.
TFont ArialFont(int pixelHeight, int points, bool bold, TColor color) {
  TFont font;
  font.Name = "Arial";
  font.PixelHeight = pixelHeight;
  font.Size = points;
  font.Bold = bold;
  font.Color = color;
  return font;
}

}  // namespace

// The order of the build steps matters. The toolbar takes the popup menus as drop-downs, so the
// menus come first; ConnectRecordFields finds the fields by name and AddShortCuts passes button
// pointers, so both wait until those controls exist.
TAddress::TAddress(TComponent* owner, TOptions& options, TAddressDialogs& dialogs)
    : TForm(owner), options_(options), dialogs_(dialogs) {
  SetName("Address");
  SetCaption("Lumbrel for Windows 95");
  SetClientSize(635, 393);
  SetBorderStyle(TFormBorderStyle::bsSingle);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetPosition(TPosition::poScreenCenter);
  SetShowHint(true);
  // The form sees keys before the focused control does, which the shortcuts and F5 to F9 depend
  // on.
  SetKeyPreview(true);
  // FormCreate uses the stores and RegFile1, which are made at the end of this constructor, so it
  // must not run before then.
  OnCreate = [this](TObject*) { FormCreate(); };
  OnPaint = [this](TObject*) { FormPaint(); };
  OnActivate = [this](TObject*) { FormActivate(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState shift) {
    shortCuts_.KeyDown(key, shift);
  };
  OnKeyUp = [this](TObject*, std::uint16_t& key, TShiftState) { FormKeyUp(key); };

  BuildMenus();
  BuildToolbar();
  BuildNamesAndFields();
  BuildHomeTab();
  BuildBusinessTab();
  BuildNotesTab();
  PageControl1->SetActivePageIndex(0);
  ConnectRecordFields();
  SetTabOrders({Edit9, Edit1, PageControl1, Panel1});
  AddShortCuts();

  Addresses = new TItemStore(this);
  Addresses->SetName("Addresses");
  // KeyList shows this view of the store's names. A search narrows the view and CloseFind widens
  // it again; the store itself is not touched by either.
  names_ = std::make_unique<TStoreKeys>(*Addresses);
  Moveto = new TItemStore(this);
  Moveto->SetName("Moveto");
  for (TItemStore* store : {Addresses, Moveto}) {
    // Both stores report through one handler, and the sender tells WrittenBeside whose file name
    // belongs in the message.
    store->AfterWrittenBeside = [this](TObject* sender, const std::string& name) {
      WrittenBeside(*static_cast<TItemStore*>(sender), name);
    };
  }
  RegFile1 = new TRegFile(this);
  RegFile1->SetName("RegFile1");
  RegFile1->SetKey(kSettingsKey);
}

TAddress::~TAddress() {
  // OpenLine made this window the call status target and bound the line's callback to it. Both
  // ties are cut before the members go, or a late call event could reach a destroyed window.
  SetCallStatusTarget(nullptr);
  CloseTapiLine(LineApp, LineHandle);
  // The book is written here rather than when its store goes, so that a book that cannot be
  // written is still reported (its changes stay in the store's working files).
  if (!Addresses->FileName().empty()) {
    Addresses->SetFileName("");
    if (!Addresses->LastOpenError().empty()) {
      ShowMessage(Addresses->LastOpenError());
    }
  }
}

// The toolbar's "Help" and "Options" buttons open these.
void TAddress::BuildMenus() {
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");

  About1 = MakeItem(this, "About1", "About");
  About1->OnClick = [this](TObject*) { dialogs_.ShowAbout(); };
  PopupMenu1->Add(About1);

  Help1 = MakeItem(this, "Help1", "Help");
  Help1->OnClick = [this](TObject*) { Help1Click(); };
  PopupMenu1->Add(Help1);

  PopupMenu2 = new TPopupMenu(this);
  PopupMenu2->SetName("PopupMenu2");

  CreateANewAddressBook1 = MakeItem(this, "CreateANewAddressBook1", "Create A New Address Book");
  CreateANewAddressBook1->OnClick = [this](TObject*) { dialogs_.ShowNewAddressBook(); };
  PopupMenu2->Add(CreateANewAddressBook1);

  RenameanAddressBook1 = MakeItem(this, "RenameanAddressBook1", "Rename Current Address Book");
  // The selector is read at the click, so the dialog gets the name of the book selected at that
  // moment.
  RenameanAddressBook1->OnClick = [this](TObject*) { dialogs_.ShowRename(ComboBox1->Text()); };
  PopupMenu2->Add(RenameanAddressBook1);

  Setup1 = MakeItem(this, "Setup1", "Setup & Options");
  Setup1->OnClick = [this](TObject*) { dialogs_.ShowSetup(); };
  PopupMenu2->Add(Setup1);

  SaveCurrentAsDefault1 = MakeItem(this, "SaveCurrentAsDefault1", "Save Current As Default");
  SaveCurrentAsDefault1->OnClick = [this](TObject*) { SaveCurrentAsDefault1Click(); };
  PopupMenu2->Add(SaveCurrentAsDefault1);

  MailShotCurrentAddressBook1 =
      MakeItem(this, "MailShotCurrentAddressBook1", "MailShot Current Address Book");
  // Starts hidden and disabled; ApplyEMailOption switches both together.
  MailShotCurrentAddressBook1->SetVisible(false);
  MailShotCurrentAddressBook1->SetEnabled(false);
  MailShotCurrentAddressBook1->OnClick = [this](TObject*) { MailShotCurrentAddressBook1Click(); };
  PopupMenu2->Add(MailShotCurrentAddressBook1);

  // A caption of a single dash makes the item a separator line.
  N1 = MakeItem(this, "N1", "-");
  PopupMenu2->Add(N1);

  // The five entries are made before the loop, which reaches them through BookEntry. Their key
  // texts must agree with FormKeyUp, which switches books on the key's release: slot 3 shows F7
  // here, and VK_F5 + 3 - 1 is VK_F7 there.
  AD1 = MakeItem(this, "AD1", "Dividir Azizaza Vire", "F5");
  AD2 = MakeItem(this, "AD2", "AddressBook2", "F6");
  AD3 = MakeItem(this, "AD3", "AddressBook3", "F7");
  AD4 = MakeItem(this, "AD4", "AddressBook4", "F8");
  AD5 = MakeItem(this, "AD5", "AddressBook5", "F9");
  for (int slot = 1; slot <= kBookSlots; ++slot) {
    BookEntry(slot)->SetVisible(slot == 1);
    // The slot is captured by value, so each entry keeps its own number; a reference to the loop
    // variable would dangle by the time of the click.
    BookEntry(slot)->OnClick = [this, slot](TObject*) { ADClick(slot); };
    PopupMenu2->Add(BookEntry(slot));
  }

  N2 = MakeItem(this, "N2", "-");
  PopupMenu2->Add(N2);

  MoveCurrentNameTo1 = MakeItem(this, "MoveCurrentNameTo1", "Move Current Name To:");
  PopupMenu2->Add(MoveCurrentNameTo1);
  ADR1 = MakeItem(this, "ADR1", "ADR1");
  ADR2 = MakeItem(this, "ADR2", "ADR2");
  ADR3 = MakeItem(this, "ADR3", "ADR3");
  ADR4 = MakeItem(this, "ADR4", "ADR4");
  ADR5 = MakeItem(this, "ADR5", "ADR5");
  // These entries go into the submenu of MoveCurrentNameTo1, not into PopupMenu2, and begin with
  // slot 1 as the only visible one.
  for (int slot = 1; slot <= kBookSlots; ++slot) {
    MoveEntry(slot)->SetVisible(slot == 1);
    MoveEntry(slot)->OnClick = [this, slot](TObject*) { ADRClick(slot); };
    MoveCurrentNameTo1->Add(MoveEntry(slot));
  }

  N3 = MakeItem(this, "N3", "-");
  PopupMenu2->Add(N3);

  ImportvCardorCSV1 = MakeItem(this, "ImportvCardorCSV1", "Import vCard or CSV...");
  ImportvCardorCSV1->OnClick = [this](TObject*) { ImportvCardorCSV1Click(); };
  PopupMenu2->Add(ImportvCardorCSV1);

  ExportBookasvCard1 = MakeItem(this, "ExportBookasvCard1", "Export Book as vCard...");
  ExportBookasvCard1->OnClick = [this](TObject*) { ExportBookasvCard1Click(); };
  PopupMenu2->Add(ExportBookasvCard1);
}

void TAddress::BuildToolbar() {
  Panel1 = Place<TPanel>(this, this, "Panel1", 0, 0, 633, 50);

  exAdd = MakeToolButton(this, Panel1, "exAdd", 0, "Add", "add");
  exAdd->OnClick = [this](TObject*) { exAddClick(); };

  exDelete = MakeToolButton(this, Panel1, "exDelete", 59, "Delete", "delete");
  exDelete->OnClick = [this](TObject*) { exDeleteClick(); };

  exAccept = MakeToolButton(this, Panel1, "exAccept", 118, "Accept ", "accept");
  // There is nothing to accept yet. EnableAcceptReject turns this button and exReject on together,
  // after Add or after a key is released in a record field.
  exAccept->SetEnabled(false);
  exAccept->OnClick = [this](TObject*) { exAcceptClick(); };

  exReject = MakeToolButton(this, Panel1, "exReject", 177, "Reject ", "reject");
  exReject->SetEnabled(false);
  exReject->OnClick = [this](TObject*) { exRejectClick(); };

  // The book selector offers its list only: a typed text would close the open book.
  ComboBox1 = Place<TComboBox>(this, Panel1, "ComboBox1", 248, 13, 189, 22);
  ComboBox1->SetFont(ArialFont(0, 8, true, clTeal));
  ComboBox1->SetStyle(TComboBoxStyle::csDropDownList);
  ComboBox1->SetHint("Address book");
  ComboBox1->SetText("Dividir Azizaza Vire");
  // Attached after the text is set, so filling the box here cannot reach ComboBox1Change while
  // Addresses does not exist yet.
  ComboBox1->OnChange = [this](TObject*) { ComboBox1Change(); };

  ExplorerButton1 = MakeToolButton(this, Panel1, "ExplorerButton1", 455, "Options", "options");
  ExplorerButton1->SetDropDownMenu(PopupMenu2);

  exHelp = MakeToolButton(this, Panel1, "exHelp", 514, "Help", "help");
  exHelp->SetDropDownMenu(PopupMenu1);

  exClose = MakeToolButton(this, Panel1, "exClose", 573, "Close", "close");
  exClose->OnClick = [this](TObject*) { exCloseClick(); };
}

void TAddress::BuildNamesAndFields() {
  KeyList = Place<TListBox>(this, this, "KeyList", 8, 56, 153, 329);
  KeyList->SetTabStop(false);
  KeyList->SetHint("Names");  // what a screen reader calls the list; it shows no tooltip
  KeyList->OnClick = [this](TObject*) { KeyListClick(); };
  // A click on the selected name fires no click of the list, only this.
  KeyList->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { KeyListClick(); };
  KeyList->OnKeyPress = [this](TObject*, std::string& typed) { KeyListKeyPress(typed); };

  FindEdit = MakeEdit(this, this, "FindEdit", 8, 364, 153);
  FindEdit->SetHint("Find");
  FindEdit->SetVisible(false);
  FindEdit->OnChange = [this](TObject*) { FindEditChange(); };
  FindEdit->OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState) { FindEditKeyDown(key); };

  Label7 = MakeLabel(this, this, "Label7", 184, 72, "Title");
  Edit9 = MakeEdit(this, this, "Edit9", 184, 88, 49);

  Label1 = MakeLabel(this, this, "Label1", 248, 72, "Name");
  Edit1 = MakeEdit(this, this, "Edit1", 248, 88, 297);

  PageControl1 = Place<TPageControl>(this, this, "PageControl1", 176, 136, 449, 249);
  PageControl1->SetTabStop(false);

  Memo2 = Place<TMemo>(this, this, "Memo2", 528, 56, 97, 25);
  Memo2->SetVisible(false);
  Memo2->SetTabStop(false);
  Memo2->SetHint("Address copy");

  UrlLabel1 = Place<TUrlLabel>(this, this, "UrlLabel1", 280, 112, 193, 13);
  UrlLabel1->SetVisible(false);
}

void TAddress::BuildHomeTab() {
  // The sheet is the parent of the controls below, so their positions count from its corner and
  // not from the form's.
  TabSheet1 = new TTabSheet(this, *PageControl1);
  TabSheet1->SetName("TabSheet1");
  TabSheet1->SetCaption("Home");

  Label2 = MakeLabel(this, TabSheet1, "Label2", 16, 8, "Address");
  Edit2 = MakeEdit(this, TabSheet1, "Edit2", 16, 24, 175);
  Edit3 = MakeEdit(this, TabSheet1, "Edit3", 16, 44, 175);
  Edit4 = MakeEdit(this, TabSheet1, "Edit4", 16, 64, 175);
  Edit5 = MakeEdit(this, TabSheet1, "Edit5", 16, 85, 175);
  Edit6 = MakeEdit(this, TabSheet1, "Edit6", 16, 106, 121);
  SpeedButton3 = MakeSpeedButton(this, TabSheet1, "SpeedButton3", 136, 106, 25, 21, "copy",
                                 "Copy Address to Clipboard");
  SpeedButton3->OnClick = [this](TObject*) { CopyAddress(Edit2, Edit3, Edit4, Edit5, Edit6); };

  Label3 = MakeLabel(this, TabSheet1, "Label3", 216, 8, "Telephone");
  Edit7 = MakeEdit(this, TabSheet1, "Edit7", 216, 24, 169);
  SpeedButton1 =
      MakeSpeedButton(this, TabSheet1, "SpeedButton1", 384, 23, 25, 25, "dial", "Phone Number");
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  sbHangUpH = MakeSpeedButton(this, TabSheet1, "sbHangUpH", 409, 23, 25, 25, "hangup", "Hang up");
  // Dial shows this button when a home number is tried, and a connected call shows it as well; the
  // idle and disconnected reports hide it again.
  sbHangUpH->SetVisible(false);
  // The hang-up buttons of both tabs run the same handler, because the window keeps a single
  // CallHandle whichever number was dialled.
  sbHangUpH->OnClick = [this](TObject*) { sbHangUpBClick(); };

  Label4 = MakeLabel(this, TabSheet1, "Label4", 216, 58, "FAX");
  Edit8 = MakeEdit(this, TabSheet1, "Edit8", 216, 74, 175);

  Label5 = MakeLabel(this, TabSheet1, "Label5", 16, 156, "E-Mail");
  Edit10 = MakeEdit(this, TabSheet1, "Edit10", 80, 152, 257);
  SpeedButton4 = MakeSpeedButton(this, TabSheet1, "SpeedButton4", 336, 152, 25, 21, "copy",
                                 "Copy E-Mail address to clipboard.");
  SpeedButton4->OnClick = [this](TObject*) { CopyField(Edit10); };
  SpeedButton6 =
      MakeSpeedButton(this, TabSheet1, "SpeedButton6", 360, 152, 25, 21, "email", "Send E-Mail");
  // ApplyEMailOption shows this button together with SpeedButton11 on the Business tab.
  SpeedButton6->SetVisible(false);
  SpeedButton6->OnClick = [this](TObject*) { SendEMail(Edit10); };

  Label6 = MakeLabel(this, TabSheet1, "Label6", 16, 180, "Web Page");
  Edit11 = MakeEdit(this, TabSheet1, "Edit11", 80, 176, 257);
  // A double-click in the field opens the page whether or not ApplyWebOption has shown the button
  // beside it.
  Edit11->OnDblClick = [this](TObject*) { VisitWebSite(Edit11); };
  SpeedButton5 = MakeSpeedButton(this, TabSheet1, "SpeedButton5", 337, 176, 25, 21, "copy",
                                 "Copy WWW address to clipboard.");
  SpeedButton5->OnClick = [this](TObject*) { CopyField(Edit11); };
  SpeedButton7 =
      MakeSpeedButton(this, TabSheet1, "SpeedButton7", 361, 176, 25, 21, "web", "Visit WWW Site");
  SpeedButton7->SetVisible(false);
  SpeedButton7->OnClick = [this](TObject*) { VisitWebSite(Edit11); };

  // Tab runs down the address lines, then through telephone and fax, then to the two long fields
  // at the bottom.
  SetTabOrders({Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit10, Edit11});
}

void TAddress::BuildBusinessTab() {
  // Repeats the Home layout with its own controls: Edit12 to Edit20 stand where Edit2 to Edit8,
  // Edit10 and Edit11 stand there. A layout change on one tab has to be made on the other as well
  // to keep them alike.
  TabSheet2 = new TTabSheet(this, *PageControl1);
  TabSheet2->SetName("TabSheet2");
  TabSheet2->SetCaption("Business");

  Label8 = MakeLabel(this, TabSheet2, "Label8", 16, 8, "Address");
  Edit12 = MakeEdit(this, TabSheet2, "Edit12", 16, 24, 175);
  Edit13 = MakeEdit(this, TabSheet2, "Edit13", 16, 44, 175);
  Edit14 = MakeEdit(this, TabSheet2, "Edit14", 16, 64, 175);
  Edit15 = MakeEdit(this, TabSheet2, "Edit15", 16, 85, 175);
  Edit16 = MakeEdit(this, TabSheet2, "Edit16", 16, 106, 121);
  SpeedButton12 = MakeSpeedButton(this, TabSheet2, "SpeedButton12", 136, 106, 25, 21, "copy",
                                  "Copy Address to Clipboard");
  SpeedButton12->OnClick = [this](TObject*) {
    CopyAddress(Edit12, Edit13, Edit14, Edit15, Edit16);
  };

  Label9 = MakeLabel(this, TabSheet2, "Label9", 216, 8, "Telephone");
  Edit17 = MakeEdit(this, TabSheet2, "Edit17", 216, 24, 170);
  SpeedButton2 =
      MakeSpeedButton(this, TabSheet2, "SpeedButton2", 384, 24, 25, 25, "dial", "Phone Number");
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
  sbHangUpB = MakeSpeedButton(this, TabSheet2, "sbHangUpB", 409, 24, 25, 25, "hangup", "Hang up");
  // ShowHangUpButtons switches both tabs' buttons at once, so a connected home call makes this one
  // visible too.
  sbHangUpB->SetVisible(false);
  sbHangUpB->OnClick = [this](TObject*) { sbHangUpBClick(); };

  Label10 = MakeLabel(this, TabSheet2, "Label10", 216, 58, "FAX");
  Edit18 = MakeEdit(this, TabSheet2, "Edit18", 216, 74, 175);

  Label11 = MakeLabel(this, TabSheet2, "Label11", 16, 156, "E-Mail");
  Edit19 = MakeEdit(this, TabSheet2, "Edit19", 80, 152, 257);
  SpeedButton10 = MakeSpeedButton(this, TabSheet2, "SpeedButton10", 336, 152, 25, 21, "copy",
                                  "Copy E-Mail address to clipboard.");
  SpeedButton10->OnClick = [this](TObject*) { CopyField(Edit19); };
  SpeedButton11 =
      MakeSpeedButton(this, TabSheet2, "SpeedButton11", 360, 152, 25, 21, "email", "Send E-Mail");
  SpeedButton11->SetVisible(false);
  SpeedButton11->OnClick = [this](TObject*) { SendEMail(Edit19); };

  Label12 = MakeLabel(this, TabSheet2, "Label12", 16, 180, "Web Page");
  Edit20 = MakeEdit(this, TabSheet2, "Edit20", 80, 176, 257);
  Edit20->OnDblClick = [this](TObject*) { VisitWebSite(Edit20); };
  SpeedButton9 = MakeSpeedButton(this, TabSheet2, "SpeedButton9", 337, 176, 25, 21, "copy",
                                 "Copy WWW address to clipboard.");
  SpeedButton9->OnClick = [this](TObject*) { CopyField(Edit20); };
  SpeedButton8 =
      MakeSpeedButton(this, TabSheet2, "SpeedButton8", 361, 176, 25, 21, "web", "Visit WWW Site");
  // ApplyWebOption shows this button and SpeedButton7 together.
  SpeedButton8->SetVisible(false);
  SpeedButton8->OnClick = [this](TObject*) { VisitWebSite(Edit20); };

  SetTabOrders({Edit12, Edit13, Edit14, Edit15, Edit16, Edit17, Edit18, Edit19, Edit20});
}

void TAddress::BuildNotesTab() {
  TabSheet3 = new TTabSheet(this, *PageControl1);
  TabSheet3->SetName("TabSheet3");
  TabSheet3->SetCaption("Notes");

  // The memo is the page's sole control, so no tab order is set here.
  Memo1 = Place<TMemo>(this, TabSheet3, "Memo1", 3, 6, 433, 209);
  Memo1->SetScrollBars(TScrollStyle::ssVertical);
  Memo1->SetFont(ArialFont(13, 0, false, clBlue));
}

void TAddress::FormCreate() {
  // Help1Click reads this path back from the application object.
  Application().SetHelpFile(ProgramFolder() + "Address.html");
  Adding = false;
  // A line that cannot be opened is only logged, so start-up goes on and the book can be used
  // without dialling.
  OpenLine();
  WriteBook1File(*RegFile1);
  ShowCatalogue();
  RemoveFilesLeftBehind();
  // Called directly so that the book selected at start-up is handled as one picked by the user.
  // ShowCatalogue has to come before it.
  ComboBox1Change();
  // Only the value 1 counts as on: 0 or 2 would leave the mail buttons and the mail shot entry
  // hidden.
  ApplyEMailOption(options_.UseEMail == 1);
  ApplyWebOption(options_.UseWeb == 1);
  if (options_.HideCombo) {
    ComboBox1->SetVisible(false);
  }
  // Both conditions must hold. StartMinimised or even one command-line argument keeps the window
  // hidden, although its line and book are set up by now.
  if (!options_.StartMinimised && Application().Arguments().empty()) {
    Show();
  }
  EnableCreateEntry();
}

void TAddress::FormPaint() {
  // Set both ways at each paint, so a change of HideCombo shows at the next one; FormCreate can
  // only hide the box.
  ComboBox1->SetVisible(!options_.HideCombo);
}

// Typed changes not accepted are not stored; the window is only hidden.
void TAddress::FormClose(TCloseAction& action) {
  // This also ends a search in progress, so the window comes back with the full list of names.
  SaveBook();
  // Hiding keeps the form alive, so the phone line stays open and a call can go on after the
  // window is closed.
  action = TCloseAction::caHide;
}

// F5 to F9 switch to book 1 to 5 whatever the modifier keys; the focused field sees the key
// afterwards. The release of a shortcut's key is the window's, not typing in a field.
void TAddress::FormKeyUp(std::uint16_t& key) {
  // The loop below tests the key as it stands after this call, so the two must stay in this order.
  shortCuts_.KeyUp(key);
  for (int slot = 1; slot <= kBookSlots; ++slot) {
    // The codes of the function keys follow one another without gaps: slot 1 gives VK_F5 and slot
    // 5 gives VK_F9.
    if (key == VK_F5 + slot - 1) {
      ADClick(slot);
    }
  }
}

// The toolbar can be used from the keyboard: its buttons take no focus and the name list is no
// tab stop.
void TAddress::AddShortCuts() {
  // The key works through the button's click rather than calling exAddClick, so keyboard and mouse
  // take the same path.
  shortCuts_.Add({{'N', ssCtrl}}, exAdd, [this] { exAdd->UserClick(); });
  shortCuts_.Add({{'S', ssCtrl}, {VK_RETURN, ssCtrl}}, exAccept, [this] { exAccept->UserClick(); });
  // Escape goes to EscapeKey instead of the button's click, because it can also end a search or
  // close the window.
  shortCuts_.Add({{VK_ESCAPE}}, exReject, [this] { EscapeKey(); });
  shortCuts_.Add({{VK_DELETE, ssCtrl}}, exDelete, [this] { exDelete->UserClick(); });
  shortCuts_.Add({{'L', ssCtrl}}, nullptr, [this] { KeyList->SetFocus(); });
  // Opens an empty find field. When one is already open, OpenFind keeps its text and just moves
  // the focus there.
  shortCuts_.Add({{'F', ssCtrl}}, nullptr, [this] { OpenFind(""); });
  shortCuts_.Add({{'O', ssAlt}}, ExplorerButton1, [this] { ExplorerButton1->DropDown(); });
  shortCuts_.Add({{VK_F1}}, exHelp, [this] { Help1Click(); });
  shortCuts_.Add({{'W', ssCtrl}}, exClose, [this] { exClose->UserClick(); });
}

// Escape throws typing away while there is any to throw away; otherwise it closes the window
// as its close box does.
void TAddress::EscapeKey() {
  // The search is tested first, so one press undoes one thing: with a search open and Reject
  // enabled, the first Escape ends the search, the second rejects the edit and the third closes
  // the window.
  if (FindEdit->Visible()) {
    CloseFind();
  } else if (exReject->Enabled()) {
    exReject->UserClick();
  } else {
    UserClose();
  }
}

void TAddress::exCloseClick() {
  // Close leads to FormClose, which saves and hides, so the program keeps running; with
  // TerminateOnClose set, the application itself is told to end.
  if (options_.TerminateOnClose) {
    Application().Terminate();
  } else {
    Close();
  }
}

void TAddress::Help1Click() {
  // Without a help service the request does nothing.
  if (Services().Help != nullptr) {
    Services().Help->ShowHelp(Application().HelpFile(), 0);
  }
}

void TAddress::KeyListClick() {
  // Re-reading comes first because rows may have moved: ReadChangedBook selects the same name
  // again by its text, so a person pushed from row 3 to row 4 is still the one shown. A name that
  // is gone leaves nothing selected, and ShowSelected clears the fields.
  ReadChangedBook();
  ShowSelected();
}

// Coming back to the window shows what another program wrote meanwhile; typing not yet accepted
// stays in the fields.
void TAddress::FormActivate() {
  // The order of the tests matters. While WrittenBeside has its message open, closing it can
  // activate the window in the middle of a write, so the flag keeps the book from being read then.
  // Otherwise the book is read even with an edit waiting; only the refresh of the fields is
  // skipped.
  if (!writeMessageOpen_ && ReadChangedBook() && !exAccept->Enabled()) {
    ShowSelected();
  }
}

void TAddress::ApplyEMailOption(bool on) {
  // One switch covers the send buttons of both tabs and the mail shot entry, which needs enabling
  // too because BuildMenus disabled it.
  SpeedButton6->SetVisible(on);
  SpeedButton11->SetVisible(on);
  MailShotCurrentAddressBook1->SetVisible(on);
  MailShotCurrentAddressBook1->SetEnabled(on);
}

void TAddress::ApplyWebOption(bool on) {
  // Only the two buttons follow this option; the web page fields stay visible and editable.
  SpeedButton7->SetVisible(on);
  SpeedButton8->SetVisible(on);
}

}  // namespace lumbrel

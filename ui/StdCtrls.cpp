/*
 * Holds the state of the standard controls and keeps it in step with their views and event
 * handlers. Program setters store a value and report it through Changed without firing the
 * control's event, whereas the User methods first check AcceptsInput, store what the person did
 * and then fire OnChange or OnClick. List boxes, combo boxes and radio groups share TControlItems,
 * which resets their selection through OnCleared and tells the view about new items. Edits count
 * the limit and the selection in characters but store UTF-8 bytes, so positions are converted
 * before the text is cut.
 */
#include "ui/StdCtrls.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/Services.h"

namespace lumbrel {

// --- edits -----------------------------------------------------------------------------------

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx, so a match means that cutting at offset would
// split a character. The end of the text counts as a boundary.
bool InsideCharacter(const std::string& text, std::size_t offset) {
  return offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80;
}

// A person's change of before into after under a limit of characters, taken as a classic edit
// control takes it: only what the change inserts is cut, to the room the rest leaves; a change
// that inserts and finds no room is refused whole. Text already there is never cut, so a longer
// text the program set stays whole while the person shortens it.
std::string WithinLimit(const std::string& before, const std::string& after, int limit) {
  if (limit <= 0 || CharacterCount(after) <= static_cast<std::size_t>(limit)) {
    return after;
  }
  // Where the two differ: the same beginning and the same end, at whole characters.
  std::size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) {
    ++head;
  }
  // The comparison goes byte by byte and can stop inside a character: é (C3 A9) and è (C3 A8)
  // share their first byte, so head steps back to the start of that character.
  while (head > 0 && InsideCharacter(after, head)) {
    --head;
  }
  std::size_t tail = 0;
  // Bounding tail by what head left keeps the two from overlapping. For "aa" changed to "aaa",
  // head is 2 and tail must stay 0, which leaves one inserted "a".
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
    ++tail;
  }
  while (tail > 0 && InsideCharacter(after, after.size() - tail)) {
    --tail;
  }
  // With limit 5, "abcd" changed to "abXYZcd" gives head 2, tail 2 and "XYZ" inserted; 4
  // characters are kept, so there is room for one and the result is "abXcd".
  const std::string inserted = after.substr(head, after.size() - tail - head);
  if (inserted.empty()) {
    return after;  // only removed: never refused
  }
  const std::size_t kept = CharacterCount(std::string_view(after).substr(0, head)) +
                           CharacterCount(std::string_view(after).substr(after.size() - tail));
  // This check also keeps limit - kept below from wrapping around, as that subtraction is
  // unsigned.
  if (kept >= static_cast<std::size_t>(limit)) {
    return before;
  }
  return after.substr(0, head) + inserted.substr(0, CharacterOffset(inserted, limit - kept)) +
         after.substr(after.size() - tail);
}

}  // namespace

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetColor(clWindow);
}

// MaxLength is not applied here, so the program can set a longer text. Setting an equal text
// leaves the selection alone and does not notify the view.
void TCustomEdit::SetText(const std::string& text) {
  if (text == text_) {
    return;
  }
  text_ = text;
  selStart_ = std::min(selStart_, Length());
  selLength_ = 0;
  Changed(TProperty::kText);
}

int TCustomEdit::Length() const {
  return static_cast<int>(CharacterCount(text_));
}

void TCustomEdit::SetSelection(int start, int length) {
  const int size = Length();
  selStart_ = std::clamp(start, 0, size);
  // The length is cut to what follows the already clamped start: in a text of 5, start 3 with
  // length 10 selects 2 characters.
  selLength_ = std::clamp(length, 0, size - selStart_);
  Changed(TProperty::kSelection);
}

void TCustomEdit::SelectAll() {
  SetSelection(0, Length());
}

std::string TCustomEdit::SelText() const {
  // The selection counts characters while substr needs bytes, so both ends are converted.
  const std::size_t start = CharacterOffset(text_, selStart_);
  return text_.substr(start, CharacterOffset(text_, selStart_ + selLength_) - start);
}

void TCustomEdit::CopyToClipboard() {
  std::string selected = SelText();
  if (!selected.empty() && Services().Clipboard != nullptr) {
    Services().Clipboard->SetText(selected);
  }
}

void TCustomEdit::UserSetText(const std::string& text) {
  if (!AcceptsInput() || readOnly_) {
    return;
  }
  // The whole new text arrives here, not the keystroke, so the inserted part is found by comparing
  // it with text_.
  const std::string limited = WithinLimit(text_, text, maxLength_);
  if (limited == text_) {
    if (limited != text) {
      Changed(TProperty::kText);  // the widget holds the refused text
    }
    return;
  }
  text_ = limited;
  selStart_ = Length();
  selLength_ = 0;
  // The view is brought up to date before OnChange, so a handler finds widget and text_ agreeing.
  Changed(TProperty::kText);  // the widget may hold the text before the limit
  FireGuarded(OnChange, this);
}

// Unlike SetSelection, this does not call Changed: the widget is where the selection came from.
void TCustomEdit::UserSetSelection(int start, int length) {
  const int size = Length();
  selStart_ = std::clamp(start, 0, size);
  selLength_ = std::clamp(length, 0, size - selStart_);
}

// A memo's lines over its text: each line is followed by CR LF, except possibly the last.
class TMemo::MemoLines : public TStrings {
 public:
  explicit MemoLines(TMemo& memo) : memo_(memo) {}

  int Count() const override { return static_cast<int>(Split().size()); }
  // Get and Put rely on at(), which throws std::out_of_range for a bad index, while Insert and
  // Delete throw EStringListError.
  std::string Get(int index) const override { return Split().at(index); }
  TObject* GetObject(int) const override { return nullptr; }
  void Put(int index, const std::string& s) override {
    auto lines = Split();
    lines.at(index) = s;
    Join(lines);
  }
  void PutObject(int, TObject*) override {}
  void Insert(int index, const std::string& s) override {
    auto lines = Split();
    // An index equal to the line count is allowed and appends.
    if (index < 0 || index > static_cast<int>(lines.size())) {
      throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    lines.insert(lines.begin() + index, s);
    Join(lines);
  }
  void Delete(int index) override {
    auto lines = Split();
    if (index < 0 || index >= static_cast<int>(lines.size())) {
      throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    lines.erase(lines.begin() + index);
    Join(lines);
  }
  void Clear() override { memo_.SetText(""); }

 private:
  // Empty text has no lines, and a final CR LF does not start another one: "a\r\nb" and
  // "a\r\nb\r\n" both give two lines, while "\r\n" alone gives one empty line.
  std::vector<std::string> Split() const {
    std::vector<std::string> lines;
    const std::string& text = memo_.text_;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) {
        lines.push_back(text.substr(start));
        break;
      }
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
  // Each line gets a CR LF, so any edit through Lines() also ends a last line that had none. Going
  // through SetText drops the selected length and updates the view, but does not fire OnChange.
  void Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
      text += line;
      text += "\r\n";
    }
    memo_.SetText(text);
  }
  TMemo& memo_;
};

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner), lines_(std::make_unique<MemoLines>(*this)) {}

// Defined here because unique_ptr needs the complete MemoLines type to delete it, and the header
// only declares that class.
TMemo::~TMemo() = default;

TStrings& TMemo::Lines() {
  return *lines_;
}

// --- lists -----------------------------------------------------------------------------------

TControlItems::TControlItems(TControl& control)
    : items_([](const std::string& a, const std::string& b) { return a.compare(b); }),
      control_(control) {}

// Each item change goes through here, so a list that is merely shown is never modified through the
// control.
TStringList& TControlItems::Own() {
  if (shown_ != nullptr) {
    throw EStringListError("The items show another list; they cannot be changed");
  }
  return items_;
}

void TControlItems::Put(int index, const std::string& s) {
  Own().Put(index, s);
  Notify();
}

// Only the attached object changes, and the view is not notified, unlike after a string change.
void TControlItems::PutObject(int index, TObject* object) {
  Own().PutObject(index, object);
}

void TControlItems::Insert(int index, const std::string& s) {
  Own().Insert(index, s);
  Notify();
}

void TControlItems::Delete(int index) {
  Own().Delete(index);
  Notify();
}

// Works while another list is shown, because it detaches that list instead of calling Own().
// OnCleared runs even during an update batch; only the view's notice waits.
void TControlItems::Clear() {
  shown_ = nullptr;
  items_.Clear();
  Fire(OnCleared);
  Notify();
}

int TControlItems::IndexOf(const std::string& s) const {
  return shown_ != nullptr ? shown_->IndexOf(s) : TStrings::IndexOf(s);
}

void TControlItems::Show(const TStrings& list) {
  items_.Clear();
  // Only the address is kept, so a list destroyed while shown would leave Shown() with a dangling
  // pointer.
  shown_ = &list;
  Fire(OnCleared);
  Notify();
}

void TControlItems::Changed() {
  Notify();
}

void TControlItems::Notify() {
  // Stays silent during an update batch and while the control has no view yet.
  if (!Updating() && control_.View() != nullptr) {
    control_.View()->PropertyChanged(TProperty::kItems);
  }
}

namespace {

// The selection an item list can hold after its items changed.
int ClampSelection(int index, int count) {
  // Only the upper end is checked: index 3 of 3 items becomes -1, and -1 passes through as no
  // selection.
  return (index >= count) ? -1 : index;
}

}  // namespace

TListBox::TListBox(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TControlItems>(*this)) {
  SetTabStop(true);
  SetColor(clWindow);
  // Capturing this is sound because the list box owns items_. The index is reset without a notice
  // of its own, since Clear and Show notify the view right afterwards.
  items_->OnCleared = [this] { itemIndex_ = -1; };
}

TListBox::~TListBox() = default;

void TListBox::SetItemIndex(int index) {
  // An index past the end selects the last entry, so 7 among 3 entries gives 2; an empty list
  // gives -1. Combo boxes and radio groups turn such an index into -1 instead.
  index = std::clamp(index, -1, Items().Count() - 1);
  if (index != itemIndex_) {
    itemIndex_ = index;
  }
  Changed(TProperty::kItemIndex);
}

void TListBox::UserSelect(int index) {
  if (!AcceptsInput()) {
    return;
  }
  itemIndex_ = ClampSelection(index, Items().Count());
  FireGuarded(OnClick, this);
}

TComboBox::TComboBox(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TControlItems>(*this)) {
  SetTabStop(true);
  SetColor(clWindow);
  // Only the selection is dropped; text_ stays as it was when the items are cleared or replaced.
  items_->OnCleared = [this] { itemIndex_ = -1; };
}

TComboBox::~TComboBox() = default;

void TComboBox::SetItemIndex(int index) {
  // An index outside the items means no selection, which also empties the text.
  itemIndex_ = (index < 0 || index >= Items().Count()) ? -1 : index;
  text_ = itemIndex_ >= 0 ? Items().Get(itemIndex_) : std::string();
  Changed(TProperty::kItemIndex);
}

void TComboBox::SetText(const std::string& text) {
  text_ = text;
  // The text is kept whether or not an entry matches it, and the selection follows the match.
  itemIndex_ = Items().IndexOf(text);
  Changed(TProperty::kText);
}

void TComboBox::UserSelect(int index) {
  if (!AcceptsInput()) {
    return;
  }
  itemIndex_ = ClampSelection(index, Items().Count());
  text_ = itemIndex_ >= 0 ? Items().Get(itemIndex_) : std::string();
  FireGuarded(OnChange, this);
}

void TComboBox::UserSetText(const std::string& text) {
  if (!AcceptsInput() || style_ == TComboBoxStyle::csDropDownList) {
    return;
  }
  text_ = text;
  // Typed text selects nothing even when it equals an entry, unlike SetText, which looks it up.
  itemIndex_ = -1;
  FireGuarded(OnChange, this);
}

// --- buttons ---------------------------------------------------------------------------------

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
}

void TButton::Click() {
  // The result is set before the base class handles the click, so code run by that click already
  // finds it on the form. A button without an owning form skips this step.
  if (modalResult_ != mrNone) {
    if (TForm* form = OwningForm()) {
      form->SetModalResult(modalResult_);
    }
  }
  TWinControl::Click();
}

void TBitBtn::SetKind(TBitBtnKind kind) {
  kind_ = kind;
  switch (kind) {
    case TBitBtnKind::bkOK:
      SetCaption("OK");
      SetGlyph("ok");
      SetModalResult(mrOk);
      SetDefault(true);
      break;
    case TBitBtnKind::bkCancel:
      SetCaption("Cancel");
      SetGlyph("cancel");
      SetModalResult(mrCancel);
      SetCancel(true);
      break;
    // No modal result is set for this kind; Click closes the form itself.
    case TBitBtnKind::bkClose:
      SetCaption("&Close");
      SetGlyph("close");
      SetCancel(true);
      break;
    // Caption, glyph and result stay as they are, including those left by an earlier kind.
    case TBitBtnKind::bkCustom:
      break;
  }
}

void TBitBtn::SetGlyph(const std::string& glyph) {
  glyph_ = glyph;
  Changed(TProperty::kPicture);
}

void TBitBtn::Click() {
  TButton::Click();
  // The platform's Close button closes its form after its own click handler.
  if (kind_ == TBitBtnKind::bkClose) {
    if (TForm* form = OwningForm()) {
      form->Close();
    }
  }
}

void TSpeedButton::SetGlyph(const std::string& glyph) {
  glyph_ = glyph;
  Changed(TProperty::kPicture);
}

TExplorerButton::TExplorerButton(TComponent* owner) : TControl(owner) {
  TFont font;
  font.Name = "Arial";
  font.Size = 8;
  font.Bold = true;
  font.Color = clTeal;
  SetFont(font);
}

void TExplorerButton::SetGlyph(const std::string& glyph) {
  glyph_ = glyph;
  Changed(TProperty::kPicture);
}

void TExplorerButton::DropDown() {
  if (dropDownMenu_ != nullptr && AcceptsInput() && Services().ShellUi != nullptr) {
    Services().ShellUi->PopupMenuBelow(*dropDownMenu_, *this);
  }
}

void TExplorerButton::UserMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TControl::UserMouseDown(button, shift, x, y);
  DropDown();
}

void TExplorerButton::UserClick() {
  // With a menu attached, the press has already called DropDown, so the click that follows is
  // dropped; without one it is an ordinary click.
  if (dropDownMenu_ == nullptr) {
    TControl::UserClick();
  }
}

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
}

void TCheckBox::SetChecked(bool checked) {
  if (checked != checked_) {
    checked_ = checked;
    Changed(TProperty::kChecked);
  }
}

void TCheckBox::UserToggle() {
  if (!AcceptsInput()) {
    return;
  }
  // The view is not notified, as the person's toggle came from it; SetChecked is the path that
  // updates it.
  checked_ = !checked_;
  FireGuarded(OnClick, this);
}

TRadioGroup::TRadioGroup(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TControlItems>(*this)) {
  SetTabStop(true);
  items_->OnCleared = [this] { itemIndex_ = -1; };
}

TRadioGroup::~TRadioGroup() = default;

void TRadioGroup::SetItemIndex(int index) {
  itemIndex_ = (index < 0 || index >= Items().Count()) ? -1 : index;
  Changed(TProperty::kItemIndex);
}

void TRadioGroup::UserSelect(int index) {
  if (!AcceptsInput()) {
    return;
  }
  itemIndex_ = ClampSelection(index, Items().Count());
  FireGuarded(OnClick, this);
}

// --- pages -----------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* owner, TPageControl& pageControl)
    : TWinControl(owner), pageControl_(pageControl) {
  SetParent(&pageControl);
  // Pages are numbered in the order they are constructed, which is the index SetActivePageIndex
  // and Page use.
  pageControl.pages_.push_back(this);
}

void TPageControl::SetActivePageIndex(int index) {
  // An index out of range leaves the current page active. Choosing the active index again still
  // runs the loop, which matters at the start: activePage_ is already 0, yet only this loop hides
  // the other pages.
  if (index >= 0 && index < PageCount()) {
    activePage_ = index;
    for (int i = 0; i < PageCount(); ++i) {
      pages_[i]->SetVisible(i == index);
    }
    Changed(TProperty::kItemIndex);
  }
}

void TPageControl::UserSelectPage(int index) {
  // Choosing the page that is already active does nothing, so OnChange marks a real switch;
  // SetActivePageIndex called by the program does not fire it.
  if (AcceptsInput() && index >= 0 && index < PageCount() && index != activePage_) {
    SetActivePageIndex(index);
    FireGuarded(OnChange, this);
  }
}

}  // namespace lumbrel

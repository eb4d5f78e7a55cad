#pragma once

#include <memory>
#include <string>

#include "platform/Strings.h"
#include "ui/Control.h"

namespace lumbrel {

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner) : TControl(owner) {}
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wrap) {
    wordWrap_ = wrap;
    Changed(TProperty::kOther);
  }
  // The control this label names (its accessible name), or nullptr.
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* control) { focusControl_ = control; }

 private:
  bool wordWrap_ = false;
  TWinControl* focusControl_ = nullptr;
};

// Single- and multi-line edits: text (UTF-8), an input limit (0: none), the selection and the
// clipboard. The limit and the selection count characters.
class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* owner);

  virtual std::string Text() const { return text_; }
  virtual void SetText(const std::string& text);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int length) {
    maxLength_ = length;
    Changed(TProperty::kOther);
  }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    Changed(TProperty::kOther);
  }

  // The text's length in characters.
  int Length() const;
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void SetSelection(int start, int length);
  void SelectAll();
  std::string SelText() const;
  // Puts the selected text on the clipboard; an empty selection copies nothing.
  void CopyToClipboard();

  TNotifyEvent OnChange;
  // A person changed the text (typing, pasting): what the change inserts is cut to the room
  // MaxLength leaves, text already there never is; then OnChange.
  void UserSetText(const std::string& text);
  // A person moved the cursor or the selection; fires nothing.
  void UserSetSelection(int start, int length);

 protected:
  std::string text_;

 private:
  int maxLength_ = 0;
  bool readOnly_ = false;
  int selStart_ = 0;
  int selLength_ = 0;
};

class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
};

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A multi-line edit. Text() is the whole text, line breaks as CR LF; Lines() views it as lines:
// adding a line appends it and a CR LF.
class TMemo : public TCustomEdit {
 public:
  explicit TMemo(TComponent* owner);
  ~TMemo() override;

  TStrings& Lines();
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle style) {
    scrollBars_ = style;
    Changed(TProperty::kOther);
  }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wrap) {
    wordWrap_ = wrap;
    Changed(TProperty::kOther);
  }
  void Clear() { SetText(""); }

 private:
  class MemoLines;
  std::unique_ptr<MemoLines> lines_;
  TScrollStyle scrollBars_ = TScrollStyle::ssNone;
  bool wordWrap_ = true;
};

// The items of a list or combo box: a string list that tells its control's view when it changes
// (once per BeginUpdate/EndUpdate batch).
// It is not a TStringList: it never sorts, whatever is done to string lists it is filled from.
// Instead of strings of its own it can show another list's (see Show).
class TControlItems : public TStrings {
 public:
  explicit TControlItems(TControl& control);
  int Count() const override { return Shown().Count(); }
  std::string Get(int index) const override { return Shown().Get(index); }
  TObject* GetObject(int index) const override { return Shown().GetObject(index); }
  void Put(int index, const std::string& s) override;
  void PutObject(int index, TObject* object) override;
  void Insert(int index, const std::string& s) override;
  void Delete(int index) override;
  // Empties the items; when they showed another list, they hold strings of their own again.
  void Clear() override;
  // Exact, letter case included; while another list is shown, as that list finds s.
  int IndexOf(const std::string& s) const override;

  // Shows list's strings and objects, without copying them, until the next Show or Clear; list
  // must outlive that, and after it changed Show it again. While it is shown, changing an item
  // raises EStringListError. Like Clear, it runs OnCleared and tells the view.
  void Show(const TStrings& list);

  // Run by Clear() and Show(), before the view hears of it: the owning control drops its
  // selection.
  std::function<void()> OnCleared;

 protected:
  void Changed() override;

 private:
  const TStrings& Shown() const { return shown_ != nullptr ? *shown_ : items_; }
  // The items' own strings, for a change; raises while another list is shown.
  TStringList& Own();
  void Notify();
  TStringList items_;
  const TStrings* shown_ = nullptr;
  TControl& control_;
};

// A list of strings with one selected entry (ItemIndex, -1 for none).
class TListBox : public TWinControl {
 public:
  explicit TListBox(TComponent* owner);
  ~TListBox() override;

  TStrings& Items() { return *items_; }
  const TStrings& Items() const { return *items_; }
  // Lists list's strings as the items (see TControlItems::Show); no entry stays selected.
  void ShowItems(const TStrings& list) { items_->Show(list); }
  // The selected entry, -1 for none (also once the entry is gone from Items).
  int ItemIndex() const { return itemIndex_ < items_->Count() ? itemIndex_ : -1; }
  void SetItemIndex(int index);

  // A person selected entry index (mouse or keys): ItemIndex, then OnClick.
  void UserSelect(int index);

 private:
  std::unique_ptr<TControlItems> items_;
  int itemIndex_ = -1;
};

enum class TComboBoxStyle { csDropDown, csDropDownList };

// A drop-down box; with csDropDown its text can also be typed.
class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);
  ~TComboBox() override;

  TStrings& Items() { return *items_; }
  const TStrings& Items() const { return *items_; }
  int ItemIndex() const { return itemIndex_ < items_->Count() ? itemIndex_ : -1; }
  // Selects entry index (-1: none); the text follows the selection.
  void SetItemIndex(int index);
  std::string Text() const { return text_; }
  void SetText(const std::string& text);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style) {
    style_ = style;
    Changed(TProperty::kOther);
  }

  TNotifyEvent OnChange;
  // A person chose entry index from the list: selection, text, then OnChange.
  void UserSelect(int index);
  // A person typed text (csDropDown only): no entry stays selected, then OnChange.
  void UserSetText(const std::string& text);

 private:
  std::unique_ptr<TControlItems> items_;
  int itemIndex_ = -1;
  std::string text_;
  TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
};

// Modal results, as buttons and message boxes give them.
enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrClose = 8,
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  bool Default() const { return default_; }
  void SetDefault(bool isDefault) {
    default_ = isDefault;
    Changed(TProperty::kOther);
  }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool isCancel) { cancel_ = isCancel; }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }
  // A click also sets the form's ModalResult when the button has one.
  void Click() override;

 private:
  bool default_ = false;
  bool cancel_ = false;
  int modalResult_ = mrNone;
};

enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkClose };

// A button with a picture. The kinds give the platform's captions, pictures and results
// (bkClose: caption "&Close", closes the form).
class TBitBtn : public TButton {
 public:
  explicit TBitBtn(TComponent* owner) : TButton(owner) {}
  TBitBtnKind Kind() const { return kind_; }
  void SetKind(TBitBtnKind kind);
  // The name of the picture in the program's resources ("accept", "close", …).
  const std::string& Glyph() const { return glyph_; }
  void SetGlyph(const std::string& glyph);
  void Click() override;

 private:
  TBitBtnKind kind_ = TBitBtnKind::bkCustom;
  std::string glyph_;
};

// A small flat button with a picture and a hint; acts on release.
class TSpeedButton : public TControl {
 public:
  explicit TSpeedButton(TComponent* owner) : TControl(owner) { SetShowHint(true); }
  const std::string& Glyph() const { return glyph_; }
  void SetGlyph(const std::string& glyph);

 private:
  std::string glyph_;
};

// A flat toolbar button: picture above a bold caption, teal while the pointer is not over it.
// With a DropDownMenu, pressing the mouse button opens the menu below the lower left corner.
class TExplorerButton : public TControl {
 public:
  explicit TExplorerButton(TComponent* owner);
  const std::string& Glyph() const { return glyph_; }
  void SetGlyph(const std::string& glyph);
  TPopupMenu* DropDownMenu() const { return dropDownMenu_; }
  void SetDropDownMenu(TPopupMenu* menu) { dropDownMenu_ = menu; }
  // Opens the drop-down menu below the button, when it has one and takes input.
  void DropDown();
  void UserMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void UserClick() override;

 private:
  std::string glyph_;
  TPopupMenu* dropDownMenu_ = nullptr;
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // A person toggled the box (mouse or space bar): Checked flips, then OnClick.
  void UserToggle();

 private:
  bool checked_ = false;
};

class TRadioGroup : public TWinControl {
 public:
  explicit TRadioGroup(TComponent* owner);
  ~TRadioGroup() override;
  TStrings& Items() { return *items_; }
  const TStrings& Items() const { return *items_; }
  int ItemIndex() const { return itemIndex_ < items_->Count() ? itemIndex_ : -1; }
  void SetItemIndex(int index);
  int Columns() const { return columns_; }
  void SetColumns(int columns) {
    columns_ = columns;
    Changed(TProperty::kOther);
  }
  // A person chose item index: ItemIndex, then OnClick.
  void UserSelect(int index);

 private:
  std::unique_ptr<TControlItems> items_;
  int itemIndex_ = -1;
  int columns_ = 1;
};

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner) : TWinControl(owner) {}
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut cut) {
    bevelOuter_ = cut;
    Changed(TProperty::kOther);
  }

 private:
  TBevelCut bevelOuter_ = TBevelCut::bvRaised;
};

class TBevel : public TControl {
 public:
  explicit TBevel(TComponent* owner) : TControl(owner) {}
  TBevelCut Style() const { return style_; }
  void SetStyle(TBevelCut style) {
    style_ = style;
    Changed(TProperty::kOther);
  }

 private:
  TBevelCut style_ = TBevelCut::bvLowered;
};

class TPageControl;

// One page of a tab control; its Caption is the tab's text.
class TTabSheet : public TWinControl {
 public:
  TTabSheet(TComponent* owner, TPageControl& pageControl);
  TPageControl& PageControl() const { return pageControl_; }

 private:
  TPageControl& pageControl_;
};

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* owner) : TWinControl(owner) {}
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Page(int index) const { return pages_.at(index); }
  int ActivePageIndex() const { return activePage_; }
  void SetActivePageIndex(int index);
  TNotifyEvent OnChange;
  // A person chose a tab.
  void UserSelectPage(int index);

 private:
  friend class TTabSheet;
  std::vector<TTabSheet*> pages_;
  int activePage_ = 0;
};

}  // namespace lumbrel

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace lumbrel {

class TForm;
class TWinControl;
class TPopupMenu;

// An RGB colour as 0x00BBGGRR.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = 0xC0C0C0;       // the desktop's face colour
constexpr TColor clWindow = 0xFFFFFE;        // the desktop's field colour
constexpr TColor clWindowText = 0xFF000008;  // the desktop's text colour
constexpr TColor clDefault = 0xFFFFFFFF;

// A font by points (Size) or by pixels (PixelHeight, when not 0).
struct TFont {
  std::string Name = "MS Sans Serif";
  int Size = 8;
  int PixelHeight = 0;
  bool Bold = false;
  TColor Color = clWindowText;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
// Modifier keys held during an event, as bits.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;
constexpr TShiftState ssLeft = 8;
constexpr TShiftState ssRight = 16;

// Virtual-key codes the program tests.
constexpr std::uint16_t VK_RETURN = 13;
constexpr std::uint16_t VK_ESCAPE = 27;
constexpr std::uint16_t VK_SPACE = 32;
constexpr std::uint16_t VK_TAB = 9;
constexpr std::uint16_t VK_SHIFT = 16;
constexpr std::uint16_t VK_CONTROL = 17;
constexpr std::uint16_t VK_MENU = 18;  // Alt
constexpr std::uint16_t VK_UP = 38;
constexpr std::uint16_t VK_DOWN = 40;
constexpr std::uint16_t VK_DELETE = 46;
constexpr std::uint16_t VK_F1 = 112;
constexpr std::uint16_t VK_F5 = 116;
constexpr std::uint16_t VK_F6 = 117;
constexpr std::uint16_t VK_F7 = 118;
constexpr std::uint16_t VK_F8 = 119;
constexpr std::uint16_t VK_F9 = 120;

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
// The text a key press types, in UTF-8 ("a", "\u00e9", "\u674e"); a handler empties it to take it.
using TKeyPressEvent = std::function<void(TObject* Sender, std::string& Text)>;

// What a view must bring up to date after the model changed by code.
enum class TProperty {
  kBounds,
  kVisible,
  kEnabled,
  kCaption,
  kText,
  kFont,
  kColor,
  kHint,
  kItems,
  kItemIndex,
  kChecked,
  kSelection,
  kFocus,
  kPicture,
  kOther,
};

// The widget side of a control (the Qt binding, or nothing in model tests).
class TControlView {
 public:
  virtual ~TControlView() = default;
  virtual void PropertyChanged(TProperty property) = 0;
  // The control is being destroyed: its derived parts are gone already, so the view must not
  // call into it. Called once, after which the control no longer refers to the view.
  virtual void ControlDestroyed() {}
};

// A visible element of a form. Setters are code changes: they update the view and fire no
// event. The User… members are what a person does; they fire the events.
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);
  // The form this control stands on, or nullptr.
  TForm* OwningForm() const;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Visible, and on a parent that is showing.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool show);
  // The keys that act as this control ("Ctrl+N"), shown after its hint; the form handles them.
  const std::string& ShortCutText() const { return shortCut_; }
  void SetShortCutText(const std::string& text);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool tabStop) { tabStop_ = tabStop; }
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order) { tabOrder_ = order; }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;

  // A person clicked the control (ignored while it is disabled or hidden).
  virtual void UserClick();
  virtual void UserDblClick();
  virtual void UserMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void UserMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // Runs the control's click action from code, as if clicked (buttons, labels, menu items).
  virtual void Click();

  TControlView* View() const { return view_; }
  void SetView(TControlView* view) { view_ = view; }

 protected:
  void Changed(TProperty property);
  bool AcceptsInput() const { return enabled_ && Showing(); }

 private:
  TWinControl* parent_ = nullptr;
  TControlView* view_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool showHint_ = false;
  bool tabStop_ = false;
  int tabOrder_ = -1;
  std::string caption_;
  std::string hint_;
  std::string shortCut_;
  TFont font_;
  TColor color_ = clDefault;
};

// A control that can hold other controls and take the keyboard focus.
class TWinControl : public TControl {
 public:
  using TControl::TControl;
  ~TWinControl() override;

  const std::vector<TControl*>& Controls() const { return children_; }

  // Moves the keyboard focus here (code: no event).
  void SetFocus();
  bool Focused() const;

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  // A key went up while this control had the focus: the form sees it first when its
  // KeyPreview is on, then this control's OnKeyUp. A handler that sets the key to 0 takes it:
  // the handlers after it do not see it, and the result is false (the widget must not act on
  // the key either).
  bool UserKeyUp(std::uint16_t key, TShiftState shift);
  bool UserKeyDown(std::uint16_t key, TShiftState shift);
  // A key press that UserKeyDown let through typed text. Only printable text is delivered
  // (control characters such as Escape's or Ctrl+L's are not); the form previews it as it does
  // keys. The result is false when a handler took it by emptying the text.
  bool UserKeyPress(const std::string& text);
  // The focus arrived here through the person (a click or the Tab key).
  void UserFocus();

 private:
  friend class TControl;
  std::vector<TControl*> children_;
};

}  // namespace lumbrel

// The base of every control: one outer GTK widget at a fixed pixel position in its parent, an
// optional hint shown as tooltip, and the enabled state.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

class TApplication;
class TControl;

// Handlers get the control that raised the event.
using TNotifyEvent = std::function<void(TControl& sender)>;

// Something controls can be placed in: the form's client area or a panel.
class TParent {
 public:
  virtual ~TParent() = default;
  virtual TApplication& Application() = 0;
  virtual void PutChild(GtkWidget* child, int left, int top) = 0;
  virtual void MoveChild(GtkWidget* child, int left, int top) = 0;
};

class TControl {
 public:
  // `widget` is the outer widget; `name` becomes its GTK widget name (rc styles and tests use it).
  // The control is placed once it gets its parent.
  TControl(GtkWidget* widget, const char* name);
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  virtual ~TControl();

  // Places the control in `parent`; the order of these calls is the stacking order.
  void SetParent(TParent& parent);

  GtkWidget* Widget() const { return widget_; }
  const char* Name() const;

  void SetBounds(int left, int top, int width, int height);

  // A non-empty hint is shown as the control's tooltip; assistive technology reads it as the
  // control's description.
  void SetHint(const std::string& hint);
  // What assistive technology calls the control. Buttons and labels are called by their caption
  // without it.
  void SetAccessibleName(const std::string& name);
  // The object assistive technology sees for this control.
  AtkObject* Accessible() const { return gtk_widget_get_accessible(AccessibleWidget()); }

  void SetEnabled(bool enabled);
  bool Enabled() const;

  // The control's text: an edit's contents, a button's or label's caption; "" for the others.
  virtual std::string Text() const { return ""; }
  virtual void SetText(const std::string&) {}

 protected:
  // The widget that stands for the control to assistive technology: the outer one, unless the
  // control wraps the widget the user works in.
  virtual GtkWidget* AccessibleWidget() const { return widget_; }
  TApplication& Application() const { return parent_->Application(); }
  // Runs `handler(*this)` through the application's trampoline, if one is set.
  void Fire(const TNotifyEvent& handler);

 private:
  TParent* parent_ = nullptr;
  GtkWidget* widget_;
  int left_ = 0;
  int top_ = 0;
};

// A fixture with the real main window on screen; a terminal a test left running is ended.
#pragma once

#include <gtest/gtest.h>

#include "tests/gtk_test_util.h"
#include "toolkit/application.h"
#include "ui/form_kestrova.h"
#include "ui/texts.h"

class KestrovaWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    application_.SetTitle(kApplicationTitle);
    form_ = application_.CreateForm<TFormKestrova>();
    ShowAndActivate(form_->Window());
  }
  void TearDown() override {
    // The window itself leaves a terminal alone; tests must not.
    if (form_->Process.Running()) form_->Process.Deactivate();
  }

  void Press(TControl& button) { gtk_button_clicked(GTK_BUTTON(button.Widget())); }
  std::string Status() const { return form_->StatusBar.PanelText(0); }

  TApplication application_;
  TFormKestrova* form_ = nullptr;
};

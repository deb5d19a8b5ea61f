// The 2D-to-3D conversion driven as a user drives it: the form started, its views assigned
// through the view buttons, the automatic mode applied.
#pragma once

#include <vector>

#include "curve_support.h"
#include "ostrel/form.h"

class ConversionFormTest : public CurvePluginTest {
 protected:
  static constexpr const char* kForm = "Kv2DTo3D";

  // The automatic switch: a one-entry field, selected for the automatic mode.
  void Automatic(bool on) {
    FillItem(25, "auto");
    Select(25, on ? 1 : 0);
  }
  // Assigns the curves to the view button's slot as a user would: button, pick, apply. The
  // sub-command runs above the conversion form, which stays open with its slots.
  int AssignView(int button, const IdList& curves) {
    if (ostrel::ActiveCommand() != kForm) StartCommand(kForm);
    Callback(button);
    EXPECT_EQ((std::vector<std::string>{kForm, "Kv2DTo3DAddPlan"}), ostrel::ActiveCommands());
    PickIdsInto(1, curves);
    const int result = Apply();
    EndCommand();
    EXPECT_EQ(kForm, ostrel::ActiveCommand()) << "back in the conversion form";
    return result;
  }

  // The views of a drawing by their place in the layout: the view above (layout 0: top) or
  // below (other layouts: front) the main view, the main view and the right view.
  struct Views {
    IdList other, main, right;
  };
  // Starts the form in the layout, assigns the views through their buttons and applies the
  // automatic conversion.
  int ConvertViews(int layout, const Views& v) {
    Var<int32_t>("VgKv2DTo3DLayType") = layout;
    StartCommand(kForm);
    Automatic(true);
    const int otherButton = layout == 0 ? 2 : 4, mainButton = layout == 0 ? 4 : 2, rightButton = layout == 0 ? 5 : 3;
    if (!v.other.empty()) EXPECT_EQ(0, AssignView(otherButton, v.other));
    if (!v.main.empty()) EXPECT_EQ(0, AssignView(mainButton, v.main));
    if (!v.right.empty()) EXPECT_EQ(0, AssignView(rightButton, v.right));
    return Apply();
  }

  static int Styled(int id, unsigned char style) {
    svxLineAt at{};
    cvxEntLineAtGet(id, &at);
    at.style = style;
    cvxEntLineAtSet(&at, 1, &id);
    return id;
  }
  static constexpr unsigned char kHidden = 1, kCentre = 3;
};

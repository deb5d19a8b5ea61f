// Popup menus the host defines and a plug-in shows (cvxPopupShow); an entry the user picks
// starts the plug-in command of its name.
#include <map>
#include <string>
#include <vector>

#include "form/forms.h"
#include "ostrel/form.h"
#include "ostrel/hostctl.h"
#include "session/host_internal.h"

namespace ostrel {

namespace {

// An entry starts its command with its form ("!Name"), or runs a command without a form of
// its own at once while the form that showed the popup stays open ("~Name").
struct PopupEntry {
  std::string name;
  bool runsAtOnce = false;
};

const std::map<std::string, std::vector<PopupEntry>>& PopupTable() {
  static const std::vector<PopupEntry> holeRows = {
      {"KvHoleCAMNC", true}, {"KvHoleCAMTS", true}, {"KvHoleCAMS", true}, {"KvHoleCAMAdd", true}, {"KvHoleCAMDel", true}};
  static const std::map<std::string, std::vector<PopupEntry>> table = {
      {"UiElecBOMPop", {{"KvMoveElecEdit"}, {"KvDelMoveElec"}, {"KvDelAllMoveElec"}}},
      {"UiMoveElecEditPop", {{"KvDelMoveElec"}}},
      {"UiHoleCAMPop", holeRows},
      {"UiHoleCAMPop2", holeRows},
  };
  return table;
}

std::string& Shown() {
  static std::string popup;
  return popup;
}

int Fail(const std::string& text, std::string* err) {
  AppendLog("error", text);
  if (err) *err = text;
  return 1;
}

}  // namespace

std::string ShownPopup() { return Shown(); }

int PickPopupEntry(const std::string& entry, std::string* err) {
  const std::string popup = Shown();
  if (popup.empty()) return Fail("popup: no popup is shown", err);
  const PopupEntry* picked = nullptr;
  for (const auto& e : PopupTable().at(popup))
    if (e.name == entry) picked = &e;
  if (!picked) return Fail("popup: " + popup + " has no entry " + entry, err);
  Shown().clear();
  AppendLog("form", "popup " + popup + " picks " + entry);
  return SendCommand((picked->runsAtOnce ? "~" : "!") + entry, err);
}

}  // namespace ostrel

extern "C" int cvxPopupShow(const char* popup) {
  return ostrel::Guarded("cvxPopupShow", 1, [&] {
    const std::string name = popup ? popup : "";
    if (!ostrel::PopupTable().count(name)) {
      ostrel::AppendLog("error", "cvxPopupShow: no popup " + name);
      return 1;
    }
    ostrel::Shown() = name;
    ostrel::AppendLog("form", "popup " + name);
    return 0;
  });
}

// cvxFormCreate and cvxCmdMacro: host forms created by name and their fields set by events.
#include "commands/HostForms.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ostrel/bridge.h"
#include "ostrel/command.h"
#include "form/forms.h"
#include "ostrel/hostctl.h"
#include "model/Kernel.h"
#include "session/host_internal.h"

namespace ostrel::commands {
namespace {

struct HostForm {
  int mode = 0;
  std::map<int, std::string> fields;  // the value as the event gave it
};

std::map<std::string, HostForm>& Forms() {
  static std::map<std::string, HostForm> forms;
  return forms;
}

// Splits "[verb,"Form",a,b,...]" into its comma-separated words, quotes taken off.
bool ParseMacro(const std::string& macro, std::vector<std::string>* words) {
  size_t b = macro.find('['), e = macro.rfind(']');
  if (b == std::string::npos || e == std::string::npos || e < b) return false;
  std::string word;
  bool quoted = false, wasQuoted = false;
  for (size_t i = b + 1; i < e; ++i) {
    char c = macro[i];
    if (c == '\\' && i + 1 < e && macro[i + 1] == '"') {
      continue;  // written as a C literal: \" stands for a plain quote
    } else if (c == '"') {
      quoted = !quoted;
      wasQuoted = true;
    } else if (c == ',' && !quoted) {
      words->push_back(word);
      word.clear();
      wasQuoted = false;
    } else if (quoted || (c != ' ' && c != '\t')) {
      word += c;
    }
  }
  if (quoted) return false;
  if (!word.empty() || wasQuoted) words->push_back(word);
  return !words->empty();
}

// The event that ends a form: [vxSendEvt,"Form",-1,0,-3].
const char kCloseEvent[] = "-3";

// The line attribute form: field 3 holds the width class of the curves to come, and an event
// of field 52 applies it.
const char kLineForm[] = "UiLineAt";
constexpr int kLineWidthField = 3, kLineApplyField = 52;

void ApplyLineForm() {
  const int width = static_cast<int>(FormValue(kLineForm, kLineWidthField, 1.0));
  model::TheStore().lineWidth = width;
  ostrelLog("form", (std::string(kLineForm) + ": curves from now on have width " + std::to_string(width)).c_str());
}

// A form ends: its registered form function hears the closing event first, then a running
// command of that name ends with every form opened from it.
void CloseForm(const std::string& form) {
  const std::string func = form + "Func";
  const std::vector<std::string> names = ostrel::RegisteredFunctions();
  if (std::find(names.begin(), names.end(), func) != names.end())
    ostrel::CallFunction(func, std::atoi(kCloseEvent));
  auto running = [&] {
    const std::vector<std::string> active = ostrel::ActiveCommands();
    return std::find(active.begin(), active.end(), form) != active.end();
  };
  while (running())
    if (ostrel::EndCommand() != 0) break;
  Forms().erase(form);
  ostrel::NoteFormClosed(form);
}

}  // namespace

double FormValue(const std::string& form, int field, double fallback) {
  auto f = Forms().find(form);
  if (f == Forms().end()) return fallback;
  auto v = f->second.fields.find(field);
  if (v == f->second.fields.end()) return fallback;
  return std::atof(v->second.c_str());
}

bool TakeFormEvent(const std::string& form, int field) {
  auto f = Forms().find(form);
  return f != Forms().end() && f->second.fields.erase(field) > 0;
}

void ResetHostForms() {
  Forms().clear();
  model::TheStore().lineWidth = 0;
}

}  // namespace ostrel::commands

using namespace ostrel::commands;

extern "C" {

int cvxFormCreate(const char* form, int mode) {
  return ostrel::Guarded("cvxFormCreate", 1, [&]() -> int {
    if (!form || !*form) return 1;
    Forms()[form].mode = mode;
    ostrel::NoteFormCreated(form);
    ostrelLog("form", (std::string("create ") + form + " " + std::to_string(mode)).c_str());
    return 0;
  });
}

int cvxCmdMacro(const char* macro, int flag) {
  return ostrel::Guarded("cvxCmdMacro", 1, [&]() -> int {
    std::vector<std::string> w;
    if (!macro || !ParseMacro(macro, &w)) {
      ostrelLog("host", (std::string("cvxCmdMacro: unreadable macro ") + (macro ? macro : "")).c_str());
      return 1;
    }
    ostrelLog("macro", macro);
    if (w[0] == "vxSendEvt" && w.size() == 5 && w[4] == kCloseEvent) {
      CloseForm(w[1]);
      return 0;
    }
    if (w[0] == "vxSendEvt" && w.size() >= 4) {
      // [vxSendEvt,"Form",field,value,kind(,text)]: a text value follows the kind when given.
      int field = std::atoi(w[2].c_str());
      std::string value = w.size() >= 6 ? w[5] : w[3];
      Forms()[w[1]].fields[field] = value;
      if (w[1] == kLineForm && field == kLineApplyField) ApplyLineForm();
      return 0;
    }
    if (w[0] == "vxSendEvtOpt") return 0;  // options of the active input step: nothing to keep
    ostrelLog("host", (std::string("cvxCmdMacro: unknown macro ") + w[0]).c_str());
    return 1;
  });
}

}  // extern "C"

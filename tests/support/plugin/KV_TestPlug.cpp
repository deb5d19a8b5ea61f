// A tiny plug-in for the host's own tests: one command family that reports on the message
// line what the host handed it, a few form variables, and a member that throws.
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"

namespace {

int32_t VgKvTestInt = 0;
double VgKvTestDouble = 0.0;
char VgKvTestText[32] = "";

void Say(const std::string& text) { cvxMsgDisp(text.c_str()); }

int KvTestInit(int idData) {
  Say("Init " + std::to_string(idData));
  return 0;
}

int KvTestInitAft(int idData) {
  cvxItemAdd("KvTest", 4, "first");
  cvxItemAdd("KvTest", 4, "second");
  Say("InitAft " + std::to_string(idData));
  return 0;
}

// Draws a box as its preview (when VgKvTestInt is 42) and asks for a redraw from inside,
// which the host must not follow into an endless loop.
int KvTestEO(int idData) {
  std::string text = "EO " + std::to_string(idData) + (ostrel::InPreview() ? " preview" : " live");
  int box = 0;
  if (VgKvTestInt == 42 && ostrel::MakeBox({0, 0, 0}, {10, 20, 30}, &box) == 0)
    text += " box " + std::to_string(box);
  cvxEchoDraw();
  Say(text);
  return 0;
}

int KvTestRedrawCb(char*, int, int) {
  cvxEchoDraw();
  return 0;
}

int KvTestCb(char* form, int field, int idData) {
  Say(std::string("Cb ") + form + " " + std::to_string(field) + " " + std::to_string(idData) +
      " int " + std::to_string(VgKvTestInt));
  return 0;
}

// Reports the picks of field 2 in the order the record gives them.
int KvTest(int idData) {
  int count = 0;
  int* ids = nullptr;
  std::string text = "apply " + std::to_string(idData) + " ents";
  if (cvxDataGetEnts(idData, 2, &count, &ids) == 0)
    for (int i = 0; i < count; ++i) text += " " + std::to_string(ids[i]);
  cvxMemFree(ids);
  svxPoint p;
  if (cvxDataGetPnt(idData, 2, &p) == 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, " at %g %g %g", p.x, p.y, p.z);
    text += buf;
  }
  Say(text);
  return 7;
}

int KvTestTerm(int idData) {
  Say("Term " + std::to_string(idData));
  return 0;
}

// An InitAft registered as a callback, as some plug-ins do.
int KvTestOtherInitAft(char* form, int field, int value) {
  Say(std::string("OtherInitAft ") + form + " " + std::to_string(field));
  return 0;
}

int KvTestOther(int idData) { return 0; }

int KvTestThrow(int) { throw std::runtime_error("plug-in fault"); }

const char* const kFunctions[] = {"KvTest", "KvTestInit", "KvTestInitAft", "KvTestEO",
                                  "KvTestTerm", "KvTestOther", "KvTestThrow"};

}  // namespace

extern "C" OSTREL_API int KV_TestPlugInit() {
  cvxCmdFunc("KvTest", reinterpret_cast<void*>(KvTest), 0.0);
  cvxCmdFunc("KvTestInit", reinterpret_cast<void*>(KvTestInit), 0.0);
  cvxCmdFunc("KvTestInitAft", reinterpret_cast<void*>(KvTestInitAft), 0.0);
  cvxCmdFunc("KvTestEO", reinterpret_cast<void*>(KvTestEO), 0.0);
  cvxCmdFunc("KvTestTerm", reinterpret_cast<void*>(KvTestTerm), 0.0);
  cvxCmdFunc("KvTestOther", reinterpret_cast<void*>(KvTestOther), 0.0);
  cvxCmdFunc("KvTestThrow", reinterpret_cast<void*>(KvTestThrow), 0.0);
  cvxCmdCallback("KvTestCb", reinterpret_cast<void*>(KvTestCb));
  cvxCmdCallback("KvTestOtherInitAft", reinterpret_cast<void*>(KvTestOtherInitAft));
  cvxCmdCallback("KvTestRedrawCb", reinterpret_cast<void*>(KvTestRedrawCb));
  cvxCmdVariable("VgKvTestInt", &VgKvTestInt);
  VgKvTestInt = 3;
  cvxCmdVariable("VgKvTestDouble", &VgKvTestDouble);
  VgKvTestDouble = 2.5;
  cvxCmdVariable("VgKvTestText", VgKvTestText);
  return 0;
}

extern "C" OSTREL_API int KV_TestPlugExit() {
  for (const char* name : kFunctions) cvxCmdFuncUnload(name);
  cvxCmdFuncUnload("KvTestCb");
  cvxCmdFuncUnload("KvTestOtherInitAft");
  cvxCmdFuncUnload("KvTestRedrawCb");
  cvxCmdVariableUnload("VgKvTestInt");
  cvxCmdVariableUnload("VgKvTestDouble");
  cvxCmdVariableUnload("VgKvTestText");
  return 0;
}

// Leaves one name behind at exit, so the host's clean-up of dangling names can be seen.
extern "C" OSTREL_API int KV_TestLeakyInit() { return KV_TestPlugInit(); }
extern "C" OSTREL_API int KV_TestLeakyExit() {
  for (const char* name : kFunctions)
    if (std::string(name) != "KvTest") cvxCmdFuncUnload(name);
  return 0;
}

// KvCapture, KvExeSnipTool, KvOpen, KvOpenSC and the three manuals.
#include "UtilShell.h"

#include <cstdio>

#include "HostCmd.h"
#include "MessageTable.h"
#include "mfc.h"
#include "ostrel.h"
#include "platform/paths.h"
#include "win32.h"

namespace {

constexpr int kCaptureFailed = 13;

// Opens a help document of the product's Doc folder, or says that it is missing.
int OpenManual(const char* document) {
  char install[256] = {};
  cvxPathInstall(install);
  char path[256];
  std::snprintf(path, sizeof path, "%sVemra\\Doc\\%s", install, document);
  CFileFind find;
  if (find.FindFile(path)) {
    ShellExecuteA(nullptr, "open", path, nullptr, nullptr, SW_SHOW);
  } else {
    int answer = 0;
    cvxMessageBox(5, 0, "Vemra", GetMsg(gMessageTable, 10).c_str(), GetMsg(gMessageTable, 11).c_str(), 0, 0,
                  &answer);
  }
  find.Close();
  return 0;
}

// Opens a folder in the file browser.
void OpenFolder(const char* folder) { ShellExecuteA(nullptr, "open", nullptr, nullptr, folder, SW_SHOW); }

}  // namespace

int KvCaptureCmd(int) {
  char path[256];
  std::snprintf(path, sizeof path, "%s\\%s", "C:\\temp", "capture.bmp");
  HostCmdInput in("CdCgCapture");
  in.Text(1, path);
  in.Number(4, 0.0);
  const int captured = in.Exec();
  // Without the folder nothing is written: the user is told instead of being told it worked.
  HANDLE bitmap =
      captured == 0 ? LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION) : nullptr;
  if (!bitmap) {
    cvxMsgDisp(GetMsg(gMessageTable, kCaptureFailed).c_str());
    return 0;
  }
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    if (!SetClipboardData(CF_BITMAP, bitmap)) DeleteObject(bitmap);
    CloseClipboard();
  } else {
    DeleteObject(bitmap);
  }
  cvxMsgDisp("Capture complete");
  return 0;
}

int KvExeSnipToolCmd(int) {
  WinExec("SnippingTool.exe", SW_SHOW);
  return 0;
}

int KvOpenCmd(int) {
  char install[256] = {};
  cvxPathInstall(install);
  char folder[256];
  std::snprintf(folder, sizeof folder, "%s\\Vemra", install);
  OpenFolder(folder);
  return 0;
}

int KvOpenSCCmd(int) {
  char user[256] = {};
  cvxPathUserFolder(user);
  char folder[256];
  std::snprintf(folder, sizeof folder, "%s\\profiles\\Vemra", user);
  OpenFolder(folder);
  return 0;
}

int KvElecManual(int) { return OpenManual("Electrode_Vemra.chm"); }
int KvBasicManual(int) { return OpenManual("Basic_Vemra.chm"); }
int KvModelingManual(int) { return OpenManual("Modeling_Vemra.chm"); }

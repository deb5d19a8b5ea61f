// The Win32 names the plug-ins call, declared for this system and implemented by
// platform_core on Linux: the registry (two text files), files through the path gateway,
// the shell (recorded in the host log), message boxes (answered from the host's queue), Sleep.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WINAPI
#define CALLBACK

typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;  // 32 bits as on Windows, whatever the width of long here
typedef int32_t LONG;
typedef LONG LSTATUS;
typedef int BOOL;
typedef int INT;
typedef unsigned int UINT;
typedef char CHAR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef DWORD REGSAM;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;

typedef struct HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef struct HWND__* HWND;
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu

// System error codes (GetLastError and the registry's results).
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_MORE_DATA 234L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L
#define ERROR_REGISTRY_CORRUPT 1015L
#define ERROR_KEY_DELETED 1018L

DWORD GetLastError(void);
void SetLastError(DWORD code);

// ---- Registry ----------------------------------------------------------------------------
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE live in HKCU.reg and HKLM.reg (registry export
// format) in the folder OSTREL_REGISTRY_DIR, default $HOME/.ostrel/registry. Every call reads
// the file afresh and every change is written to a temporary file renamed into place, so
// separate copies of this library in one process see each other's writes. Key and value
// names compare without regard to letter case and keep the case they were first written in.
// A store that cannot be parsed is renamed to <file>.damaged-<time> and reported in the host
// log ("registry"); it is then treated as empty, never overwritten.

#define HKEY_CLASSES_ROOT ((HKEY)(uintptr_t)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)
#define HKEY_USERS ((HKEY)(uintptr_t)0x80000003u)

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_ALL_ACCESS 0xF003Fu

#define REG_OPTION_NON_VOLATILE 0u
#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

// A missing key gives ERROR_FILE_NOT_FOUND; *phkResult is set to null on every failure.
LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                      PHKEY phkResult);
// Creates every missing key of the path (or opens it); lpdwDisposition may be null.
LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass,
                        DWORD dwOptions, REGSAM samDesired,
                        const LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                        LPDWORD lpdwDisposition);
// lpcbData in: the buffer's size, out: the value's size (a string counts its terminating
// zero). Null lpData asks for the size only; a buffer too small gives ERROR_MORE_DATA with
// the size needed and leaves the buffer alone. A null or empty name is the key's default value.
LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                         LPBYTE lpData, LPDWORD lpcbData);
LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                       const BYTE* lpData, DWORD cbData);
LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);
// Closing a predefined root key is harmless and succeeds.
LSTATUS RegCloseKey(HKEY hKey);

// ---- Files (paths go through platform::LocalPath: '\' and drive letters are mapped) --------
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_ATTRIBUTE_READONLY 0x01u
#define FILE_ATTRIBUTE_DIRECTORY 0x10u
#define FILE_ATTRIBUTE_ARCHIVE 0x20u
#define FILE_ATTRIBUTE_NORMAL 0x80u

// Fails with ERROR_ALREADY_EXISTS when the folder is there, ERROR_PATH_NOT_FOUND when its
// parent is missing: one level at a time, as on Windows.
BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL RemoveDirectoryA(LPCSTR lpPathName);
// Fails with ERROR_SHARING_VIOLATION while the file is held (platform::HoldFile).
BOOL DeleteFileA(LPCSTR lpFileName);
DWORD GetFileAttributesA(LPCSTR lpFileName);
BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
// Fails with ERROR_ALREADY_EXISTS when the new name is taken.
BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);

// ---- Shell and processes ------------------------------------------------------------------
// Both are recorded in the host log (channel "shell"); they run the desktop's opener or the
// program only when OSTREL_SHELL_RUN=1. Never through a shell command line.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOW 5

// Logs "<verb> <file> <params>" (empty parts left out; with no file the working folder
// stands for it; a null verb is "open"). Returns a value above 32 on success.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                        LPCSTR lpDirectory, INT nShowCmd);
// Logs "exec <command line>". Returns a value above 31 on success.
UINT WinExec(LPCSTR lpCmdLine, UINT uCmdShow);

// ---- Bitmaps and the clipboard ------------------------------------------------------------
// A bitmap is a BMP file read whole; the clipboard is the host's (one for every plug-in).
typedef void* HANDLE;
#define IMAGE_BITMAP 0
#define LR_LOADFROMFILE 0x10
#define LR_CREATEDIBSECTION 0x2000
#define CF_BITMAP 2
// The BMP file at the path (LR_LOADFROMFILE; sizes 0 keep its own); null when the file is
// missing or no BMP. The caller frees it with DeleteObject unless the clipboard took it.
HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);
BOOL DeleteObject(HANDLE object);
BOOL OpenClipboard(HWND owner);
BOOL EmptyClipboard(void);
// Only while open; the clipboard then owns the bitmap. Null when refused.
HANDLE SetClipboardData(UINT format, HANDLE data);
BOOL CloseClipboard(void);

// ---- Folder listings (patterns go through the path gateway) -------------------------------
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#define ERROR_NO_MORE_FILES 18L

typedef struct _FILETIME {
  DWORD dwLowDateTime, dwHighDateTime;
} FILETIME;

typedef struct _WIN32_FIND_DATAA {
  DWORD dwFileAttributes;  // FILE_ATTRIBUTE_DIRECTORY for folders, else FILE_ATTRIBUTE_ARCHIVE
  FILETIME ftCreationTime, ftLastAccessTime, ftLastWriteTime;
  DWORD nFileSizeHigh, nFileSizeLow;
  DWORD dwReserved0, dwReserved1;
  CHAR cFileName[MAX_PATH];  // the entry's name alone
  CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

// The entries of the folder that match the wildcards ('*', '?', without regard to letter case)
// of the pattern's last part: "." and ".." first, as a listing of a folder below a drive's root
// gives them, then the matching names in byte order, so that a listing repeats. Names longer
// than MAX_PATH - 1 bytes are left out. INVALID_HANDLE_VALUE with ERROR_PATH_NOT_FOUND when
// the pattern cannot be mapped, has no last part or names no folder.
HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData);
// The next entry; FALSE with ERROR_NO_MORE_FILES after the last, ERROR_INVALID_HANDLE for a
// handle that FindFirstFileA did not give or that is closed.
BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData);
BOOL FindClose(HANDLE hFindFile);

// ---- Message boxes ------------------------------------------------------------------------
#define MB_OK 0x0u
#define MB_OKCANCEL 0x1u
#define MB_ABORTRETRYIGNORE 0x2u
#define MB_YESNOCANCEL 0x3u
#define MB_YESNO 0x4u
#define MB_RETRYCANCEL 0x5u
#define MB_CANCELTRYCONTINUE 0x6u
#define MB_TYPEMASK 0xFu
#define MB_ICONHAND 0x10u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x20u
#define MB_ICONEXCLAMATION 0x30u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x40u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x000u
#define MB_DEFBUTTON2 0x100u
#define MB_DEFBUTTON3 0x200u
#define MB_APPLMODAL 0x0000u
#define MB_SYSTEMMODAL 0x1000u
#define MB_TASKMODAL 0x2000u
#define MB_SETFOREGROUND 0x10000u
#define MB_TOPMOST 0x40000u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDTRYAGAIN 10
#define IDCONTINUE 11

// Logs "<caption>: <text>" (channel "msgbox"; a null caption is "Error") and returns the next
// queued "msgbox" answer: "IDOK", "IDCANCEL", "IDYES", "IDNO", "IDABORT", "IDRETRY",
// "IDIGNORE", "IDTRYAGAIN", "IDCONTINUE" or a number. Without one (or with one it cannot
// read, which is logged) the box takes its first button: IDOK for MB_OK and MB_OKCANCEL,
// IDYES for MB_YESNO and MB_YESNOCANCEL, IDABORT, IDRETRY and IDCANCEL for the others.
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// ---- Time ---------------------------------------------------------------------------------
// Sleeps dwMilliseconds times OSTREL_TIME_SCALE (a factor; 0 returns at once; default 1).
void Sleep(DWORD dwMilliseconds);

typedef struct _SYSTEMTIME {
  WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;
// The local date and time. OSTREL_TODAY ("YYYY-MM-DD") sets the date for a test or a job; the
// time of day stays the machine's. A malformed value is ignored.
void GetLocalTime(LPSYSTEMTIME lpSystemTime);

#ifdef __cplusplus
}
#endif

// The Excel object model over the workbook engine. An application object lives while a
// wrapper holds it, or, once it is visible and under the user's control, until
// ExcelCloseAll or the end of the process, as a visible Excel stays open for its user.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Book.h"
#include "excel.h"
#include "ostrel/bridge.h"
#include "platform/paths.h"

// Carries out the wrapper calls on workbooks held in memory. A wrapper points to a
// reference-counted dispatch object, which shares an AppState, a BookState or both, so handles to
// one workbook see the same data. A call first casts that pointer with As, or with Open when the
// workbook must still be open, then works on the engine's book; failures go through Fail and come
// back as null, FALSE, zero or an empty value. Objects handed back start with one reference, which
// the receiving wrapper takes over. Lock files follow visibility and saving: a lock belongs to the
// workbook's current path and is dropped before that path changes.
extern char** environ;

namespace {

// Holds the text of the latest failure. A later success does not clear it, so callers look at a
// call's result first and read this only after a failure.
std::string g_lastError;

// The cells one Range.Value2 hands out as an array at most (a few hundred megabytes).
constexpr unsigned long long kMaxArrayCells = 1ull << 22;

void Fail(const std::string& text) {
  g_lastError = text;
  ostrelLog("excel", text.c_str());
}

struct AppState;

void CloseAllAtExit() { ExcelCloseAll(); }

std::string FileName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The lock lies in the same folder as the workbook: "/data/Plan.xlsx" gives "/data/~$Plan.xlsx",
// and a bare "Plan.xlsx" gives "~$Plan.xlsx".
std::string LockPathOf(const std::string& local) {
  size_t slash = local.rfind('/');
  std::string dir = slash == std::string::npos ? "" : local.substr(0, slash + 1);
  return dir + "~$" + FileName(local);
}

bool Exists(const std::string& local) {
  struct stat st;
  return stat(local.c_str(), &st) == 0;
}

// Another Excel (or another process of ours) shows the file.
bool LockedByOther(const std::string& local, const std::string& ownLock) {
  std::string lock = LockPathOf(local);
  // A workbook's own lock does not count, so a shown workbook can still be saved under its own
  // name. An empty ownLock matches nothing, because a lock path contains at least "~$".
  return lock != ownLock && platform::LockHolds(lock);
}

// One open workbook, shared by the application's list and by the dispatch objects made for it. It
// can outlive its place in that list while a sheet or range object still holds it; the closed flag
// then tells Open to refuse work on it.
struct BookState {
  std::weak_ptr<AppState> app;
  xlsx::Book book;
  std::string path;      // local path it was opened from or last saved to
  std::string lockPath;  // the lock file this workbook made, "" when none
  bool closed = false;

  ~BookState() { Unlock(); }

  // Does nothing when this workbook already has a lock, has no path or its file is gone, so it can
  // be called again on a workbook that is already shown.
  void Lock() {
    if (!lockPath.empty() || path.empty() || !Exists(path)) return;
    std::string lock = LockPathOf(path);
    if (!platform::MakeLock(lock)) return;  // someone else shows it already
    // Recorded only after MakeLock succeeded, since Unlock deletes whatever file is named here. A
    // lock made by someone else is therefore left alone.
    lockPath = lock;
    platform::HoldFile(path);
    // The static initialiser runs once per process, so the exit handler is registered with the
    // first lock taken and not again for later ones.
    static bool registered = (std::atexit(CloseAllAtExit), true);
    (void)registered;
  }
  // Undoes Lock and may be called repeatedly, because an empty lockPath ends it at once. It
  // releases the file under the current path, so path must not change while the lock is held.
  void Unlock() {
    if (lockPath.empty()) return;
    unlink(lockPath.c_str());
    platform::ReleaseFile(path);
    lockPath.clear();
  }
};

// The state of one Excel: its flags and its list of open workbooks. A workbook in the list has
// closed false; Forget and the destructor set the flag as they let it go.
struct AppState {
  bool visible = false, userControl = false;
  std::vector<std::shared_ptr<BookState>> books;

  // Sheet, range and shape objects hold a BookState but not the application, so they may still
  // exist here. Marking the books closed makes their later calls fail cleanly through Open instead
  // of working on a workbook whose Excel is gone.
  ~AppState() {
    for (auto& b : books) {
      b->closed = true;
      b->Unlock();
    }
  }
  void Show(BookState& b);
  // The flag and the lock are dealt with before the erase, since removing the list's pointer may
  // destroy the BookState. After that b may dangle unless the caller holds its own shared pointer,
  // as CWorkbook::Close does through its dispatch object.
  void Forget(BookState* b) {
    b->closed = true;
    b->Unlock();
    books.erase(std::remove_if(books.begin(), books.end(), [b](auto& p) { return p.get() == b; }),
                books.end());
  }
};

// Applications that stay open after their wrappers are gone. Never destroyed as a static:
// the locks go in an exit handler that runs while the platform's file table still exists.
std::vector<std::shared_ptr<AppState>>& KeptApps() {
  // Allocated once and left on the heap, so no static destructor can take the list away before the
  // exit handler has used it.
  static auto* kept = new std::vector<std::shared_ptr<AppState>>;
  return *kept;
}



// Keeps an application in the kept list exactly while it is both visible and under user control.
// It has to run after a change to either flag; the search beforehand prevents a second entry for
// the same application.
void Keep(const std::shared_ptr<AppState>& app) {
  auto& kept = KeptApps();
  bool want = app->visible && app->userControl;
  auto it = std::find(kept.begin(), kept.end(), app);
  if (want && it == kept.end()) kept.push_back(app);
  if (!want && it != kept.end()) kept.erase(it);
}

// The desktop's spreadsheet program, started without a shell and not waited for.
void OpenOnDesktop(const std::string& local) {
  // Two processes are used so that nothing is left to reap: the child starts the program and exits
  // at once, and the parent waits just for that child. The program itself is then no longer a
  // child of this process. When fork fails, nothing is opened and no error is recorded.
  pid_t child = fork();
  if (child == 0) {
    // A session of its own detaches the program from the host's terminal and process group.
    setsid();
    // The path is passed as one argument, so spaces and quotes in a file name need no escaping.
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(local.c_str()), nullptr};
    pid_t grandchild;
    int rc = posix_spawnp(&grandchild, "xdg-open", nullptr, nullptr, argv, environ);
    // _exit skips the exit handlers copied by fork. With a plain exit, CloseAllAtExit would run in
    // the child and delete lock files the parent still needs.
    _exit(rc == 0 ? 0 : 127);
  }
  if (child > 0) waitpid(child, nullptr, 0);
}

// A workbook whose file does not exist is neither locked nor opened. The lock is taken before the
// viewer starts; without OSTREL_EXCEL_OPEN=1 the showing is just logged.
void AppState::Show(BookState& b) {
  if (b.path.empty() || !Exists(b.path)) return;
  b.Lock();
  const char* open = std::getenv("OSTREL_EXCEL_OPEN");
  if (open && std::string(open) == "1") {
    OpenOnDesktop(b.path);
  } else {
    ostrelLog("excel", ("show " + b.path).c_str());
  }
}

class AppDisp : public IDispatch {
 public:
  // A new AppDisp brings its own AppState, so two CreateDispatch calls give two separate Excels
  // with separate workbook lists.
  std::shared_ptr<AppState> app = std::make_shared<AppState>();
};
class BooksDisp : public IDispatch {
 public:
  explicit BooksDisp(std::shared_ptr<AppState> a) : app(std::move(a)) {}
  std::shared_ptr<AppState> app;
};
class BookDisp : public IDispatch {
 public:
  BookDisp(std::shared_ptr<AppState> a, std::shared_ptr<BookState> b) : app(std::move(a)), book(std::move(b)) {}
  std::shared_ptr<AppState> app;  // an object keeps its Excel running, as in automation
  std::shared_ptr<BookState> book;
};
class SheetsDisp : public IDispatch {
 public:
  explicit SheetsDisp(std::shared_ptr<BookState> b) : book(std::move(b)) {}
  std::shared_ptr<BookState> book;
};
class SheetDisp : public IDispatch {
 public:
  SheetDisp(std::shared_ptr<BookState> b, xlsx::Sheet* s) : book(std::move(b)), sheet(s) {}
  std::shared_ptr<BookState> book;
  xlsx::Sheet* sheet;  // sheets are never removed, so this stays valid with the book
};
// A fixed rectangle on a sheet. Both corners belong to it and rows and columns count from 1, so
// B2:D5 is r1 2, c1 2, r2 5, c2 4.
class RangeDisp : public IDispatch {
 public:
  RangeDisp(std::shared_ptr<BookState> b, xlsx::Sheet* s, xlsx::Area a) : book(std::move(b)), sheet(s), area(a) {}
  std::shared_ptr<BookState> book;
  xlsx::Sheet* sheet;
  xlsx::Area area;
};
class ShapesDisp : public IDispatch {
 public:
  ShapesDisp(std::shared_ptr<BookState> b, xlsx::Sheet* s) : book(std::move(b)), sheet(s) {}
  std::shared_ptr<BookState> book;
  xlsx::Sheet* sheet;
};
class ShapeDisp : public IDispatch {
 public:
  ShapeDisp(std::shared_ptr<BookState> b, xlsx::PictureRef p) : book(std::move(b)), pic(p) {}
  std::shared_ptr<BookState> book;
  // This object's own copy of the picture's place and size. Getters read it directly; setters
  // change it first and then hand it to MovePicture, which carries it into the workbook.
  xlsx::PictureRef pic;
};

template <typename T>
T* As(LPDISPATCH d, const char* what) {
  // The cast gives null for an empty wrapper as well as for an object of another kind, for example
  // a range attached to a CWorkbook. Both are reported with the same message.
  T* out = dynamic_cast<T*>(d);
  if (!out) Fail(std::string(what) + ": no object behind this wrapper");
  return out;
}

// The object's workbook, unless it was closed meanwhile.
template <typename T>
T* Open(LPDISPATCH d, const char* what) {
  // T needs a book member, so application and workbook-list objects go through As instead. Getters
  // that use As directly, such as names and row numbers, still answer after the workbook was
  // closed.
  T* out = As<T>(d, what);
  if (out && out->book->closed) {
    Fail(std::string(what) + ": the workbook is closed");
    return nullptr;
  }
  return out;
}

// Accepts numeric variants and leaves out untouched when it returns false. Numeric text such as
// "2" is not converted, which lets the Item methods treat a string as a name.
bool Number(const VARIANT& v, double* out) {
  switch (v.vt) {
    case VT_I2: *out = v.iVal; return true;
    case VT_I4: *out = v.lVal; return true;
    case VT_R4: *out = v.fltVal; return true;
    case VT_R8: *out = v.dblVal; return true;
    // VARIANT_TRUE is stored as -1 but comes out as 1, so a true value reads as a positive number.
    case VT_BOOL: *out = v.boolVal ? 1 : 0; return true;
    default: return false;
  }
}

// An empty variant counts as omitted too, not just the vtMissing value.
bool Missing(const VARIANT& v) {
  return v.vt == VT_EMPTY || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND);
}

// An empty result means failure, and the reason has already been recorded, so callers just return.
std::string Local(const VARIANT& v, const char* what) {
  if (v.vt != VT_BSTR || !v.bstrVal || !*v.bstrVal) {
    Fail(std::string(what) + ": no file name given");
    return "";
  }
  std::string local = platform::LocalPath(v.bstrVal);
  if (local.empty()) Fail(std::string(what) + ": the path " + v.bstrVal + " cannot be mapped");
  return local;
}

COleVariant FromCell(const xlsx::CellValue& c) {
  switch (c.kind) {
    case xlsx::CellValue::Text: return COleVariant(c.text);
    case xlsx::CellValue::Number: return COleVariant(c.number);
    case xlsx::CellValue::Bool: return COleVariant(static_cast<short>(c.number != 0), VT_BOOL);
    // The kind of cell error is not passed on: #N/A and #DIV/0! both arrive as the same VT_ERROR
    // code.
    case xlsx::CellValue::Error: return COleVariant(static_cast<long>(DISP_E_TYPEMISMATCH), VT_ERROR);
    default: return COleVariant();
  }
}

COleVariant Points(double v) { return COleVariant(v); }

// Shared by Save, SaveAs and Close. The path and lock change only after the file was written, so a
// failed save leaves the workbook under its old name with its old lock.
bool SaveBook(BookState& b, const std::string& local, const char* what) {
  if (LockedByOther(local, b.lockPath)) {
    Fail(std::string(what) + ": " + local + " is open in Excel and cannot be replaced");
    return false;
  }
  std::string err;
  if (!b.book.Save(local, &err)) {
    Fail(std::string(what) + ": " + local + ": " + err);
    return false;
  }
  if (local != b.path) {
    // Unlock must come before the new path is stored, because it releases the file named by path.
    // The lock for the new name is not taken here; SaveAs does that through Show when Excel is
    // visible.
    b.Unlock();
    b.path = local;
  }
  ostrelLog("excel", ("saved " + local).c_str());
  return true;
}

}  // namespace

// ---- COleDispatchDriver ---------------------------------------------------------------------

COleDispatchDriver::COleDispatchDriver(LPDISPATCH dispatch, BOOL autoRelease)
    : m_lpDispatch(dispatch), m_bAutoRelease(autoRelease) {}

// The copy adds a reference of its own, so it releases automatically even when the wrapper it was
// copied from does not.
COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other)
    : m_lpDispatch(other.m_lpDispatch), m_bAutoRelease(TRUE) {
  if (m_lpDispatch) m_lpDispatch->AddRef();
}

COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other) {
  if (this != &other) {
    // The new reference is taken before the old one is dropped. If both wrappers point to one
    // object and this one holds its sole reference, the count goes 1, 2, 1; the other order would
    // reach 0 and delete the object.
    if (other.m_lpDispatch) other.m_lpDispatch->AddRef();
    ReleaseDispatch();
    m_lpDispatch = other.m_lpDispatch;
    m_bAutoRelease = TRUE;
  }
  return *this;
}

COleDispatchDriver& COleDispatchDriver::operator=(LPDISPATCH dispatch) {
  AttachDispatch(dispatch, TRUE);
  return *this;
}

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR progId) {
  // The object held so far is let go first, so after a failed start the wrapper is empty.
  ReleaseDispatch();
  std::string id = progId ? progId : "";
  std::string lower = id;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower != "excel.application") {
    Fail("no automation server is registered as '" + id + "'");
    return FALSE;
  }
  const char* fail = std::getenv("OSTREL_EXCEL_FAIL");
  if (fail && std::string(fail) == "1") {
    Fail("Excel cannot be started (OSTREL_EXCEL_FAIL=1)");
    return FALSE;
  }
  // The object is created with a count of 1, which becomes this wrapper's reference, so no AddRef
  // follows.
  m_lpDispatch = new AppDisp;
  m_bAutoRelease = TRUE;
  return TRUE;
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease) {
  // The wrapper already owns one reference and the caller hands over another, so the surplus one
  // is released: a count of 2 becomes 1. Going through ReleaseDispatch and storing the pointer
  // again would leave the count right as well, but would briefly empty the wrapper.
  if (dispatch == m_lpDispatch && m_bAutoRelease && autoRelease) {
    // Attaching the held object again hands over one more reference.
    if (dispatch) dispatch->Release();
    return;
  }
  ReleaseDispatch();
  m_lpDispatch = dispatch;
  m_bAutoRelease = autoRelease;
}

// The reference is not released but passes to the caller, who must release it or attach it to
// another wrapper.
LPDISPATCH COleDispatchDriver::DetachDispatch() {
  LPDISPATCH d = m_lpDispatch;
  m_lpDispatch = nullptr;
  return d;
}

void COleDispatchDriver::ReleaseDispatch() {
  // Dropping the last reference deletes the dispatch object and its shared pointers, which can end
  // the application and remove its locks. A wrapper without auto-release just forgets the pointer.
  if (m_lpDispatch && m_bAutoRelease) m_lpDispatch->Release();
  // Clearing the pointer makes a second call harmless, such as the destructor running after an
  // explicit release.
  m_lpDispatch = nullptr;
}

// ---- Application ---------------------------------------------------------------------------

void CApplication::put_Visible(BOOL visible) {
  auto* a = As<AppDisp>(m_lpDispatch, "Application.Visible");
  if (!a) return;
  // Set before the loop, which then shows or unlocks each workbook according to the new value.
  // Hiding removes the locks but leaves the workbooks open.
  a->app->visible = visible != FALSE;
  for (auto& b : a->app->books) {
    if (a->app->visible) {
      a->app->Show(*b);
    } else {
      b->Unlock();
    }
  }
  Keep(a->app);
}

BOOL CApplication::get_Visible() {
  auto* a = As<AppDisp>(m_lpDispatch, "Application.Visible");
  return a && a->app->visible;
}

void CApplication::put_UserControl(BOOL userControl) {
  auto* a = As<AppDisp>(m_lpDispatch, "Application.UserControl");
  if (!a) return;
  a->app->userControl = userControl != FALSE;
  // User control alone keeps nothing alive; the application is retained once it is visible as
  // well, whichever flag is set first.
  Keep(a->app);
}

BOOL CApplication::get_UserControl() {
  auto* a = As<AppDisp>(m_lpDispatch, "Application.UserControl");
  return a && a->app->userControl;
}

LPDISPATCH CApplication::get_Workbooks() {
  auto* a = As<AppDisp>(m_lpDispatch, "Application.Workbooks");
  return a ? new BooksDisp(a->app) : nullptr;
}

void CApplication::Quit() {
  auto* a = As<AppDisp>(m_lpDispatch, "Application.Quit");
  if (!a) return;
  while (!a->app->books.empty()) a->app->Forget(a->app->books.back().get());
  // With visible false, Keep drops the application from the kept list. The AppState itself lives
  // on while this wrapper or another object holds it.
  a->app->visible = false;
  Keep(a->app);
}

// ---- Workbooks -----------------------------------------------------------------------------

LPDISPATCH CWorkbooks::Open(LPCTSTR Filename, const VARIANT&, const VARIANT&, const VARIANT&,
                            const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&,
                            const VARIANT&, const VARIANT&, const VARIANT&, const VARIANT&,
                            const VARIANT&, const VARIANT&, const VARIANT&) {
  auto* w = As<BooksDisp>(m_lpDispatch, "Workbooks.Open");
  if (!w) return nullptr;
  std::string local = Local(COleVariant(Filename ? Filename : ""), "Workbooks.Open");
  if (local.empty()) return nullptr;
  // Mapped paths are compared, so two spellings that LocalPath maps to the same file share one
  // BookState. The caller gets a new dispatch object for it, and unsaved changes stay visible
  // through both.
  for (auto& b : w->app->books)
    if (b->path == local) return new BookDisp(w->app, b);
  if (!Exists(local)) {
    Fail(std::string("Workbooks.Open: ") + Filename + " does not exist");
    return nullptr;
  }
  auto b = std::make_shared<BookState>();
  std::string err;
  // Loading comes before the workbook joins the list, so an unreadable file leaves the application
  // as it was.
  if (!b->book.Load(local, &err)) {
    Fail(std::string("Workbooks.Open: ") + Filename + ": " + err);
    return nullptr;
  }
  b->app = w->app;
  b->path = local;
  w->app->books.push_back(b);
  if (w->app->visible) w->app->Show(*b);
  return new BookDisp(w->app, b);
}

long CWorkbooks::get_Count() {
  auto* w = As<BooksDisp>(m_lpDispatch, "Workbooks.Count");
  return w ? static_cast<long>(w->app->books.size()) : 0;
}

LPDISPATCH CWorkbooks::get_Item(const VARIANT& Index) {
  auto* w = As<BooksDisp>(m_lpDispatch, "Workbooks.Item");
  if (!w) return nullptr;
  double n;
  if (Number(Index, &n)) {
    // Fractions are rounded to the nearest index: 1.6 selects the second workbook, while 0.4
    // becomes 0 and is refused.
    long i = std::lround(n);
    if (i >= 1 && i <= static_cast<long>(w->app->books.size()))
      return new BookDisp(w->app, w->app->books[static_cast<size_t>(i - 1)]);
  } else if (Index.vt == VT_BSTR && Index.bstrVal) {
    // The name must match in letter case and without a folder. When two folders hold a "Plan.xlsx"
    // and both are open, the one opened first is returned.
    for (auto& b : w->app->books)
      if (FileName(b->path) == Index.bstrVal) return new BookDisp(w->app, b);
  }
  Fail("Workbooks.Item: no such workbook");
  return nullptr;
}

// Drops the workbooks unsaved like Quit, but leaves the application's visible and user-control
// flags alone, so a kept Excel stays kept.
void CWorkbooks::Close() {
  auto* w = As<BooksDisp>(m_lpDispatch, "Workbooks.Close");
  if (!w) return;
  while (!w->app->books.empty()) w->app->Forget(w->app->books.back().get());
}

// ---- Workbook ------------------------------------------------------------------------------

LPDISPATCH CWorkbook::get_Sheets() {
  auto* b = Open<BookDisp>(m_lpDispatch, "Workbook.Sheets");
  return b ? new SheetsDisp(b->book) : nullptr;
}

LPDISPATCH CWorkbook::get_Worksheets() { return get_Sheets(); }

std::string CWorkbook::get_Name() {
  auto* b = As<BookDisp>(m_lpDispatch, "Workbook.Name");
  return b ? FileName(b->book->path) : "";
}

std::string CWorkbook::get_FullName() {
  auto* b = As<BookDisp>(m_lpDispatch, "Workbook.FullName");
  return b ? b->book->path : "";
}

BOOL CWorkbook::SaveAs(const VARIANT& Filename, const VARIANT&, const VARIANT&, const VARIANT&,
                       const VARIANT&, const VARIANT&, long, const VARIANT&, const VARIANT&,
                       const VARIANT&, const VARIANT&, const VARIANT&) {
  auto* b = Open<BookDisp>(m_lpDispatch, "Workbook.SaveAs");
  if (!b) return FALSE;
  std::string local = Local(Filename, "Workbook.SaveAs");
  if (local.empty() || !SaveBook(*b->book, local, "Workbook.SaveAs")) return FALSE;
  // SaveBook gave up the old lock if the name changed, so a visible Excel has to show the workbook
  // again to lock the new file.
  if (b->app->visible) b->app->Show(*b->book);
  return TRUE;
}

BOOL CWorkbook::Save() {
  auto* b = Open<BookDisp>(m_lpDispatch, "Workbook.Save");
  return b && SaveBook(*b->book, b->book->path, "Workbook.Save");
}

BOOL CWorkbook::Close(const VARIANT& SaveChanges, const VARIANT& Filename, const VARIANT&) {
  auto* b = Open<BookDisp>(m_lpDispatch, "Workbook.Close");
  if (!b) return FALSE;
  double save = 0;
  bool ok = true;
  // Saving needs an explicit non-zero value. An omitted SaveChanges closes without saving and asks
  // nothing.
  if (!Missing(SaveChanges) && Number(SaveChanges, &save) && save != 0) {
    std::string local = Missing(Filename) ? b->book->path : Local(Filename, "Workbook.Close");
    ok = !local.empty() && SaveBook(*b->book, local, "Workbook.Close");
  }
  // The workbook is dropped even when saving failed, so FALSE from here on does not mean it is
  // still open. The dispatch object keeps the BookState alive for this wrapper, but Open refuses
  // it from now on.
  b->app->Forget(b->book.get());
  return ok;
}

// ---- Sheets --------------------------------------------------------------------------------

long CWorksheets::get_Count() {
  auto* s = Open<SheetsDisp>(m_lpDispatch, "Sheets.Count");
  return s ? s->book->book.SheetCount() : 0;
}

LPDISPATCH CWorksheets::get_Item(const VARIANT& Index) {
  auto* s = Open<SheetsDisp>(m_lpDispatch, "Sheets.Item");
  if (!s) return nullptr;
  xlsx::Book& book = s->book->book;
  double n;
  if (Number(Index, &n)) {
    long i = std::lround(n);
    // Callers count sheets from 1 and the engine from 0, so index 1 asks for SheetAt(0). Indexes
    // outside 1 to SheetCount are refused before the engine is asked.
    if (i >= 1 && i <= book.SheetCount()) return new SheetDisp(s->book, book.SheetAt(static_cast<int>(i - 1)));
    Fail("Sheets.Item: there is no sheet " + std::to_string(i));
    return nullptr;
  }
  if (Index.vt == VT_BSTR && Index.bstrVal) {
    if (xlsx::Sheet* sheet = book.FindSheet(Index.bstrVal)) return new SheetDisp(s->book, sheet);
    Fail(std::string("Sheets.Item: there is no sheet named ") + Index.bstrVal);
    return nullptr;
  }
  Fail("Sheets.Item: the index is neither a number nor a name");
  return nullptr;
}

// ---- Worksheet -----------------------------------------------------------------------------

void CWorksheet::Activate() {
  if (auto* s = Open<SheetDisp>(m_lpDispatch, "Worksheet.Activate")) s->book->book.Activate(s->sheet);
}

BOOL CWorksheet::Copy(const VARIANT& Before, const VARIANT& After) {
  auto* s = Open<SheetDisp>(m_lpDispatch, "Worksheet.Copy");
  if (!s) return FALSE;
  xlsx::Book& book = s->book->book;
  // Before wins when both arguments are given.
  const VARIANT& anchorArg = Missing(Before) ? After : Before;
  if (Missing(anchorArg)) {
    Fail("Worksheet.Copy: a copy into a new workbook is not offered; give Before or After");
    return FALSE;
  }
  auto* anchor = anchorArg.vt == VT_DISPATCH ? dynamic_cast<SheetDisp*>(anchorArg.pdispVal) : nullptr;
  // Comparing the shared BookState is what ties the anchor to this workbook; its sheet pointer
  // would mean nothing in another book.
  if (!anchor || anchor->book != s->book) {
    Fail("Worksheet.Copy: Before or After must be a sheet of the same workbook");
    return FALSE;
  }
  // The position is where the copy will stand, counted from 0. With the anchor at index 2, Before
  // gives 2 and pushes the anchor back, while After gives 3.
  int position = book.IndexOf(anchor->sheet) + (Missing(Before) ? 1 : 0);
  std::string err;
  if (!book.CopySheet(s->sheet, position, &err)) {
    Fail("Worksheet.Copy: " + err);
    return FALSE;
  }
  return TRUE;
}

std::string CWorksheet::get_Name() {
  auto* s = As<SheetDisp>(m_lpDispatch, "Worksheet.Name");
  return s ? s->sheet->name : "";
}

BOOL CWorksheet::put_Name(LPCTSTR name) {
  auto* s = Open<SheetDisp>(m_lpDispatch, "Worksheet.Name");
  if (!s) return FALSE;
  std::string err;
  if (!s->book->book.RenameSheet(s->sheet, name ? name : "", &err)) {
    Fail("Worksheet.Name: " + err);
    return FALSE;
  }
  return TRUE;
}

long CWorksheet::get_Index() {
  auto* s = As<SheetDisp>(m_lpDispatch, "Worksheet.Index");
  return s ? s->book->book.IndexOf(s->sheet) + 1 : 0;
}

LPDISPATCH CWorksheet::get_UsedRange() {
  auto* s = Open<SheetDisp>(m_lpDispatch, "Worksheet.UsedRange");
  return s ? new RangeDisp(s->book, s->sheet, s->book->book.UsedRange(s->sheet)) : nullptr;
}

LPDISPATCH CWorksheet::get_Range(const VARIANT& Cell1, const VARIANT& Cell2) {
  auto* s = Open<SheetDisp>(m_lpDispatch, "Worksheet.Range");
  if (!s) return nullptr;
  xlsx::Area a, b;
  if (Cell1.vt != VT_BSTR || !Cell1.bstrVal || !xlsx::ParseArea(Cell1.bstrVal, &a)) {
    Fail(std::string("Worksheet.Range: '") + (Cell1.vt == VT_BSTR && Cell1.bstrVal ? Cell1.bstrVal : "") +
         "' is no cell address");
    return nullptr;
  }
  if (!Missing(Cell2)) {
    if (Cell2.vt != VT_BSTR || !Cell2.bstrVal || !xlsx::ParseArea(Cell2.bstrVal, &b)) {
      Fail("Worksheet.Range: the second corner is no cell address");
      return nullptr;
    }
    // Takes the box around both areas, so the corners may come in any order: "C5" and "A2" give
    // rows 2 to 5 and columns 1 to 3, which is A2:C5. A corner may itself be an area.
    a = {std::min(a.r1, b.r1), std::min(a.c1, b.c1), std::max(a.r2, b.r2), std::max(a.c2, b.c2)};
  }
  return new RangeDisp(s->book, s->sheet, a);
}

LPDISPATCH CWorksheet::get_Shapes() {
  auto* s = Open<SheetDisp>(m_lpDispatch, "Worksheet.Shapes");
  return s ? new ShapesDisp(s->book, s->sheet) : nullptr;
}

// ---- Range ---------------------------------------------------------------------------------

COleVariant CRange::get_Value2() {
  auto* r = Open<RangeDisp>(m_lpDispatch, "Range.Value2");
  if (!r) return COleVariant();
  const xlsx::Area& a = r->area;
  xlsx::Book& book = r->book->book;
  // A single cell returns a plain value and not a 1 by 1 array, so callers must check for VT_ARRAY
  // before indexing.
  if (a.r1 == a.r2 && a.c1 == a.c2) return FromCell(book.Get(r->sheet, a.r1, a.c1));
  // A sheet with one cell far out makes a used range of billions of cells: refused, as the
  // array would not fit in memory.
  const unsigned long long rows = static_cast<unsigned long long>(a.r2 - a.r1 + 1);
  const unsigned long long cols = static_cast<unsigned long long>(a.c2 - a.c1 + 1);
  // The limit is 4,194,304 cells. Four full columns of 1,048,576 rows are exactly that and pass; a
  // fifth makes 5,242,880 and is refused. The factors are 64-bit, so the product of a whole sheet
  // does not overflow.
  if (rows * cols > kMaxArrayCells) {
    Fail("Range.Value2: " + xlsx::CellName(a.r1, a.c1) + ":" + xlsx::CellName(a.r2, a.c2) + " holds " +
         std::to_string(rows * cols) + " cells, more than one read takes (" + std::to_string(kMaxArrayCells) + ")");
    return COleVariant();
  }
  SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows), 1}, {static_cast<ULONG>(cols), 1}};
  COleVariant out;
  out.vt = VT_ARRAY | VT_VARIANT;
  out.parray = SafeArrayCreate(VT_VARIANT, 2, bounds);
  // Only the cells the sheet holds can have a value.
  const auto& sheetRows = r->sheet->rows;
  // Walks the stored rows and cells in key order from the first one inside the area, so a large
  // but sparse range costs about as much as the cells it holds. Positions without a value keep the
  // element the array was created with.
  for (auto row = sheetRows.lower_bound(a.r1); row != sheetRows.end() && row->first <= a.r2; ++row) {
    const auto& cells = row->second.cells;
    for (auto cell = cells.lower_bound(a.c1); cell != cells.end() && cell->first <= a.c2; ++cell) {
      xlsx::CellValue c = book.Get(r->sheet, row->first, cell->first);
      if (c.kind == xlsx::CellValue::Empty) continue;
      COleVariant v = FromCell(c);
      // Turns sheet positions into array indexes starting at 1: in B2:D5, cell C4 is row 4 - 2 + 1
      // = 3 and column 3 - 2 + 1 = 2.
      LONG idx[2] = {row->first - a.r1 + 1, cell->first - a.c1 + 1};
      SafeArrayPutElement(out.parray, idx, &v);
    }
  }
  return out;
}

void CRange::put_Value2(const VARIANT& value) {
  auto* r = Open<RangeDisp>(m_lpDispatch, "Range.Value2");
  if (!r) return;
  double n = 0;
  // An empty variant takes the text path with an empty string, which clears the cells.
  bool text = value.vt == VT_BSTR || value.vt == VT_EMPTY;
  // Booleans are refused explicitly, since Number would accept them and write 1 or 0. The check
  // comes before the loop, so a refused value changes no cell.
  if (!text && (value.vt == VT_BOOL || !Number(value, &n))) {
    Fail("Range.Value2: only texts and numbers are written");
    return;
  }
  std::string s = value.vt == VT_BSTR && value.bstrVal ? value.bstrVal : "";
  for (int row = r->area.r1; row <= r->area.r2; ++row)
    for (int col = r->area.c1; col <= r->area.c2; ++col) {
      if (text) {
        r->book->book.SetText(r->sheet, row, col, s);
      } else {
        r->book->book.SetNumber(r->sheet, row, col, n);
      }
    }
}

LPDISPATCH CRange::get_MergeArea() {
  auto* r = Open<RangeDisp>(m_lpDispatch, "Range.MergeArea");
  if (!r) return nullptr;
  xlsx::Area m = r->book->book.MergeAreaOf(r->sheet, r->area.r1, r->area.c1);
  // The merge counts only when it also holds the range's last corner. With A1:C2 merged, B1 yields
  // A1:C2, but B1:D1 reaches outside and yields itself.
  bool inside = m.Contains(r->area.r2, r->area.c2);
  return new RangeDisp(r->book, r->sheet, inside ? m : r->area);
}

BOOL CRange::get_MergeCells() {
  auto* r = Open<RangeDisp>(m_lpDispatch, "Range.MergeCells");
  if (!r) return FALSE;
  xlsx::Area m = r->book->book.MergeAreaOf(r->sheet, r->area.r1, r->area.c1);
  // True only when the whole range lies in one merge; a range that is partly merged gives FALSE.
  return r->book->book.IsMerged(r->sheet, m) && m.Contains(r->area.r2, r->area.c2);
}

COleVariant CRange::get_Left() {
  auto* r = Open<RangeDisp>(m_lpDispatch, "Range.Left");
  return r ? Points(r->book->book.LeftOf(r->sheet, r->area.c1)) : COleVariant();
}

COleVariant CRange::get_Top() {
  auto* r = Open<RangeDisp>(m_lpDispatch, "Range.Top");
  return r ? Points(r->book->book.TopOf(r->sheet, r->area.r1)) : COleVariant();
}

COleVariant CRange::get_Width() {
  auto* r = Open<RangeDisp>(m_lpDispatch, "Range.Width");
  if (!r) return COleVariant();
  double w = 0;
  // Adds up the columns one by one with both ends included, so B:D sums columns 2, 3 and 4.
  for (int c = r->area.c1; c <= r->area.c2; ++c) w += r->book->book.ColWidthPt(r->sheet, c);
  return Points(w);
}

COleVariant CRange::get_Height() {
  auto* r = Open<RangeDisp>(m_lpDispatch, "Range.Height");
  if (!r) return COleVariant();
  double h = 0;
  for (int row = r->area.r1; row <= r->area.r2; ++row) h += r->book->book.RowHeightPt(r->sheet, row);
  return Points(h);
}

long CRange::get_Row() {
  auto* r = As<RangeDisp>(m_lpDispatch, "Range.Row");
  return r ? r->area.r1 : 0;
}

long CRange::get_Column() {
  auto* r = As<RangeDisp>(m_lpDispatch, "Range.Column");
  return r ? r->area.c1 : 0;
}

long CRange::get_Count() {
  auto* r = As<RangeDisp>(m_lpDispatch, "Range.Count");
  // The first factor is widened to long before multiplying: a whole sheet has 1,048,576 x 16,384 =
  // 17,179,869,184 cells, too many for an int.
  return r ? static_cast<long>(r->area.r2 - r->area.r1 + 1) * (r->area.c2 - r->area.c1 + 1) : 0;
}

// ---- Shapes --------------------------------------------------------------------------------

LPDISPATCH CShapes::AddPicture(LPCTSTR Filename, long LinkToFile, long SaveWithDocument, float Left,
                               float Top, float Width, float Height) {
  auto* s = Open<ShapesDisp>(m_lpDispatch, "Shapes.AddPicture");
  if (!s) return nullptr;
  // Checked before the file is touched. LinkToFile has no effect: the picture is embedded whatever
  // it says.
  if (!SaveWithDocument) {
    Fail("Shapes.AddPicture: only pictures saved with the workbook are offered");
    return nullptr;
  }
  (void)LinkToFile;
  std::string name = Filename ? Filename : "";
  std::string local = Local(COleVariant(name), "Shapes.AddPicture");
  if (local.empty()) return nullptr;
  std::ifstream in(local, std::ios::binary);
  if (!in) {
    Fail("Shapes.AddPicture: the picture " + name + " does not exist");
    return nullptr;
  }
  std::ostringstream bytes;
  // The whole file is read into memory, and the engine gets its bytes together with the bare file
  // name, without the folder.
  bytes << in.rdbuf();
  xlsx::PictureRef pic;
  std::string err;
  if (!s->book->book.AddPicture(s->sheet, bytes.str(), FileName(local), Left, Top, Width, Height, &pic, &err)) {
    Fail("Shapes.AddPicture: " + name + ": " + err);
    return nullptr;
  }
  return new ShapeDisp(s->book, pic);
}

long CShapes::get_Count() {
  auto* s = Open<ShapesDisp>(m_lpDispatch, "Shapes.Count");
  return s ? s->book->book.PictureCount(s->sheet) : 0;
}

float CShape::get_Left() {
  auto* s = As<ShapeDisp>(m_lpDispatch, "Shape.Left");
  return s ? static_cast<float>(s->pic.left) : 0.f;
}

float CShape::get_Top() {
  auto* s = As<ShapeDisp>(m_lpDispatch, "Shape.Top");
  return s ? static_cast<float>(s->pic.top) : 0.f;
}

void CShape::put_Left(float left) {
  auto* s = Open<ShapeDisp>(m_lpDispatch, "Shape.Left");
  if (!s) return;
  // Negative positions are moved to 0, so -5 puts the picture at the sheet's left edge. Because 0
  // is the first argument of std::max, a NaN becomes 0 too.
  s->pic.left = std::max(0.f, left);
  s->book->book.MovePicture(&s->pic);
}

void CShape::put_Top(float top) {
  auto* s = Open<ShapeDisp>(m_lpDispatch, "Shape.Top");
  if (!s) return;
  s->pic.top = std::max(0.f, top);
  s->book->book.MovePicture(&s->pic);
}

float CShape::get_Width() {
  auto* s = As<ShapeDisp>(m_lpDispatch, "Shape.Width");
  return s ? static_cast<float>(s->pic.width) : 0.f;
}

void CShape::put_Width(float width) {
  auto* s = Open<ShapeDisp>(m_lpDispatch, "Shape.Width");
  if (!s) return;
  // Just the width is changed here; the height stays, so a caller that wants to keep the
  // proportions sets both.
  s->pic.width = std::max(0.f, width);
  s->book->book.MovePicture(&s->pic);
}

float CShape::get_Height() {
  auto* s = As<ShapeDisp>(m_lpDispatch, "Shape.Height");
  return s ? static_cast<float>(s->pic.height) : 0.f;
}

void CShape::put_Height(float height) {
  auto* s = Open<ShapeDisp>(m_lpDispatch, "Shape.Height");
  if (!s) return;
  s->pic.height = std::max(0.f, height);
  s->book->book.MovePicture(&s->pic);
}

// The pointer refers to the live error string and may become invalid at the next failure, so copy
// the text if it is needed longer.
extern "C" const char* ExcelLastError(void) { return g_lastError.c_str(); }

extern "C" void ExcelCloseAll(void) {
  // The list is moved out first, so the applications stay alive in the local copy while their
  // workbooks are closed and the global list is already empty. A second call, such as the one at
  // exit, then finds nothing to do.
  auto kept = std::move(KeptApps());
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  KeptApps().clear();
  for (auto& app : kept) {
    while (!app->books.empty()) app->Forget(app->books.back().get());
    // Wrappers may still hold this application; they now see a hidden Excel without workbooks.
    app->visible = false;
  }
}

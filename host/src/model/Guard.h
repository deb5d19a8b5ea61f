// The boundary of every exported model function: named failure reasons, the one guard that
// turns any failure into the call's error result and a host log line, and host id arrays.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include <Standard_Failure.hxx>

#include "ostrel/bridge.h"
#include "ostrel/session.h"

namespace ostrel::model {

// Why a model call failed. Texts in FaultText, interface integers in FaultResult.
enum class Fault {
  kNone,
  kNoEntity,        // an id names nothing (or not of the class asked)
  kWrongClass,      // the entity is of a class the call does not take
  kBadArgument,     // a null pointer, an empty name, a length <= 0, a degenerate frame
  kNotDone,         // the kernel's builder reported failure
  kInvalidResult,   // the result fails the validity check even after one fix
  kNoSolid,         // the result holds no solid where one is needed
  kLayerExists,
  kNoLayer,
  kNameTooLong,
  kNameTaken,
  kFileOpen,        // a file cannot be read or written
  kFileFormat,      // a file is damaged or of another kind
  kStepRead,
  kStepWrite,
  kIgesRead,
  kIgesWrite,
  kFileSave,        // a save failed; the detail names the cause
  kReadTooLong,     // a reader ran over its time limit
  kFormatNotWritable,  // a file type this host cannot write (X_T)
  kUnknownFileType,    // an extension that names no type read or written here
  kNothingToUndo,
};

const char* FaultText(Fault f);
int FaultResult(Fault f);

// A failure with its reason and a detail for the log.
class ModelError : public std::exception {
 public:
  ModelError(Fault f, std::string detail = {});
  // A failure told in a text of its own, without the fault's text in front.
  static ModelError Told(Fault f, std::string text);
  Fault fault() const { return fault_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  Fault fault_;
  std::string text_;
};

[[noreturn]] void Fail(Fault f, const std::string& detail = {});
[[noreturn]] void FailTold(Fault f, const std::string& text);

// Logs "fn: text" on the host channel.
void LogFailure(const char* fn, const std::string& text);

// Runs body; any failure is logged under fn's name and gives errorResult instead.
template <class R, class F>
R Guard(const char* fn, R errorResult, F&& body) {
  try {
    return body();
  } catch (const ModelError& e) {
    LogFailure(fn, e.what());
  } catch (const Standard_Failure& e) {
    LogFailure(fn, std::string(e.DynamicType()->Name()) + ": " +
                       (e.GetMessageString() ? e.GetMessageString() : ""));
  } catch (const std::exception& e) {
    LogFailure(fn, e.what());
  } catch (...) {
    LogFailure(fn, "unknown failure");
  }
  return errorResult;
}

// Same for functions without a result.
template <class F>
void GuardVoid(const char* fn, F&& body) {
  Guard(fn, 0, [&] {
    body();
    return 0;
  });
}

// Hands ids out as a host id array (cvxMemAlloc) with its count; both outputs may be null.
void HandOut(const std::vector<int>& ids, int* count, int** out);
// Clears the outputs of a HIA call before work starts, so failures leave them empty.
void ClearOut(int* count, int** out);

// Copies text into a fixed buffer of size bytes (cut to size - 1, always terminated).
void CopyText(char* dst, const std::string& src, size_t size);

// A control call of the job runner or a test: 0 on success, else 1 with the reason in err
// (and the host log).
template <class F>
int ControlCall(const char* fn, std::string* err, F&& body) {
  std::string why;
  int rc = Guard(fn, 1, [&] {
    try {
      body();
    } catch (const std::exception& e) {
      why = e.what();
      throw;
    }
    return 0;
  });
  if (rc && err) *err = why.empty() ? std::string(fn) + " failed (see the host log)" : why;
  return rc;
}

}  // namespace ostrel::model

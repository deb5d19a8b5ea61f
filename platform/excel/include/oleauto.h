// OLE automation values as the plug-ins' Excel code uses them: VARIANT, SAFEARRAY, BSTR,
// COleVariant, COleSafeArray and COleDispatchDriver. Strings are UTF-8 (this system's code
// page), so a BSTR here is a char string; it is allocated with SysAllocString.
#pragma once

#include <stdint.h>

#include <string>

#include "win32.h"

typedef uint32_t ULONG;

typedef int32_t HRESULT;
typedef int32_t SCODE;
typedef uint16_t VARTYPE;
typedef int16_t VARIANT_BOOL;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef float FLOAT;
typedef double DOUBLE;
typedef char* BSTR;
typedef const char* LPCTSTR;

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_FAIL ((HRESULT)0x80004005)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008)
#define DISP_E_BADINDEX ((HRESULT)0x8002000B)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_ARRAY = 0x2000,
};

// A reference-counted automation object. The Excel objects derive from it; a wrapper
// (COleDispatchDriver) owns one reference.
class IDispatch {
 public:
  void AddRef() { ++refs_; }
  void Release() {
    if (--refs_ == 0) delete this;
  }

 protected:
  IDispatch() = default;
  virtual ~IDispatch() = default;

 private:
  long refs_ = 1;
};
typedef IDispatch* LPDISPATCH;

struct SAFEARRAY;  // opaque: read with the SafeArray functions below

typedef struct tagVARIANT {
  VARTYPE vt;
  union {
    SHORT iVal;
    LONG lVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
  };
} VARIANT;
typedef VARIANT* LPVARIANT;

typedef struct tagSAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
} SAFEARRAYBOUND;

extern "C" {
BSTR SysAllocString(const char* text);
void SysFreeString(BSTR text);

void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);

// Arrays of VARIANT elements (the only kind Excel hands out here).
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* bounds);
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
UINT SafeArrayGetDim(SAFEARRAY* psa);
// nDim counts from 1.
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
// rgIndices holds one index per dimension, the first dimension first; pv is a VARIANT*
// that receives a copy of the element (the caller clears it).
HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv);
HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv);
}

// A VARIANT that cleans up after itself.
class COleVariant : public tagVARIANT {
 public:
  COleVariant() { VariantInit(this); }
  COleVariant(const VARIANT& src);
  COleVariant(const COleVariant& src);
  COleVariant(COleVariant&& src) noexcept;
  COleVariant(LPCTSTR text);
  COleVariant(const std::string& text);
  // VT_I2 or VT_BOOL.
  COleVariant(short value, VARTYPE vtSrc = VT_I2);
  // VT_I4, VT_ERROR (COleVariant((long)DISP_E_PARAMNOTFOUND, VT_ERROR) is a missing argument)
  // or VT_BOOL.
  COleVariant(long value, VARTYPE vtSrc = VT_I4);
  COleVariant(int value) : COleVariant(static_cast<long>(value)) {}
  COleVariant(float value);
  COleVariant(double value);
  // Holds a reference to the object.
  COleVariant(LPDISPATCH object);
  ~COleVariant() { VariantClear(this); }

  COleVariant& operator=(const VARIANT& src);
  COleVariant& operator=(const COleVariant& src);
  COleVariant& operator=(COleVariant&& src) noexcept;

  void Clear() { VariantClear(this); }
  // Hands the value over to the caller, which clears it; this one becomes empty.
  VARIANT Detach();
  // UTF-8 text of a VT_BSTR, "" for anything else.
  std::string Text() const;
  bool IsMissing() const { return vt == VT_ERROR && scode == DISP_E_PARAMNOTFOUND; }
};

// The value of an omitted optional argument.
extern const COleVariant vtMissing;

// A two-dimensional (or other) array inside a VARIANT, as Range.Value2 returns it.
class COleSafeArray : public tagVARIANT {
 public:
  COleSafeArray() { VariantInit(this); }
  // Takes a copy of the array variant (an empty one when src holds no array).
  explicit COleSafeArray(const VARIANT& src);
  ~COleSafeArray() { VariantClear(this); }
  COleSafeArray(const COleSafeArray&) = delete;
  COleSafeArray& operator=(const COleSafeArray&) = delete;

  // Takes ownership of src's array; src becomes empty.
  void Attach(VARIANT& src);
  DWORD GetDim();
  void GetLBound(DWORD dim, long* lbound);
  void GetUBound(DWORD dim, long* ubound);
  // pv is a VARIANT* receiving a copy.
  void GetElement(long* indices, void* pv);
};

// Owns one reference to an automation object; the Excel wrappers derive from it.
class COleDispatchDriver {
 public:
  COleDispatchDriver() = default;
  // Takes over the reference the caller got (autoRelease) or adds one of its own.
  COleDispatchDriver(LPDISPATCH dispatch, BOOL autoRelease = TRUE);
  COleDispatchDriver(const COleDispatchDriver& other);
  COleDispatchDriver& operator=(const COleDispatchDriver& other);
  COleDispatchDriver& operator=(LPDISPATCH dispatch);
  virtual ~COleDispatchDriver() { ReleaseDispatch(); }

  // Starts an automation server by its program id; only "Excel.Application" is known here.
  // False when it cannot be started (OSTREL_EXCEL_FAIL=1 makes Excel fail to start).
  BOOL CreateDispatch(LPCTSTR progId);
  void AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease = TRUE);
  LPDISPATCH DetachDispatch();
  void ReleaseDispatch();
  operator LPDISPATCH() const { return m_lpDispatch; }

  LPDISPATCH m_lpDispatch = nullptr;
  BOOL m_bAutoRelease = TRUE;
};

// VARIANT, BSTR and SAFEARRAY of this system: UTF-8 strings, arrays of VARIANT.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "oleauto.h"

// The elements of all dimensions lie in one flat vector whose length is the product of the
// cElements in bounds; Offset relies on that to stay inside data. The array owns its elements, so
// each must be cleared before it is deleted.
struct SAFEARRAY {
  VARTYPE vt = VT_VARIANT;
  std::vector<SAFEARRAYBOUND> bounds;
  std::vector<VARIANT> data;

  // Row-major position of an element, or -1 outside the bounds.
  long Offset(const LONG* idx) const {
    // The last index varies fastest. With lower bounds 1 and sizes 3 and 4, the indices (2, 3)
    // give 1 after the first round, then 1 * 4 + 2 = 6. idx must hold one index for each
    // dimension.
    long at = 0;
    for (size_t d = 0; d < bounds.size(); ++d) {
      long i = idx[d] - bounds[d].lLbound;
      if (i < 0 || i >= static_cast<long>(bounds[d].cElements)) return -1;
      at = at * static_cast<long>(bounds[d].cElements) + i;
    }
    return at;
  }
};

extern "C" {

BSTR SysAllocString(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text);
  BSTR out = static_cast<BSTR>(std::malloc(n + 1));
  if (out) std::memcpy(out, text, n + 1);
  return out;
}

void SysFreeString(BSTR text) { std::free(text); }

// Overwrites without freeing, so it is for new storage or a value whose ownership has moved
// elsewhere; VariantClear is for a value still owned.
void VariantInit(VARIANT* v) {
  std::memset(static_cast<void*>(v), 0, sizeof(VARIANT));
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  if (v->vt == VT_BSTR) {
    SysFreeString(v->bstrVal);
  } else if (v->vt == VT_DISPATCH) {
    if (v->pdispVal) v->pdispVal->Release();
  } else if (v->vt & VT_ARRAY) {
    SafeArrayDestroy(v->parray);
  }
  VariantInit(v);
  return S_OK;
}

// A deep copy: VariantCopy calls back here for an element that is itself an array. Elements are
// initialised first because VariantCopy clears its destination.
static SAFEARRAY* CopyArray(const SAFEARRAY* src) {
  if (!src) return nullptr;
  auto* out = new SAFEARRAY;
  out->vt = src->vt;
  out->bounds = src->bounds;
  out->data.resize(src->data.size());
  for (size_t i = 0; i < src->data.size(); ++i) {
    VariantInit(&out->data[i]);
    VariantCopy(&out->data[i], &src->data[i]);
  }
  return out;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_INVALIDARG;
  // Clearing dest would otherwise free the very value that is to be copied.
  if (dest == src) return S_OK;
  VariantClear(dest);
  *dest = *src;
  // The plain assignment has copied only pointers. Strings and arrays are now duplicated so that
  // each side frees its own, while an object is shared and gains a reference.
  if (src->vt == VT_BSTR) {
    dest->bstrVal = SysAllocString(src->bstrVal);
  } else if (src->vt == VT_DISPATCH) {
    if (dest->pdispVal) dest->pdispVal->AddRef();
  } else if (src->vt & VT_ARRAY) {
    dest->parray = CopyArray(src->parray);
  }
  return S_OK;
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* bounds) {
  if (vt != VT_VARIANT || cDims == 0 || !bounds) return nullptr;
  // The product is checked because a wrapped count would make data shorter than the bounds say,
  // and Offset would accept positions past its end.
  size_t count = 1;
  for (UINT d = 0; d < cDims; ++d)
    if (__builtin_mul_overflow(count, size_t(bounds[d].cElements), &count)) return nullptr;
  auto* psa = new SAFEARRAY;
  psa->bounds.assign(bounds, bounds + cDims);
  try {
    psa->data.resize(count);
  } catch (const std::exception&) {  // more than memory holds: no array, as on Windows
    delete psa;
    return nullptr;
  }
  for (VARIANT& v : psa->data) VariantInit(&v);
  return psa;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  for (VARIANT& v : psa->data) VariantClear(&v);
  delete psa;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? static_cast<UINT>(psa->bounds.size()) : 0; }

// Dimensions count from 1 and the bound is inclusive: lower bound 1 with 5 elements gives 5, and
// lower bound 0 with no elements gives -1.
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->bounds.size()) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = psa->bounds[nDim - 1];
  *plUbound = b.lLbound + static_cast<LONG>(b.cElements) - 1;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->bounds.size()) return DISP_E_BADINDEX;
  *plLbound = psa->bounds[nDim - 1].lLbound;
  return S_OK;
}

// pv must point to a VARIANT that owns nothing, since it is initialised without being cleared. It
// receives its own copy, which the caller has to clear; a bad index leaves it untouched.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices || !pv) return E_INVALIDARG;
  long at = psa->Offset(rgIndices);
  if (at < 0) return DISP_E_BADINDEX;
  auto* out = static_cast<VARIANT*>(pv);
  VariantInit(out);
  return VariantCopy(out, &psa->data[static_cast<size_t>(at)]);
}

// The old element is released and the array stores its own copy, so the caller still owns the
// value at pv.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices || !pv) return E_INVALIDARG;
  long at = psa->Offset(rgIndices);
  if (at < 0) return DISP_E_BADINDEX;
  return VariantCopy(&psa->data[static_cast<size_t>(at)], static_cast<VARIANT*>(pv));
}

}  // extern "C"

COleVariant::COleVariant(const VARIANT& src) {
  VariantInit(this);
  VariantCopy(this, &src);
}
COleVariant::COleVariant(const COleVariant& src) : COleVariant(static_cast<const VARIANT&>(src)) {}
// Takes over the pointers, then empties src with VariantInit; VariantClear would free what was
// just taken.
COleVariant::COleVariant(COleVariant&& src) noexcept {
  *static_cast<VARIANT*>(this) = src;
  VariantInit(&src);
}
COleVariant::COleVariant(LPCTSTR text) {
  VariantInit(this);
  vt = VT_BSTR;
  bstrVal = SysAllocString(text ? text : "");
}
COleVariant::COleVariant(const std::string& text) : COleVariant(text.c_str()) {}
COleVariant::COleVariant(short value, VARTYPE vtSrc) {
  VariantInit(this);
  if (vtSrc == VT_BOOL) {
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  } else {
    vt = VT_I2;
    iVal = value;
  }
}
COleVariant::COleVariant(long value, VARTYPE vtSrc) {
  VariantInit(this);
  if (vtSrc == VT_ERROR) {
    vt = VT_ERROR;
    scode = static_cast<SCODE>(value);
  } else if (vtSrc == VT_BOOL) {
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  } else {
    vt = VT_I4;
    lVal = static_cast<LONG>(value);
  }
}
COleVariant::COleVariant(float value) {
  VariantInit(this);
  vt = VT_R4;
  fltVal = value;
}
COleVariant::COleVariant(double value) {
  VariantInit(this);
  vt = VT_R8;
  dblVal = value;
}
COleVariant::COleVariant(LPDISPATCH object) {
  VariantInit(this);
  vt = VT_DISPATCH;
  pdispVal = object;
  if (object) object->AddRef();
}
COleVariant& COleVariant::operator=(const VARIANT& src) {
  if (&src != this) {
    // The copy is complete before the old value is cleared, so src may even be an element of an
    // array this object holds.
    COleVariant copy(src);
    *this = std::move(copy);
  }
  return *this;
}
COleVariant& COleVariant::operator=(const COleVariant& src) { return *this = static_cast<const VARIANT&>(src); }
COleVariant& COleVariant::operator=(COleVariant&& src) noexcept {
  if (&src != this) {
    VariantClear(this);
    *static_cast<VARIANT*>(this) = src;
    VariantInit(&src);
  }
  return *this;
}
VARIANT COleVariant::Detach() {
  VARIANT out = *this;
  VariantInit(this);
  return out;
}
std::string COleVariant::Text() const { return vt == VT_BSTR && bstrVal ? bstrVal : ""; }

// An error value with DISP_E_PARAMNOTFOUND is how Automation marks an optional argument as left
// out.
const COleVariant vtMissing(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR);

COleSafeArray::COleSafeArray(const VARIANT& src) {
  VariantInit(this);
  if (src.vt & VT_ARRAY) VariantCopy(this, &src);
}
// Moves the array here without copying and leaves src empty. If src holds no array, it stays
// unchanged and this object ends up empty.
void COleSafeArray::Attach(VARIANT& src) {
  VariantClear(this);
  if (src.vt & VT_ARRAY) {
    *static_cast<VARIANT*>(this) = src;
    VariantInit(&src);
  }
}
DWORD COleSafeArray::GetDim() { return (vt & VT_ARRAY) ? SafeArrayGetDim(parray) : 0; }
void COleSafeArray::GetLBound(DWORD dim, long* lbound) {
  LONG v = 0;
  SafeArrayGetLBound((vt & VT_ARRAY) ? parray : nullptr, dim, &v);
  *lbound = v;
}
// Without an array or with a bad dimension this gives -1 while GetLBound gives 0, so a loop from
// lower to upper bound runs zero times.
void COleSafeArray::GetUBound(DWORD dim, long* ubound) {
  LONG v = -1;
  if (FAILED(SafeArrayGetUBound((vt & VT_ARRAY) ? parray : nullptr, dim, &v))) v = -1;
  *ubound = v;
}
void COleSafeArray::GetElement(long* indices, void* pv) {
  LONG idx[8];
  DWORD n = GetDim();
  for (DWORD i = 0; i < n && i < 8; ++i) idx[i] = static_cast<LONG>(indices[i]);
  // A failed read still leaves an empty VARIANT at pv, so the caller can examine or clear it.
  if (FAILED(SafeArrayGetElement((vt & VT_ARRAY) ? parray : nullptr, idx, pv)) && pv)
    VariantInit(static_cast<VARIANT*>(pv));
}

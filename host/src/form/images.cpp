// Pictures shown in form fields.
#include <cstring>
#include <fstream>

#include "form/forms.h"
#include "ostrel/form.h"
#include "ostrel/hostctl.h"
#include "platform/paths.h"
#include "session/host_internal.h"

namespace ostrel {

namespace {

// A BMP or PNG file, told by its first bytes.
bool IsPicture(const std::string& local) {
  // A missing or unreadable file needs no test of its own: the read then yields no bytes and the
  // count check below refuses it.
  std::ifstream in(local, std::ios::binary);
  char head[8] = {};
  in.read(head, sizeof head);
  if (in.gcount() < 2) return false;
  if (head[0] == 'B' && head[1] == 'M') return true;
  static const char kPng[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  // The PNG signature counts only when all eight bytes were read; a BMP needs just its first two.
  return in.gcount() == 8 && std::memcmp(head, kPng, 8) == 0;
}

}  // namespace

// Looks up without creating, so asking about an unused form or field gives "" and leaves no trace
// in the state.
std::string FormImage(const std::string& form, int field) {
  const Form* f = FindForm(form);
  if (!f) return {};
  auto it = f->fields.find(field);
  return it == f->fields.end() ? std::string() : it->second.image;
}

}  // namespace ostrel

extern "C" int cvxFieldImageSet(const char* form, int field, const char* path) {
  using namespace ostrel;
  if (!form || !*form || field < 1) {
    AppendLog("error", "cvxFieldImageSet: no form name or field " + std::to_string(field));
    return 1;
  }
  FormField& f = FieldOf(form, field);
  const std::string given = path ? path : "";
  const std::string local = platform::LocalPath(given);
  if (local.empty() || !IsPicture(local)) {
    // A refused path also removes the picture set before, so the field never keeps showing an
    // outdated one.
    f.image.clear();
    AppendLog("error", "cvxFieldImageSet: no picture at \"" + given + "\" for field " +
                           std::to_string(field) + " of " + form);
    return 1;
  }
  // The path is kept as the caller gave it, since FormImage hands it back; the local form serves
  // only the check.
  f.image = given;
  AppendLog("image", std::string(form) + " " + std::to_string(field) + " " + given);
  return 0;
}

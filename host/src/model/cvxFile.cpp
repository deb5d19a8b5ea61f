// The active file's name and folder.
#include "model/Guard.h"
#include "model/Session.h"
#include "ostrel/part.h"

using namespace ostrel::model;

extern "C" {

int cvxFileInqActive(char* name) {
  return Guard("cvxFileInqActive", 1, [&] {
    if (!name) Fail(Fault::kBadArgument, "name buffer");
    const PartSession& p = ThePart();
    std::string n = p.path.empty() ? p.partName + ".o7" : p.path.substr(p.path.find_last_of('/') + 1);
    CopyText(name, n, 256);
    return 0;
  });
}

int cvxFileDirectory(char* folder) {
  return Guard("cvxFileDirectory", 1, [&] {
    if (!folder) Fail(Fault::kBadArgument, "folder buffer");
    const std::string& path = ThePart().path;
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
    if (slash == 0) dir = "/";
    CopyText(folder, dir, 256);
    return 0;
  });
}

}  // extern "C"

// Control of the host command table by the job runner and the tests (never by plug-ins).
#pragma once

#include <string>
#include <vector>

#include "ostrel/types.h"

namespace ostrel {

// Every host command name the host runs (cvxDataInit knows exactly these).
OSTREL_API std::vector<std::string> HostCommandNames();

// Stands a function in for a host command for the rest of the session: cvxCmdExec then calls
// fn with the input set's id (read it with cvxDataGet...) and returns its result; a non-zero
// result takes back what fn changed in the part. A null fn puts the host's own handler back.
using HostCommandStandIn = int (*)(int idData);
OSTREL_API void SetHostCommandStandIn(const std::string& name, HostCommandStandIn fn);

// The text a label, dimension or balloon shows (codes resolved); empty for other entities.
OSTREL_API std::string AnnotationText(int id);
// The point a label, dimension or balloon points at and the point its text stands at; false
// for other entities.
OSTREL_API bool AnnotationPoints(int id, svxPoint* anchor, svxPoint* textPoint);

}  // namespace ostrel

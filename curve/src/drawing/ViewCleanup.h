// One drawing view's curves turned into the curves of its outer profile, on copies.
#pragma once

#include "IdFrame.h"

// The outer profile of the view as new curves (copies, pieces of copies or joined curves);
// the view's own curves stay as they are and everything else made on the way is erased. join:
// curves of the profile that continue each other become one; styleFilter: only curves of line
// style 0 take part.
IdList CleanViewCrvs(IdList curves, bool join, bool styleFilter, double tol);

// The common ChainCurvesByEnds, in a file of its own: a plug-in that carries its own version
// links that one instead, and hands it to the chain functions (SetChainCurvesFunc).
#include "ChainCommon.h"
#include "CurveChain.h"

bool ChainCurvesByEnds(IdList ids, std::vector<int>& used, IdList& chain, double tol) {
  return ChainByCommonRule(ids, used, chain, tol);
}

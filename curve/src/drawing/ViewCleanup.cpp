/*
 * Reduces a view's curves to its outer profile, working on copies. Duplicates are dropped first
 * and the rest is copied and split at intersections. The pieces then lose their duplicates and
 * dangling curves before the outermost loop is sought and, on request, joined. The operation count
 * taken before the copying lets the new pieces be listed, and those the result does not use are
 * erased at the end.
 */
#include "ViewCleanup.h"

#include <cstdio>

#include "CopyKeepColor.h"
#include "CurveHelpers.h"
#include "CurveNetwork.h"
#include "DanglingCrvs.h"
#include "JoinCrvs.h"
#include "OutermostLoop.h"
#include "SplitIsects.h"
#include "ostrel.h"

namespace {

void ShowCount(const char* format, double value, bool isInt) {
  char text[256];
  if (isInt)
    std::snprintf(text, sizeof text, format, static_cast<int>(value));
  else
    std::snprintf(text, sizeof text, format, value);
  cvxMsgDisp(text);
}

bool IsProfileStyle(int id) {
  svxLineAt at{};
  cvxEntLineAtGet(id, &at);
  return at.style == 0;
}

}  // namespace

IdList CleanViewCrvs(IdList curves, bool join, bool styleFilter, double tol) {
  ShowCount("tol : %g", tol, false);
  IdList work;
  for (int id : curves)
    if (!styleFilter || IsProfileStyle(id)) work.push_back(id);
  const IdList filtered = work;

  cvxMsgDisp("중복 커브 제거");
  IdList kept, dups;
  MarkOverlapCrvs(work, kept, dups, tol);
  if (!dups.empty()) {
    work.clear();
    SubtractIds(filtered, dups, work);
  }

  cvxMsgDisp("중복 커브 제거");
  cvxMsgDisp("중복된 커브들 제외한 커브 복사");
  const int start = cvxOpCount();
  HostIdArray workArray = nullptr;
  IdsToHostArray(work, &workArray);
  svxMatrix identity;
  cvxMatInit(&identity);
  int copyCount = 0;
  HostIdArray copies = nullptr;
  CopyCrvsKeepColor(static_cast<int>(work.size()), workArray, &identity, &copyCount, &copies, true);
  ShowCount("복사한 커브 : %d", copyCount, true);

  SplitCrvsAtIsects(copyCount, copies);

  int pieceCount = 0;
  HostIdArray pieceArray = nullptr;
  cvxEntNewList(start, -1, &pieceCount, &pieceArray);
  // A null array gives an empty range here, whatever the count says.
  const IdList pieces(pieceArray, pieceArray + (pieceArray ? pieceCount : 0));

  IdList clean = pieces;
  // Splitting can leave coinciding pieces where two curves shared only part of their length, so
  // duplicates are looked for again.
  MarkOverlapCrvs(pieces, kept, dups, tol);
  if (!dups.empty()) {
    clean.clear();
    SubtractIds(pieces, dups, clean);
  }
  ShowCount("중복 제거 : %d", static_cast<double>(clean.size()), true);

  RemoveDanglingCrvs(clean, tol);
  ShowCount("제외될 커브 정리 : %d", static_cast<double>(clean.size()), true);

  const IdList outer = FindOutermostLoop(clean, tol);
  ShowCount("최외곽 커브 : %d", static_cast<double>(outer.size()), true);

  IdList result = outer;
  if (join) JoinCollinearCrvs(outer, tol, &result);
  ShowCount("정리한 커브 : %d", static_cast<double>(result.size()), true);

  IdList leftovers;
  // The steps above may already have removed a piece, so its existence is tested before its id is
  // put up for erasing.
  for (int id : pieces)
    if (cvxEntExists(id, cvxEntClassNum(id)) && !IsInIntVector(result, id)) leftovers.push_back(id);
  EraseEntVec(leftovers);

  cvxMemFree(workArray);
  cvxMemFree(copies);
  cvxMemFree(pieceArray);
  return result;
}

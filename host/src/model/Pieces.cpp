/*
 * Splits a boolean's result into pieces and stores them in place of the shapes it was made from.
 * PlaceResult drives the rest: it takes the pieces apart, then either joins them again for a union
 * or picks, by face history, the one that inherits the base's id. The store is changed only once
 * the result is known to hold a piece.
 */
#include "model/Pieces.h"

#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Compound.hxx>

#include "model/Guard.h"

namespace ostrel::model {

std::vector<TopoDS_Shape> Pieces(const TopoDS_Shape& r) {
  std::vector<TopoDS_Shape> out;
  for (TopExp_Explorer ex(r, TopAbs_SOLID); ex.More(); ex.Next()) out.push_back(ex.Current());
  if (out.empty()) {
    // A result with both gives its solids alone; one of loose faces or edges gives an empty list,
    // on which PlaceResult fails.
    for (TopExp_Explorer ex(r, TopAbs_SHELL, TopAbs_SOLID); ex.More(); ex.Next()) out.push_back(ex.Current());
  }
  return out;
}

TopoDS_Shape OneBody(const std::vector<TopoDS_Shape>& pieces) {
  if (pieces.size() == 1) return pieces[0];
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (const auto& p : pieces) b.Add(c, p);
  return c;
}

size_t Successor(const std::vector<TopoDS_Shape>& pieces, const Topology& base,
                 const Handle(BRepTools_History)& hist) {
  if (pieces.size() < 2) return 0;
  TopTools_IndexedMapOfShape descended;
  for (int i = 1; i <= base.faces.Extent(); ++i) {
    const TopoDS_Shape& f = base.faces(i);
    if (hist.IsNull() || hist->Modified(f).IsEmpty()) {
      // A face not listed as modified stands for itself unless it was removed; without a history
      // every base face does.
      if (hist.IsNull() || !hist->IsRemoved(f)) descended.Add(f);
      continue;
    }
    for (TopTools_ListIteratorOfListOfShape it(hist->Modified(f)); it.More(); it.Next()) descended.Add(it.Value());
  }
  size_t best = 0;
  int bestCount = -1;
  for (size_t k = 0; k < pieces.size(); ++k) {
    int n = 0;
    // The map ignores orientation, so a face reversed in the piece still counts.
    for (TopExp_Explorer ex(pieces[k], TopAbs_FACE); ex.More(); ex.Next())
      if (descended.Contains(ex.Current())) ++n;
    // Strictly more: with counts 4, 6, 6 the second piece wins and the third does not displace it.
    if (n > bestCount) {
      best = k;
      bestCount = n;
    }
  }
  return best;
}

std::vector<Id> PlaceResult(const std::vector<Id>& inputs, const Entity& base, const TopoDS_Shape& result,
                            const Handle(BRepTools_History)& hist, bool unite) {
  Store& s = TheStore();
  std::vector<TopoDS_Shape> pieces = Pieces(result);
  if (pieces.empty()) Fail(Fault::kNoSolid, "the boolean left nothing");
  if (unite) return {s.Replace(inputs, OneBody(pieces), hist)};
  const size_t main = Successor(pieces, *base.topo, hist);
  std::vector<Id> out{s.Replace(inputs, pieces[main], hist)};
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i == main) continue;
    Id nid = s.AddShape(pieces[i]);
    s.Update(nid, [&](Entity& e) {
      e.layer = base.layer;
      e.items = base.items;
      e.color = base.color;
    });
    out.push_back(nid);
  }
  return out;
}

}  // namespace ostrel::model

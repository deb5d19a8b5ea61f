// Stored views of electrodes and jigs (SaveElecViews, SaveJigViews, KvElecView, KvJigView) and
// the outlines of their reference boxes (KvJigViewBox).
#include "sheets/ElecViews.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "BoxBoolean.h"
#include "ElecGlobals.h"
#include "ElecSettings.h"
#include "HostCmd.h"
#include "VisHistory.h"
#include "design/ElecDirFrame.h"
#include "design/ElecRecognize.h"
#include "ostrel.h"
#include "sheets/WorkbookFill.h"

namespace {

// Stores named isometric views of electrodes and draws the outlines of their reference boxes.
// SaveElecViews and SaveJigViews work from given records and isolate entities by blanking the
// rest; KvElecView and KvJigView work through the layers of the part and switch these on and off.
// All four note the view beforehand and set it back afterwards, because isolating and zooming
// change what the user sees. Isolation comes before the zoom, and the zoom before the storing.
// KvJigViewBox stores no view and adds lines to the model.
constexpr double kViewScale = 100.0;

void SetLayerShown(const std::string& name, bool shown) { cvxLayerStateSet(name.c_str(), shown ? 1 : 0, -1); }

// The layer new entities go to is always drawn.
void ActivateShown(const std::string& name) {
  cvxLayerActivate(name.c_str());
  SetLayerShown(name, true);
}

// The host's reports off for a command's run while the flag gTest is 0. Only what was switched
// off is switched on again, so that a caller's own quiet stretch stays as it was.
class QuietRun {
 public:
  // The decision is made once and kept in quiet_, so a change of gTest during the run does not
  // upset the pairing. There is no destructor: the command has to reach End, and a second call
  // does nothing.
  QuietRun() : quiet_(gTest == 0) {
    if (!quiet_) return;
    cvxErrDisable();
    cvxMsgDisable();
    cvxPromptDisable();
  }
  void End() {
    if (quiet_) EnableHostMessages();
    quiet_ = false;
  }

 private:
  bool quiet_;
};

// Takes pointers, so the lists are not copied on the way in. Order and duplicates are kept.
std::vector<int> Joined(std::initializer_list<const IdList*> lists) {
  std::vector<int> out;
  for (const IdList* l : lists) out.insert(out.end(), l->begin(), l->end());
  return out;
}

// "O7.AutoScaleDim" off while the command runs, when it was on.
class AutoScaleOff {
 public:
  // Only a setting that reads as 1 is switched off, and only then does Restore write 1 back. As
  // with QuietRun, the command has to call Restore itself.
  AutoScaleOff() : was_(cvxConfigGetYesNo("O7.AutoScaleDim") == 1) {
    if (was_) cvxConfigSetInteger("O7.AutoScaleDim", 0);
  }
  void Restore() {
    if (was_) cvxConfigSetInteger("O7.AutoScaleDim", 1);
    was_ = false;
  }

 private:
  bool was_;
};

// The names of the layers with shapes and the place of the workpiece's among them (-1: none).
int LayersAndWorkpiece(std::vector<std::string>* names) {
  std::vector<IdList> groups;
  GroupShapesByLayer(false, names, &groups);
  // The index found among the groups is used by the callers on names, so the two lists must stay
  // in the same order.
  return FindLargestShapeGroup(groups);
}

// The host's messages come back before the closing one is sent; the other way round, the word for
// "done" would fall into the quiet stretch.
void Finish(AutoScaleOff& scale, QuietRun& quiet) {
  scale.Restore();
  quiet.End();
  cvxMsgDisp("완료");
}

}  // namespace

// Works by inversion: the wanted entities are blanked, then blanked and visible change places.
// Everything must be unblanked first, or entities hidden earlier would come into view with the
// swap. An empty list leaves nothing visible.
void ShowOnly(const std::vector<int>& ids) {
  cvxCmdSend("!CdUnBlankAll");
  if (!ids.empty()) cvxEntBlank(0, static_cast<int>(ids.size()), ids.data());
  cvxCmdSend("!CdSwapVis");
}

void StoreNamedView(const char* name) {
  HostCmdInput in("CdViewSto");
  // A null name is stored as an empty one, and a long name is cut to 255.
  in.Text(1, CutText(name ? name : "", 255).c_str());
  in.Number(2, 0.0);
  in.Number(3, 1.0);
  in.Exec();
}

// Reads a number at the start of the name and stops at the first other character; a name that
// starts with a letter gives 0. One hundred is taken off above 100, so "107_A" gives 7, while 100
// stays 100 and 250 becomes 150.
int LayerNumber(const char* layerName) {
  const char* p = layerName ? layerName : "";
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
  long long n = 0;
  // The cap inside the loop keeps a long row of digits from overflowing; the next line brings the
  // result into the range of int.
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) n = std::min<long long>(n * 10 + (*p - '0'), 1LL << 40);
  n = negative ? std::max<long long>(-n, INT_MIN) : std::min<long long>(n, INT_MAX);
  if (n > 100) n -= 100;
  return static_cast<int>(n);
}

std::string LayerViewName(const char* layerName, const char* suffix) {
  const int n = LayerNumber(layerName);
  // Numbers below 10 get a leading zero: layer 7 with "_jig" becomes E07_jig, and 12 becomes
  // E12_jig. Since LayerNumber takes off 100, layer 107 leads to the same name as 7.
  return Format(n < 10 ? "E0%d%s" : "E%d%s", n, suffix);
}

std::string ActiveLayerName() {
  char name[32] = "";
  cvxLayerInqActive(name);
  return name;
}

std::vector<std::string> LayerNames() {
  int n = 0;
  char* names = nullptr;
  cvxLayerList(&n, &names);
  std::vector<std::string> out;
  // The host returns one block with 32 characters for each name. strnlen stops at the end of the
  // slot, so a name that fills it does not run into the next.
  for (int i = 0; i < n; ++i) out.emplace_back(names + 32 * i, strnlen(names + 32 * i, 32));
  cvxMemFree(names);
  return out;
}

LayerDisplay LayerDisplay::Note() {
  LayerDisplay d;
  d.active = ActiveLayerName();
  for (const std::string& name : LayerNames()) {
    // The start values are what gets noted, and later restored, if the host does not fill in a
    // layer's state.
    int s1 = 1, s2 = 0;
    cvxLayerStateGet(name.c_str(), &s1, &s2);
    d.layers.push_back({name, {s1, s2}});
  }
  cvxViewGet(&d.view, &d.scale);
  return d;
}

// Activates the noted layer before the states are written back, so a noted state is not altered by
// a later activation. Layers created since Note are not touched.
void LayerDisplay::Restore() const {
  cvxLayerActivate(active.c_str());
  for (const auto& [name, state] : layers) cvxLayerStateSet(name.c_str(), state.first, state.second);
  cvxViewSet(&view, scale);
}

// The host offers only a toggle here, so the constructor notes which triads are on and switches
// just those. The destructor sends the same commands again, which brings them back as long as
// nothing else toggles them in between.
HiddenTriads::HiddenTriads()
    : frame_(cvxVisDispStatusGet(VX_TRIAD_FRAME) != 0), compass_(cvxVisDispStatusGet(VX_TRIAD_COMPASS) != 0) {
  Toggle();
}

HiddenTriads::~HiddenTriads() { Toggle(); }

void HiddenTriads::Toggle() const {
  if (frame_) cvxCmdSend("!CdVFrmTriadDisp");
  if (compass_) cvxCmdSend("!CdVCpsTriadDisp");
}

int SaveElecViews(const std::vector<ElecInfo>& electrodes, const ElecInfo& workpiece) {
  svxMatrix view;
  double scale = 0;
  cvxViewGet(&view, &scale);
  for (const ElecInfo& e : electrodes) {
    // The workpiece stays visible beside each electrode and its jig, unlike in SaveJigViews. Only
    // blanking is changed, not layers, so noting the view and scale is enough for the way back.
    ShowOnly(Joined({&workpiece.bodyIds, &e.bodyIds, &e.jigIds}));
    cvxViewStd(VX_VIEW_ISO, kViewScale);
    cvxDispZoomAllIncludeDim(1);
    StoreNamedView(e.name.c_str());
    cvxDispRedraw();
  }
  cvxViewSet(&view, scale);
  cvxCmdSend("!CdUnBlankAll");
  cvxMsgDisp("완료");
  return 0;
}

int SaveJigViews(const std::vector<ElecInfo>& electrodes) {
  // Must come first, as the layer of the first electrode is used right after the state is noted.
  if (electrodes.empty()) return 0;
  const LayerDisplay noted = LayerDisplay::Note();
  cvxLayerActivate(electrodes[0].layer.c_str());
  for (const std::string& name : LayerNames())
    if (name != electrodes[0].layer) SetLayerShown(name, false);
  for (size_t i = 0; i < electrodes.size(); ++i) {
    const ElecInfo& e = electrodes[i];
    ActivateShown(e.layer);
    // The previous layer is hidden only after the next one has become active, so the active layer
    // is not the one switched off. Two electrodes in a row on one layer leave it shown.
    if (i > 0 && electrodes[i - 1].layer != e.layer) SetLayerShown(electrodes[i - 1].layer, false);
    // Zoomed once the electrode is isolated: before, the previous electrode's isolation still
    // hides this one, and the view would stay on the previous electrode.
    cvxPartShowAll();
    ShowOnly(Joined({&e.bodyIds, &e.jigIds}));
    cvxViewStd(VX_VIEW_ISO, kViewScale);
    cvxDispZoomAll(1);
    StoreNamedView(LayerViewName(e.layer.c_str(), "_jig").c_str());
  }
  noted.Restore();
  cvxCmdSend("!CdUnBlankAll");
  cvxMsgDisp("완료");
  return 0;
}

int KvElecView(int) {
  QuietRun quiet;
  AutoScaleOff autoScale;
  std::vector<std::string> names;
  const int w = LayersAndWorkpiece(&names);
  if (w >= 0) {
    ReadTestFlag();
    const LayerDisplay noted = LayerDisplay::Note();
    // The workpiece's layer is active and stays shown throughout, so each stored view has the
    // workpiece and one other layer.
    cvxLayerActivate(names[w].c_str());
    for (size_t b = 0; b < names.size(); ++b)
      if (static_cast<int>(b) != w) SetLayerShown(names[b], false);
    for (size_t b = 0; b < names.size(); ++b) {
      if (static_cast<int>(b) == w) continue;
      SetLayerShown(names[b], true);
      cvxDispRedraw();
      cvxViewStd(VX_VIEW_ISO, kViewScale);
      cvxDispZoomAll(1);
      StoreNamedView(LayerViewName(names[b].c_str(), "_elec").c_str());
      // Hidden again at once, so the next view does not also contain this layer.
      SetLayerShown(names[b], false);
      cvxDispRedraw();
    }
    noted.Restore();
    cvxCmdSend("!CdUnBlankAll");
  }
  Finish(autoScale, quiet);
  return 0;
}

int KvJigView(int) {
  AutoScaleOff autoScale;
  QuietRun quiet;
  std::vector<std::string> names;
  const int w = LayersAndWorkpiece(&names);
  // A part of one layer has no layer to show apart from the workpiece's.
  if (w >= 0 && names.size() > 1) {
    ReadTestFlag();
    const LayerDisplay noted = LayerDisplay::Note();
    // The first layer that is not the workpiece's: 1 if the workpiece is at 0, else 0. Index 1
    // exists because there are at least two names. Making it active allows the workpiece's layer
    // to be hidden with the rest.
    const size_t f = w == 0 ? 1 : 0;
    cvxLayerActivate(names[f].c_str());
    for (size_t b = 0; b < names.size(); ++b)
      if (b != f) SetLayerShown(names[b], false);
    const std::string* previous = nullptr;
    for (size_t b = 0; b < names.size(); ++b) {
      if (static_cast<int>(b) == w) continue;
      ActivateShown(names[b]);
      if (previous && *previous != names[b]) SetLayerShown(*previous, false);
      cvxViewStd(VX_VIEW_ISO, kViewScale);
      cvxDispZoomAll(1);
      StoreNamedView(LayerViewName(names[b].c_str(), "_jig").c_str());
      // Remembers the layer last shown and not simply b - 1, which may be the skipped workpiece.
      // The pointer stays valid because names is not changed in the loop.
      previous = &names[b];
    }
    noted.Restore();
    cvxCmdSend("!CdUnBlankAll");
  } else if (w >= 0) {
    ReadTestFlag();
  }
  Finish(autoScale, quiet);
  return 0;
}

int KvJigViewBox(int) {
  // Puts the lines of all electrodes into one undo step. The bundle and the display state are
  // closed after the loop, so a new early return in between would have to close both.
  cvxUndoBundleStart();
  int kept = 0;
  cvxDispState(0, &kept);
  std::vector<ElecInfo> list;
  GetElecInfoList(list, RegGetSetting("tableShowIdx", 1) != 1, false);
  for (const ElecInfo& e : list) {
    svxBndBox box;
    // An electrode without a reference box is passed over, and the others still get their outline.
    if (GetElecRefBox(e, &box) != 0) continue;
    double b[6];
    BoxBounds(box, b);
    int n = 0;
    HostIdArray lines = nullptr;
    DrawBoxOutline(b, &n, &lines);
    // Without a layer name the lines stay on the layer they were drawn on. The array of ids is
    // released in both cases.
    if (!e.layer.empty()) cvxLayerAssign(e.layer.c_str(), n, lines);
    cvxMemFree(lines);
  }
  cvxDispState(1, kept);
  cvxUndoBundleEnd();
  cvxDispRedraw();
  cvxMsgDisp("완료");
  return 0;
}

// What each command wrapper hands the host: field numbers, kinds and values as the host's
// transcript records them, and the records of the face curvature query.
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "CurveTest.h"
#include "HostCmd.h"
#include "HostFixture.h"
#include "ostrel/commandctl.h"
#include "ostrel/form.h"

namespace {

// The transcript line of the last run of command (without the log channel), or "".
std::string LastRun(const std::vector<std::string>& log, const std::string& command) {
  const std::string head = "cmd: " + command + " ";
  for (auto it = log.rbegin(); it != log.rend(); ++it)
    if (it->rfind(head, 0) == 0 || *it == "cmd: " + command) return it->substr(5);
  return "";
}

int Succeed(int) { return 0; }

svxData PickRecord(int id, svxPoint p) {
  svxData d;
  cvxDataZero(&d);
  d.isPick = 1;
  d.idEntity = id;
  d.pnt = p;
  return d;
}

struct FieldCase {
  const char* what;
  const char* command;
  std::function<void()> run;
  std::string transcript;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.what; }

const int kTwo[2] = {12, 13};

const FieldCase kFieldCases[] = {
    {"Balloon", "CdBalloonFtr", [] { int id = -7; MakeBalloon({1, 2, 3}, "B", 10.0, 2, &id); },
     "CdBalloonFtr 1=txt:\"B\" 2=pnt:1,2,3 3=num:10 5=num:0 6=num:10 8=num:1 15=num:1 16=num:2 "
     "17=num:1 20=num:1 21=num:0 14=rgb:0,0,0 18=rgb:0,0,0"},
    {"TrimPlane", "FtCrTrimPln", [] { MakeTrimPlane(2, kTwo, nullptr, nullptr); },
     "FtCrTrimPln 1=ent:12 1=ent:13 6=num:0"},
    {"Capture", "CdCgCapture", [] { CaptureView("view.bmp", 320.0, 200.0); },
     "CdCgCapture 1=txt:\"view.bmp\" 2=num:320 3=num:200 4=num:0 5=num:0"},
    {"Label", "CdPMILabel", [] { RunPMILabel({1, 2, 3}, {4, 5, 6}, 11, "L", 6.0, nullptr); },
     "CdPMILabel 1=pnt:1,2,3 4=pnt:4,5,6 8=ent:11 30=txt:\"L\" 1116=num:3 1284=num:1"},
    {"LeaderLabel", "CdPMILabel", [] { RunPMILabelLeader({1, 2, 3}, 11, "L"); },
     "CdPMILabel 1=pnt:1,2,3 4=pnt:1,2,3 8=ent:11 30=txt:\"L\""},
    {"CoordLabel", "CdPMICoord",
     [] {
       const svxPoint p1{1, 2, 3}, p2{4, 5, 6};
       RunPMICoord(&p1, &p2, "X<C_X>", 5.0, 2, 11, nullptr);
     },
     "CdPMICoord 1=pnt:1,2,3 4=pnt:4,5,6 8=ent:11 24=num:2 30=txt:\"X<C_X>\""},
    {"Dimension", "CdPMIDimAll",
     [] { RunPMIDimAll(PickRecord(11, {1, 2, 3}), PickRecord(12, {4, 5, 6}), {7, 8, 9}, 4.0, 1, nullptr); },
     "CdPMIDimAll 1=pick:11@1,2,3 2=pick:12@4,5,6 4=pnt:7,8,9 8=num:0 10=num:1 11=num:1 45=num:0 50=num:0"},
    {"Untrim", "FtSfUntrim", [] { RunSfUntrim(11, 2, kTwo); },
     "FtSfUntrim 1=ent:11 2=ent:12 2=ent:13 10=num:3 11=num:0"},
    {"BoolRemoveSeveral", "FtBoolRm", [] { BoolRemove(11, 2, kTwo, false); },
     "FtBoolRm 1=ent:11 2=ent:12 2=ent:13 7=num:0 10=num:0.01"},
    {"BoolRemoveSingle", "FtBoolRm", [] { BoolRemove(11, 1, kTwo, true); },
     "FtBoolRm 1=ent:11 2=ent:12 7=num:1 10=num:0.01"},
    {"Simplify", "CdSimplify", [] { RunSimplify(2, kTwo); }, "CdSimplify 1=ent:12 1=ent:13 10=num:0.01"},
    // The distance's number kind stays in the record that the next numbers reuse.
    {"ShellExtend", "CdShellExt", [] { RunShellExt(2, kTwo, 2.5); },
     "CdShellExt 2=ent:12 2=ent:13 3=num:2.5/2 6=num:0/2 20=num:0/2"},
    {"Intersection", "CdCvSSi", [] { int n = 0; HostIdArray ids = nullptr; MakeIsectCrvs(11, 12, &n, &ids); cvxMemFree(ids); },
     "CdCvSSi 1=ent:11 2=ent:12 4=num:1"},
    {"CompExtract", "CdCompExtract", [] { RunCompExtract({12, 13}, 11, "E01", 2); },
     "CdCompExtract 1=ent:12 1=ent:13 2=ent:11 3=num:1 4=txt:\"E01\" 18=num:1 21=num:2 22=num:1 23=num:0 "
     "24=num:0 25=num:0 26=num:0"},
    {"Mirror", "FtMirrorGeom", [] { int n = 0; HostIdArray ids = nullptr; RunMirrorGeom(11, 12, &n, &ids); cvxMemFree(ids); },
     "FtMirrorGeom 1=ent:11 2=ent:12 10=num:1 12=num:1"},
    {"Defeature", "CdGeomDefeature", [] { DefeatureShapes(11); }, "CdGeomDefeature 3=ent:11 25=num:1"},
    {"TransToggle", "CdTransToggle", [] { RunTransToggle(2, kTwo); }, "CdTransToggle 1=ent:12 1=ent:13"},
    {"LongTextCut", "CdCgCapture", [] { CaptureView(std::string(300, 'x').c_str(), 1.0, 1.0); },
     "CdCgCapture 1=txt:\"" + std::string(255, 'x') + "\" 2=num:1 3=num:1 4=num:0 5=num:0"},
    // 1 + 100 syllables: byte 255 falls inside one, which goes whole.
    {"LongKoreanTextCut", "CdCgCapture",
     [] {
       std::string t = "x";
       for (int i = 0; i < 100; ++i) t += "\xEA\xB0\x80";
       CaptureView(t.c_str(), 1.0, 1.0);
     },
     [] {
       std::string t = "x";
       for (int i = 0; i < 84; ++i) t += "\xEA\xB0\x80";
       return "CdCgCapture 1=txt:\"" + t + "\" 2=num:1 3=num:1 4=num:0 5=num:0";
     }()},
};

class WrapperFields : public HostFixture, public ::testing::WithParamInterface<FieldCase> {
 protected:
  void TearDown() override {
    ostrel::SetHostCommandStandIn(GetParam().command, nullptr);
    HostFixture::TearDown();
  }
};

TEST_P(WrapperFields, HandsTheHostItsFields) {
  // The input set is what is checked here; the commands' own work is tested on real geometry
  // beside this, so a stand-in that makes nothing takes the run.
  ostrel::SetHostCommandStandIn(GetParam().command, Succeed);
  GetParam().run();
  EXPECT_EQ(GetParam().transcript, LastRun(Log(), GetParam().command));
}

INSTANTIATE_TEST_SUITE_P(Wrappers, WrapperFields, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.what); });

// The face curvature query, answered by a stand-in that reports a given radius text in the
// host's answer form and keeps the records it was given.
struct CurvatureQuery {
  static inline const char* answer = "";
  static inline svxData face{}, point{};
  static int Answer(int idData) {
    cvxDataGet(idData, 1, &face);
    cvxDataGet(idData, 2, &point);
    cvxItemSet("CdSfInqKurv", 12, 1, answer);
    return 0;
  }
};

struct CurvatureCase {
  const char* reported;
  double radius;
};
void PrintTo(const CurvatureCase& c, std::ostream* os) { *os << "reported \"" << c.reported << "\""; }

class FaceCurvatureAnswers : public HostFixture, public ::testing::WithParamInterface<CurvatureCase> {
 protected:
  void TearDown() override {
    ostrel::SetHostCommandStandIn("CdSfInqKrv", nullptr);
    HostFixture::TearDown();
  }
};

TEST_P(FaceCurvatureAnswers, ReportedRadiusAboveAMillionIsFlat) {
  Box({0, 0, 0}, {10, 10, 10});
  const int top = PickAt({5, 5, 10}, VX_CLASS_FACE);
  CurvatureQuery::answer = GetParam().reported;
  ostrel::SetHostCommandStandIn("CdSfInqKrv", CurvatureQuery::Answer);
  EXPECT_EQ(GetParam().radius, GetCurvatureRadius({5, 5, 10}, top));

  // Field 1 the face; field 2 the same record, the face still set, picked at the point.
  EXPECT_EQ(1, CurvatureQuery::face.isEntity);
  EXPECT_EQ(top, CurvatureQuery::face.idEntity);
  EXPECT_EQ(0, CurvatureQuery::face.isPickPnt);
  EXPECT_EQ(1, CurvatureQuery::point.isEntity);
  EXPECT_EQ(top, CurvatureQuery::point.idEntity);
  EXPECT_EQ(1, CurvatureQuery::point.isPickPnt);
  EXPECT_EQ(0, CurvatureQuery::point.isPoint);
  EXPECT_EQ(5.0, CurvatureQuery::point.pnt.x);
  EXPECT_EQ(10.0, CurvatureQuery::point.pnt.z);
  char left[256] = "";
  EXPECT_NE(0, cvxItemGet("CdSfInqKurv", 12, 1, left)) << "the answer form is closed";
}

const CurvatureCase kCurvatureCases[] = {
    {"12.5", 12.5},
    {"1000000.0", 1000000.0},  // the limit itself is still a radius
    {"1000000.5", 0.0},
    {"1000000000000.000000", 0.0},
    {"", 0.0},
};
INSTANTIATE_TEST_SUITE_P(Reported, FaceCurvatureAnswers, ::testing::ValuesIn(kCurvatureCases));

}  // namespace

// Host commands run by name, and the wrappers of the common library: one function per host
// command, each with its fixed set of input fields.
#pragma once

#include <vector>

#include "ostrel.h"
#include "ostrel/command.h"

// The library's id list and host id array, as the id helpers declare them too.
using IdList = std::vector<int>;
using HostIdArray = int*;

// Fills the input set of one host command the way every command is run: the record is
// cleared before a value of a new kind and reused (only the value changed) for the next value
// of the same kind; a list field gets one call per element under the same field number.
class HostCmdInput {
 public:
  explicit HostCmdInput(const char* command);

  void Point(int field, const svxPoint& p);
  void Entity(int field, int id);
  void Entities(int field, int count, const int* ids);
  // A number; the record is reused from a number before it with only the value changed, so a
  // number kind written there stays in the record.
  void Number(int field, double value);
  // A number that also writes the record's number kind (2 for distances).
  void Number(int field, double value, int numKind);
  // Copied as it is, never used as a format; cut at 255 characters.
  void Text(int field, const char* text);
  // A record the caller prepared (an entity picked at a point), passed through unchanged.
  void Record(int field, const svxData& rec);
  void Color(int field, svxColor color);

  // The operation count right before the run, then the run; 0 on success.
  int Exec();
  // The count taken by the last Exec (what cvxEntNewList wants).
  int StartCount() const { return startCount_; }
  int DataId() const { return handle_; }

 private:
  enum class Kind { None, Point, Entity, Number, Text };
  void Prepare(Kind kind);

  int handle_ = 0;
  int startCount_ = 0;
  Kind kind_ = Kind::None;
  svxData rec_{};
};

// Balloon (class 168) with the text at the point; newId (may be null) gets the new balloon,
// left unchanged when none was made. Returns the host's result.
int MakeBalloon(svxPoint point, const char* text, double size, int kind, int* newId);
// Copies the entities in place. 0 when the copy succeeded (outputs filled where given), else 1
// with both outputs untouched.
int CopyEntList(int count, const int* ids, int* newCount, HostIdArray* newIds);
// Trimmed plane bounded by the closed curves; 0 when faces were made (newCount, newIds get the
// new faces; newIds may be null), else 1 with the outputs untouched.
int MakeTrimPlane(int count, const int* curves, int* newCount, HostIdArray* newIds);
// Rectangle of width along dir1 and height along dir2 around centre, and its trimmed plane.
// newCount and newIds (both required) get the faces, 0 and null when none was made. Always true.
bool MakeRectTrimPlane(svxPoint centre, svxPoint dir1, svxPoint dir2, double width, double height,
                       int* newCount, HostIdArray* newIds);
// Picture of the current view into fileName, width by height pixels. Returns the host's result.
int CaptureView(const char* fileName, double width, double height);
// Label with its leader from point1 to the text at point2 in the plane of entity; with newId
// the label is styled (font, size) and handed out. Returns the host's result.
int RunPMILabel(svxPoint point1, svxPoint point2, int entity, const char* text, double size,
                int* newId);
// Label through the host's leader form, styled with the plug-in's label font size.
int RunPMILabelLeader(svxPoint point, int entity, const char* text);
// Coordinate label of point1 with its text at point2; nothing runs without point2. Always 0.
int RunPMICoord(const svxPoint* point1, const svxPoint* point2, const char* text, double size,
                int kind, int entity, int* newId);
// Distance dimension between two picked entities, text at point; setting is the decimal places.
// Always 0 (a failure shows as newId left unchanged).
int RunPMIDimAll(const svxData& first, const svxData& second, svxPoint point, double size,
                 int setting, int* newId);
// Untrims the face at the listed edges of it. Returns the host's result.
int RunSfUntrim(int face, int count, const int* ids);
// Removes the tools from the base; flag 1 for a single tool. Returns the host's result.
int BoolRemove(int base, int toolCount, const int* tools, bool flag);
// Removes the faces from their body and closes the gap. Returns the host's result.
int RunSimplify(int count, const int* ids);
// Extends a sheet at its listed open edges by distance (mm). Returns the host's result.
int RunShellExt(int count, const int* ids, double distance);
// Intersection curves of two faces; with both outputs every new entity is handed out.
int MakeIsectCrvs(int first, int second, int* newCount, HostIdArray* newIds);
// Extracts the entities into a new part called name, placed relative to datum.
int RunCompExtract(IdList ids, int datum, const char* name, int mode);
// Mirror copy of entity in plane; with both outputs the new shapes are handed out.
int RunMirrorGeom(int entity, int plane, int* newCount, HostIdArray* newIds);
// Defeatures the shape in place. Returns the host's result.
int DefeatureShapes(int shape);
// Toggles the transparency of the entities. Returns the host's result.
int RunTransToggle(int count, const int* ids);

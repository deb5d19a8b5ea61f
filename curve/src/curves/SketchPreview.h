// The plan sketch commands with their live preview: each change in the form really makes the
// geometry inside one undo bundle and restarts the command with the same inputs; the next run
// or the end of the command first takes that preview back with one undo step.
#pragma once

#include <functional>
#include <vector>

#include "IdFrame.h"

#include "ostrel.h"

extern double VgKvCircleCamDia;
extern double VgKvOffsetCamDist;
extern double VgKvMoveCamDist;
extern int VgKvMoveCamKeepOriCrvs;
extern int VgKvMoveCamOpt;

// One run of a sketch command: host quiet, one undo bundle, the pending preview taken back;
// when `condition` holds, `work` makes the geometry in the plan's part (appending what it made
// to PreviewEntityList), a preview run colours it, `afterColour` runs, and a preview run
// restarts `command` and calls `refill` to write the inputs back through ActiveFormDataId.
// A final run leaves the geometry (the list is emptied); a preview run keeps the list and
// clears PreviewRunFlag.
void RunSketchFrame(const char* command, int previewColour, bool condition, const std::function<void()>& work,
                    const std::function<void()>& refill, const std::function<void()>& afterColour = {});
// Takes the pending preview back (one undo step) when there is one, and forgets it.
void TakeBackPreview();
// Form records as the commands write them back.
svxData PointRecord(const svxPoint& p);
svxData EntityRecord(int id);
// The values written back into a field of the restarted form (ActiveFormDataId), then the
// field's update.
void RefillPoints(int field, const std::vector<svxPoint>& points);
void RefillEntities(int field, const IdList& ids);

extern "C" int KvLineCamEO(int idData);
extern "C" int KvLineCamTerm(int);
extern "C" int KvLineCam(int idData);
extern "C" int KvLineCamCb(char* form, int field, int idData);
extern "C" int KvCircleCam(int idData);
extern "C" int KvCircleCamCb(char* form, int field, int idData);
extern "C" int KvCrvOffsetCam(int idData);
extern "C" int KvCrvOffsetCamCb(char* form, int field, int idData);
extern "C" int KvCrvMoveCam(int idData);
extern "C" int KvCrvMoveCamCb(char* form, int field, int idData);

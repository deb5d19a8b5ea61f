// Host commands and features run by name, and the small records they trade in.
//
// A command is run by filling its input set field by field, as a user fills its form:
//   cvxDataInit(name, &h); per field cvxDataZero(&rec), a flag and a value, cvxDataSet(h, field, &rec)
//   (a list field repeats its number, in order); cvxDataSetColor for colours; cvxCmdExec(h).
// What a command made is listed by cvxEntNewList from a cvxOpCount taken right before cvxCmdExec.
// Every command run is logged as one replayable "cmd" line.
#pragma once

#include "ostrel/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Results of cvxCmdExec and of the calls below (0 = success).
enum {
  VX_CMD_OK = 0,
  VX_CMD_UNKNOWN = 1,      // no command of that name, or no input set of that handle
  VX_CMD_MISSING = 2,      // a field the command needs was not set
  VX_CMD_WRONG_KIND = 3,   // a field holds another kind of value, or an entity of another class
  VX_CMD_NO_ENTITY = 4,    // a field names an entity that does not exist
  VX_CMD_FAILED = 5,       // the geometry could not be made (kernel failure or invalid result)
  VX_CMD_NOTHING = 6,      // the command ran but had nothing to make
  VX_CMD_BAD_VALUE = 7,    // a number or text out of range (size, path)
  VX_CMD_FILE = 8          // a file could not be written
};

// Colour of a command field: red, green, blue bytes.
typedef struct svxColor {
  unsigned char r, g, b;
} svxColor;

// Creates an empty input set for the named command or feature; creates no entity.
// out idData: the handle for cvxDataSet, cvxDataSetColor and cvxCmdExec (0 when unknown).
// Returns 0, or VX_CMD_UNKNOWN for a name the host does not have.
OSTREL_API int cvxDataInit(const char* name, int* idData);
// Sets a colour field of an input set. Returns 0, or VX_CMD_UNKNOWN for a bad handle.
OSTREL_API int cvxDataSetColor(int idData, int field, const svxColor* color);
// Runs the command with the fields set; 0 on success, else one of the VX_CMD_ codes.
// A command that fails leaves the part as it was. The input set stays valid for another run.
OSTREL_API int cvxCmdExec(int idData);

// Host forms driven by macros (second argument 1: a host form, kept open and never shown).
// Returns 0, or 1 for an empty name.
OSTREL_API int cvxFormCreate(const char* form, int mode);
// Interprets a macro; the second argument is 0. [vxSendEvt,"Form",field,value,kind(,text)] sets
// a field of a host form created with cvxFormCreate; [vxSendEvt,"Form",-1,0,-3] ends the form:
// its registered function "FormFunc" receives -3, then a running command of that name ends.
// [vxSendEvtOpt,...] (options of the current input step) is accepted. The line attribute form
// "UiLineAt": an event of field 52 makes the value of its field 3 the width class of the curves
// made from then on (byte 5 of their line record; 1 gives them none, as at the start). Returns
// 0, or 1 when the macro cannot be read.
OSTREL_API int cvxCmdMacro(const char* macro, int flag);

// Dimension attribute record of a label or dimension (class 77): 256 bytes.
typedef struct svxDimAt {
  int kind;             // 0: out: 1 label, 2 coordinate label, 3 distance dimension, 4 balloon
  int reserved0;        // 4
  double value;         // 8: out: the measured value of a dimension, mm
  int reserved5[16];    // 16
  char font[36];        // 80: in/out: text font name, zero-terminated
  int fontSet[3];       // 116, 120, 124: text style, alignment and line settings of the font
  int reserved1[2];     // 128
  int decimals;         // 136: decimal places of a shown value
  int reserved2;        // 140
  double textHeight;    // 144: text height, mm
  // 152: text placement (0: at the text point as given; a balloon keeps its shape here);
  // 156: arrow setting (0: none); 160: extension lines; 164: frame.
  int style[4];         // 152, 156, 160, 164
  int reserved3[4];     // 168
  int leader;           // 184: leader setting (1: a leader from the text to the marked point)
  char reserved4[68];   // 188
} svxDimAt;

// Reads / writes the attribute record of a class-77 entity (or a balloon, class 168, whose
// font and text height share the layout). Returns 0, or 1 for an id of another class.
OSTREL_API int cvxDwgDimAtGet(int id, svxDimAt* at);
OSTREL_API int cvxDwgDimAtSet(int id, const svxDimAt* at);

// One entry of cvxPartInqDims: the name tag of a label or dimension (cvxEntByName finds it).
typedef struct svxDimName {
  char name[32];
} svxDimName;

// Every label, coordinate label and dimension (class 77) of the part, oldest first.
// out count, names: host array (cvxMemFree); null and 0 when there are none. Returns 0.
OSTREL_API int cvxPartInqDims(int* count, svxDimName** names);

// Rectangle record of cvxPartRectangle.
typedef struct svxRectangle {
  int method;           // 0: always 2
  int byCentre;         // 4: 1: p1 centre, p2 = centre + w/2 dir1, p3 = centre + h/2 dir2;
                        //    0: p1, p2, p3 three consecutive corners
  svxPoint p1;          // 8, mm
  svxPoint p2;          // 32
  svxPoint p3;          // 56
  double reserved[4];   // 80
  char name[32];        // 112
} svxRectangle;

// Draws the rectangle as four line curves, in order around it.
// out count, ids (host array, freed by the caller with cvxMemFree); both may be null.
// Returns 0, or 1 when the three points span no rectangle.
OSTREL_API int cvxPartRectangle(const svxRectangle* rec, int* count, int** ids);

#ifdef __cplusplus
}  // extern "C"

static_assert(offsetof(svxDimAt, font) == 80);
static_assert(offsetof(svxDimAt, fontSet) == 116);
static_assert(offsetof(svxDimAt, decimals) == 136);
static_assert(offsetof(svxDimAt, textHeight) == 144);
static_assert(offsetof(svxDimAt, style) == 152);
static_assert(offsetof(svxDimAt, leader) == 184);
static_assert(sizeof(svxDimAt) == 256);
#endif

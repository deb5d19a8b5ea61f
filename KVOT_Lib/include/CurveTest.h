// Tests on single curves: circle fits, arc centres, radii, lines, one curve on another and
// duplicate curves. Nothing in the part changes.
#pragma once

#include "IdFrame.h"

// Radius of the circle through three points; 0.0 when they are (nearly) collinear.
double Circle3PntRadius(svxPoint p1, svxPoint p2, svxPoint p3);
// Centre of the circle through the curve's points at 0, 1/4 and 1/2 of its range; a point
// with z = 1000000.0 when those points span no circle.
svxPoint ArcCenter(int idCurve);
// The stored radius of an arc or circle, else the radius through start, middle and end.
double GetCurveRadius(int idCurve);
// The arc radius of a curve that can carry one (classes 46, 54, 56, 60, 62): an arc's or a
// circle's radius, or that of a curve whose two halves fit circles of one radius within tol;
// else 0.0. centre (may be null) gets the arc centre when a radius is returned.
double GetCrvArcRadius(int idCurve, svxPoint* centre, double tol);
// Radius of curvature of a curve, or of a face at the point: -1.0 for an unreadable curve or
// one whose curvature varies, 0.0 for a flat face and for anything else.
double GetCurvatureRadius(svxPoint point, int idEnt);
// True when the curve record's type is a line.
bool IsLineCurve(int idCurve);
// True when eleven inner samples of a lie within tol of b (one-sided).
bool IsCurveOnCurve(int a, int b, double tol);
// True when a and b are the same curve within tol (either direction).
bool IsDuplicateCrv(int a, int b, double tol);

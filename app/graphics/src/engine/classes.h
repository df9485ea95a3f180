// Handling classes of the interpreter, by element code (data in classes.cpp).
#pragma once
#include <cstdint>

namespace kv::engine {

enum class Cls : uint8_t {
    None,  // no class: status 5
    Skip, CoordSys, PointList, Outline, Polygon, Curve, Nurbs, InfinitePlane, ShapeList, Ruled, Solid,
    SetBracket, Text42, Copy, BoxedText, WorkPlane, FigureInfo, ScreenUnion, MemoText, MemoBitmap, Tagged,
    Attribute, Member, MoveRotate, LocalFrame, Board, Light, ScaleUnion, Hatch, Pitch, SetMember, UserHatch,
    AttrBracket, Leader, Dimension, DimExtension, Reference, HatchRegion, Array, SourceText, Region,
    LineMember, PlacementFrame, ProjectionFrame, Labels, CaptionedGrid,
};

// The class of a code: plain codes 1-218 by the 3D table, codes 10001-10217
// by the 2D table; None for anything else (0, negatives, 219-10000, 10218 on).
Cls classOf(int32_t code);

}  // namespace kv::engine

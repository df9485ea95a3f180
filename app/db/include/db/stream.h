// Element streams: words, element headers, codes, the 2D form and stepping.
//
// A stream is an array of 8-byte words (held as doubles), little-endian; its
// length in words travels beside it. A word holds one double, or two 32-bit
// halves (low half = bytes 0-3 first), each an int32 or a float, or 8 text
// bytes. An element is one header word and `count` payload words:
//
//     bytes 0-1  code, signed 16-bit      bytes 2-3  element tag (0 as built)
//     bytes 4-7  count, signed 32-bit
//
// Code 10000 + c is the 2D form of kind c (two coordinates a point, frames of
// 6 values, no curve normals). 70-99 are attribute records, 137/138 the
// attribute push and pull. A push or pull of count 1 carries in its word 1 the
// number N of attribute words that follow it; the skip rule steps over the
// bracket and those words at once (N + 2 words), any other count over its
// header alone.
//
// Every walker compares codes through ElementCodeTable, steps with
// stepElement (which refuses an element that runs past the words it may use)
// and reads halves through the accessors below, never through casts.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "element streams are little-endian words");

namespace kv::db {

// One constant per element code; walkers compare against these, never literals.
struct ElementCodeTable {
    static constexpr int32_t CoordSystem = 1;
    static constexpr int32_t Point = 2;
    static constexpr int32_t PointVec = 3;
    static constexpr int32_t Line = 4;
    static constexpr int32_t Segment = 5;
    static constexpr int32_t OpenPolyline = 6;
    static constexpr int32_t OpenPolylineVec = 7;
    static constexpr int32_t ClosedPolyline = 8;
    static constexpr int32_t ClosedPolylineVec = 9;
    static constexpr int32_t Circle = 10;
    static constexpr int32_t Arc = 11;
    static constexpr int32_t Ellipse = 12;
    static constexpr int32_t EllipticArc = 13;
    static constexpr int32_t TexturedLoop = 14;
    static constexpr int32_t TexturedLoopVec = 15;
    static constexpr int32_t OpenBezier = 16;
    static constexpr int32_t ClosedBezier = 17;
    static constexpr int32_t Sweep18 = 18;
    static constexpr int32_t Sweep19 = 19;
    static constexpr int32_t MoveRotateLine = 20;
    static constexpr int32_t Code21 = 21;
    static constexpr int32_t CompositeCurve = 22;
    static constexpr int32_t ClosedCompositeCurve = 23;
    static constexpr int32_t InfinitePlane = 24;
    static constexpr int32_t Face = 25;
    static constexpr int32_t FaceNoNormal = 26;
    static constexpr int32_t RuledSurface = 27;
    static constexpr int32_t ParallelSweepSurface = 28;
    static constexpr int32_t RevolutionSurface = 29;
    static constexpr int32_t MoveRotateSurface = 30;
    static constexpr int32_t RuledSolid = 31;
    static constexpr int32_t ParallelSweepSolid = 32;
    static constexpr int32_t RevolutionSolid = 33;
    static constexpr int32_t MoveRotateSolid = 34;
    static constexpr int32_t Set = 35;
    static constexpr int32_t RotatingSweepSurface = 36;
    static constexpr int32_t RotatingSweepSolid = 37;
    static constexpr int32_t Polyface = 38;
    static constexpr int32_t Polyhedron = 39;
    static constexpr int32_t AxisSweepSurface = 40;
    static constexpr int32_t AxisSweepSolid = 41;
    static constexpr int32_t OldText = 42;
    static constexpr int32_t TextContent = 43;
    static constexpr int32_t BoxedText = 44;
    static constexpr int32_t WorkPlane = 45;
    static constexpr int32_t TextAttribute = 46;
    static constexpr int32_t Text = 47;
    static constexpr int32_t Composite = 48;
    static constexpr int32_t ScreenUnion = 49;
    static constexpr int32_t MemoText = 50;
    static constexpr int32_t MemoBitmap = 51;
    static constexpr int32_t EyeTarget = 52;
    static constexpr int32_t Mesh = 53;
    static constexpr int32_t MeshVec = 54;
    static constexpr int32_t BezierDegree = 55;
    static constexpr int32_t BicubicSurface = 56;
    static constexpr int32_t BicubicSurfaceGroup = 57;
    static constexpr int32_t ParallelSurface = 58;
    static constexpr int32_t VerticalSurface = 59;
    static constexpr int32_t ContourSurface = 60;
    static constexpr int32_t RotationSurface1 = 61;
    static constexpr int32_t RotationSurface2 = 62;
    static constexpr int32_t BoundarySurface = 63;
    static constexpr int32_t Grid = 64;
    static constexpr int32_t ConvexFace = 65;
    static constexpr int32_t QuadStrip = 66;
    static constexpr int32_t TriangleStrip = 67;
    static constexpr int32_t TriangleFan = 68;
    static constexpr int32_t PartParamPatch = 69;
    static constexpr int32_t AttrFirst = 70;
    static constexpr int32_t DisplayAttr = 70;
    static constexpr int32_t Marker = 71;
    static constexpr int32_t Fill = 72;
    static constexpr int32_t LineType = 73;
    static constexpr int32_t Colour = 74;
    static constexpr int32_t Transparency = 75;
    static constexpr int32_t LineWidth = 76;
    static constexpr int32_t MaterialAmbient = 77;
    static constexpr int32_t MaterialDiffuse = 78;
    static constexpr int32_t MaterialSpecular = 79;
    static constexpr int32_t MaterialEmission = 80;
    static constexpr int32_t Shininess = 81;
    static constexpr int32_t Texture = 82;
    static constexpr int32_t TextureCoords = 83;
    static constexpr int32_t TextureParams = 84;
    static constexpr int32_t Reflectance = 85;
    static constexpr int32_t PovRayAttr = 86;
    static constexpr int32_t Arrow = 87;
    static constexpr int32_t DimLineColour = 88;
    static constexpr int32_t DimTextColour = 89;
    static constexpr int32_t DimMarkColour = 90;
    static constexpr int32_t DimLineWidth = 91;
    static constexpr int32_t DimTextWidth = 92;
    static constexpr int32_t DimMarkWidth = 93;
    static constexpr int32_t AttrLast = 99;
    static constexpr int32_t PointMember = 100;
    static constexpr int32_t MoveRotateCopy = 101;
    static constexpr int32_t PlacedFrame102 = 102;
    static constexpr int32_t MemberLink = 103;
    static constexpr int32_t HeightSurface = 104;
    static constexpr int32_t BoardSolid = 105;
    static constexpr int32_t WidthSolid = 106;
    static constexpr int32_t WidthSurface = 107;
    static constexpr int32_t HeightSolid = 108;
    static constexpr int32_t WidthHeightSolid = 109;
    static constexpr int32_t Bitmap = 110;
    static constexpr int32_t Light = 111;
    static constexpr int32_t AmbientLight = 112;
    static constexpr int32_t Headed113 = 113;
    static constexpr int32_t Headed114 = 114;
    static constexpr int32_t OptionMember = 115;
    static constexpr int32_t ScaledSweepSurface = 116;
    static constexpr int32_t SquareColumn = 117;
    static constexpr int32_t SquareBeam = 118;
    static constexpr int32_t RoundColumn = 119;
    static constexpr int32_t RoundBeam = 120;
    static constexpr int32_t HSteelBeam = 121;
    static constexpr int32_t HSteelColumn = 122;
    static constexpr int32_t ScaledSweepSolid = 123;
    static constexpr int32_t Polygon = 124;
    static constexpr int32_t Prism = 125;
    static constexpr int32_t Pyramid = 126;
    static constexpr int32_t Frustum = 127;
    static constexpr int32_t Sphere = 128;
    static constexpr int32_t ScaleUnion = 129;
    static constexpr int32_t Hatching = 130;
    static constexpr int32_t ProgramPrimitive = 131;
    static constexpr int32_t PitchMember = 132;
    static constexpr int32_t SetMember = 133;
    static constexpr int32_t UserHatching = 134;
    static constexpr int32_t Image = 135;
    static constexpr int32_t PatternHatching = 136;
    static constexpr int32_t AttrPush = 137;
    static constexpr int32_t AttrPull = 138;
    static constexpr int32_t Leader = 139;
    static constexpr int32_t LinearDim = 140;
    static constexpr int32_t AngularDim = 141;
    static constexpr int32_t DiameterDim = 142;
    static constexpr int32_t RadiusDim = 143;
    static constexpr int32_t Ker = 144;
    static constexpr int32_t Relation = 145;
    static constexpr int32_t FigureRef = 146;
    static constexpr int32_t OldLinearDim = 147;
    static constexpr int32_t DistanceText = 148;
    static constexpr int32_t DimExtension = 149;
    static constexpr int32_t Headed150 = 150;
    static constexpr int32_t OldAngularDim = 151;
    static constexpr int32_t OldDiameterDim = 152;
    static constexpr int32_t OldRadiusDim = 153;
    static constexpr int32_t SourceText = 154;
    static constexpr int32_t UnionStructure = 155;
    static constexpr int32_t DifferenceStructure = 156;
    static constexpr int32_t IntersectionStructure = 157;
    static constexpr int32_t CutStructure = 158;
    static constexpr int32_t LineMember = 159;
    static constexpr int32_t ContinuousRuledSolid1 = 160;
    static constexpr int32_t ContinuousRuledSolid2 = 161;
    static constexpr int32_t PlacementFrame = 162;
    static constexpr int32_t Tail176 = 176;
    static constexpr int32_t BitmapRef = 189;
    static constexpr int32_t SteelFirst = 191;
    static constexpr int32_t SteelLast = 212;
    static constexpr int32_t VertexPolyface = 213;
    static constexpr int32_t VertexList = 214;
    static constexpr int32_t VertexListVec = 215;
    static constexpr int32_t VertexListColour = 216;
    static constexpr int32_t VertexListVecColour = 217;
    static constexpr int32_t Plane2D = 10000;   // added to a kind for its 2D form
    static constexpr int32_t TableLimit = 20000; // highest code the kind tables accept
    static constexpr int32_t Extra20001 = 20001; // constants of the table, no kinds
    static constexpr int32_t Extra20002 = 20002;
};
using EC = ElementCodeTable;

// ---- words ----
// The 32-bit half of a word at byte offset 0 (low) or 4 (high).
template <class T>
inline T halfOf(const double* w, int offset)
{
    static_assert(sizeof(T) == 4);
    T v;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + offset, 4);
    return v;
}
inline int32_t lowInt(const double* w) { return halfOf<int32_t>(w, 0); }
inline int32_t highInt(const double* w) { return halfOf<int32_t>(w, 4); }
inline float lowFloat(const double* w) { return halfOf<float>(w, 0); }
inline float highFloat(const double* w) { return halfOf<float>(w, 4); }
inline void setLowInt(double* w, int32_t v) { std::memcpy(w, &v, 4); }
inline void setHighInt(double* w, int32_t v) { std::memcpy(reinterpret_cast<char*>(w) + 4, &v, 4); }
inline void setLowFloat(double* w, float v) { std::memcpy(w, &v, 4); }
inline void setHighFloat(double* w, float v) { std::memcpy(reinterpret_cast<char*>(w) + 4, &v, 4); }
// A word of two int32 halves.
inline double intPair(int32_t low, int32_t high)
{
    double w;
    std::memcpy(&w, &low, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &high, 4);
    return w;
}
// Bytes of a word compared as bytes (doubles holding NaN compare unequal).
inline bool sameBytes(const double* a, const double* b) { return std::memcmp(a, b, 8) == 0; }

// ---- ElementHeader ----
// The header word of an element, unpacked.
struct ElementHeader {
    int16_t code;   // ElementCode, signed
    uint16_t tag;   // 0 in every element the system builds
    int32_t count;  // payload words that follow

    static ElementHeader read(const double* w)
    {
        ElementHeader h;
        std::memcpy(&h.code, w, 2);
        std::memcpy(&h.tag, reinterpret_cast<const char*>(w) + 2, 2);
        std::memcpy(&h.count, reinterpret_cast<const char*>(w) + 4, 4);
        return h;
    }
    double word() const
    {
        double w;
        std::memcpy(&w, &code, 2);
        std::memcpy(reinterpret_cast<char*>(&w) + 2, &tag, 2);
        std::memcpy(reinterpret_cast<char*>(&w) + 4, &count, 4);
        return w;
    }
};
static_assert(sizeof(ElementHeader) == 8);

// Code as a signed 16-bit value (bytes 0-1); what classifying walkers read.
inline int32_t headerCode16(const double* h) { return ElementHeader::read(h).code; }
// Code as the whole low half; equals headerCode16 while the tag is 0.
inline int32_t headerCode32(const double* h) { return lowInt(h); }
inline uint16_t headerTag(const double* h) { return ElementHeader::read(h).tag; }
inline int32_t headerCount(const double* h) { return highInt(h); }
inline void setHeaderCount(double* h, int32_t count) { setHighInt(h, count); }
// A header word with a tag of 0.
inline double makeHeader(int32_t code, int32_t count) { return intPair(code, count); }
// A header keeping the tag of `from` beside a new 16-bit code.
inline double makeHeaderKeepingTag(const double* from, int32_t code, int32_t count)
{
    return ElementHeader{static_cast<int16_t>(code), headerTag(from), count}.word();
}

// ---- codes and the 2D form ----
inline bool is2DCode(int32_t code) { return code > EC::Plane2D; }
// The kind of a code: 3D codes as they are, 2D codes less 10000.
inline int32_t kindOf(int32_t code) { return is2DCode(code) ? code - EC::Plane2D : code; }
// Coordinates a point: 2 in the 2D form, else 3.
inline int32_t dimOf(int32_t code) { return is2DCode(code) ? 2 : 3; }
inline int32_t to2DCode(int32_t kind) { return kind + EC::Plane2D; }
inline bool isAttributeCode(int32_t code) { return code >= EC::AttrFirst && code <= EC::AttrLast; }
inline bool isBracketCode(int32_t code) { return code == EC::AttrPush || code == EC::AttrPull; }

// ---- stepping ----
// Words an element takes: its count + 1 (count read as stored).
inline int64_t elementWords(const double* h) { return int64_t{headerCount(h)} + 1; }
// Words a push or pull takes under the skip rule: N + 2 when its count is 1
// (N from its word 1, which must lie inside `available`), else its header
// alone. -1 when N is negative or word 1 is missing.
inline int64_t bracketSpan(const double* h, int64_t available)
{
    if (headerCount(h) != 1) return 1;
    if (available < 2) return -1;
    const int32_t n = lowInt(h + 1);
    return n < 0 ? -1 : int64_t{n} + 2;
}

enum class StepRule {
    Element,   // every element by its count + 1
    SkipBrackets, // pushes and pulls with their attribute words (skip rule)
};

// The one stepping helper: from the element at `pos` (0-based) of a region of
// `end` words, the position after it. False, pos unchanged, when the element
// has no header there, a negative count, or runs past `end`.
inline bool stepElement(const double* words, int64_t end, int64_t& pos, StepRule rule = StepRule::Element)
{
    if (pos < 0 || pos >= end) return false;
    const double* h = words + pos;
    int64_t span;
    if (rule == StepRule::SkipBrackets && isBracketCode(headerCode16(h))) span = bracketSpan(h, end - pos);
    else span = headerCount(h) < 0 ? -1 : elementWords(h);
    if (span < 1 || span > end - pos) return false;
    pos += span;
    return true;
}

// Bounds of the element at `pos` inside [0, end): false when its header or
// payload would leave the region or its count is negative.
inline bool elementFits(const double* words, int64_t end, int64_t pos)
{
    int64_t p = pos;
    return stepElement(words, end, p, StepRule::Element);
}

}  // namespace kv::db

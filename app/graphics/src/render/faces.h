// What the face, mesh and polyface drawers share: reading face elements,
// the client arrays a drawer switched on, texture-coordinate switching, and
// the scoped settings they give back on every exit.
//
// Streams are 8-byte words aligned to 8 bytes (the program keeps them in
// word arrays), so a face's values are read in place as doubles and handed
// to GL and GLU from where they lie.
#pragma once
#include <GL/glu.h>

#include <optional>

#include "hlwad/worklevel.h"
#include "render/renderer.h"

namespace kvrender {

// A face element (25, 26, 65, 10026): header, point-kind word, values and,
// for 25 and 65, the stored normal.
struct Face {
    const unsigned char* at = nullptr;
    int32_t code = 0;    // as stored (10026 in 2D)
    int32_t count = 0;   // words after the header
    int32_t kind = 0;    // a8PointKind
    int32_t values = 0;  // doubles of the point list

    int32_t words() const { return count + 1; }
    const double* points() const { return reinterpret_cast<const double*>(at + 16); }
    const double* storedNormal() const { return points() + values; }
    const void* pointList() const { return at + 8; }  // kind word and values, read as a line record
};

enum class FaceRead { Ok, NotAFace, Damaged };

// Reads the element at `at` (words available) as a face of one of the codes
// in `codes`; Damaged when its point list or normal runs past its count or
// past the words available.
FaceRead readFace(const void* at, int32_t words, std::initializer_list<int32_t> codes, Face* face);
// Whether a face code carries a stored normal.
inline bool hasStoredNormal(int32_t code) { return code == 25 || code == 65; }

// Doubles per vertex of the 3D point kinds 8, 9, 14, 15 and the 2D kinds
// 10008, 10014; 0 for any other kind.
int32_t stride3d(int32_t kind);
int32_t stride2d(int32_t kind);
// Whether a face's point kind names a boundary curve rather than vertices:
// a circle, an ellipse or a composite curve (10, 12, 22, 23; in 2D 10010,
// 10012, 10022, 10023). Such a face is drawn through its outline.
inline bool outlineKind(int32_t kind, bool twoD)
{
    const int64_t k = int64_t{kind} - (twoD ? 10000 : 0);
    return k == 10 || k == 12 || k == 22 || k == 23;
}

inline bool sameXYZ(const double* a, const double* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }
inline bool sameXY(const double* a, const double* b) { return a[0] == b[0] && a[1] == b[1]; }
inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Whether the first `dimension` coordinates of n points stride doubles apart
// are all finite. The guard in front of every GLU tessellator: its sweep
// runs out of its own structures on a coordinate (or normal) that is not
// finite, so each feeder checks a polygon here before the polygon begins.
bool finitePoints(const double* points, int64_t n, int32_t stride, int dimension);

// Vertices left when trailing copies of the first are dropped (dimension 2
// compares x and y, 3 also z).
int32_t withoutTrailingCopies(const double* points, int32_t n, int32_t stride, int dimension);

// Writes a failing element to the debug channel under "エラーの面".
void dumpFailingFace(const void* element, int32_t words);

// The client arrays a drawer enabled; each state changes only when needed
// and every array still on is switched off when the drawer leaves.
class ClientArrays {
public:
    ClientArrays() = default;
    ~ClientArrays();
    ClientArrays(const ClientArrays&) = delete;
    ClientArrays& operator=(const ClientArrays&) = delete;

    void vertex(bool on) { set(GL_VERTEX_ARRAY, vertex_, on); }
    void normal(bool on) { set(GL_NORMAL_ARRAY, normal_, on); }
    void texCoord(bool on) { set(GL_TEXTURE_COORD_ARRAY, texCoord_, on); }
    void colour(bool on) { set(GL_COLOR_ARRAY, colour_, on); }
    void edgeFlag(bool on) { set(GL_EDGE_FLAG_ARRAY, edgeFlag_, on); }

private:
    static void set(GLenum array, bool& state, bool on);
    bool vertex_ = false, normal_ = false, texCoord_ = false, colour_ = false, edgeFlag_ = false;
};

// The texturing of a face before it is drawn: a face whose vertices carry
// texture coordinates switches automatic coordinates off; the others load
// their planes (per-face mapping) and switch them on.
void faceTexturing(const Face& f, bool ownCoordinates, bool twoD);
// Texturing of a face whose vertices carry texture coordinates: automatic
// coordinates off unless already off (TexGenState -1).
void texGenOff();
// Texturing by planes: automatic coordinates on unless already on (TexGenState 1).
void texGenOn();

// Automatic texture coordinates switched off for one draw and given back
// as they were when the scope ends.
class TexGenSuspended {
public:
    TexGenSuspended();
    ~TexGenSuspended();
    TexGenSuspended(const TexGenSuspended&) = delete;
    TexGenSuspended& operator=(const TexGenSuspended&) = delete;

private:
    int32_t kept_;
};

// GL_LIGHTING off for a scope when LightingOn is 1, on again afterwards.
class UnlitScope {
public:
    explicit UnlitScope(bool wanted = true);
    ~UnlitScope();
    UnlitScope(const UnlitScope&) = delete;
    UnlitScope& operator=(const UnlitScope&) = delete;

private:
    bool off_;
};

// The kernel's length tolerance set for a scope.
class ToleranceScope {
public:
    explicit ToleranceScope(double eps);
    ~ToleranceScope();
    ToleranceScope(const ToleranceScope&) = delete;
    ToleranceScope& operator=(const ToleranceScope&) = delete;

private:
    double kept_ = 0;
};

// A work-buffer level opened on first need and closed when the owner leaves.
class LazyLevel {
public:
    explicit LazyLevel(const char* name) : name_(name) {}
    void open() {
        if (!level_) level_.emplace(name_);
    }

private:
    const char* name_;
    std::optional<kv::WorkLevel> level_;
};

// A tessellator's vertex callback.
using TessVertexCallback = void (*)(void*);
inline _GLUfuncptr gluCallback(void (*f)(void*)) { return reinterpret_cast<_GLUfuncptr>(f); }

}  // namespace kvrender

// The POV-Ray scene of a view window: its camera, the background, the
// drawing's lights and the faces of the figures it shows, one mesh2 per
// texture. Colours are display values, as in the OpenGL views, hence the
// assumed gamma of 2.2.
#include "materials/pov.h"

#include <GL/glu.h>
#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../lights/lightsint.h"
#include "db/altsets.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "graphics/expand.h"
#include "graphics/agoptions.h"
#include "graphics/faces.h"
#include "graphics/outlines.h"
#include "graphics/text.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvimage/codec.h"
#include "kvsys/path.h"
#include "materials/attrsets.h"
#include "materials/colours.h"
#include "materials/lights.h"
#include "materials/povset.h"
#include "materials/teximage.h"
#include "view/checks.h"
#include "view/keyset.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/viewkind.h"

namespace kv::materials {
namespace {

using Vec = std::array<double, 3>;

constexpr int32_t kViewClass3d = 2;
constexpr int32_t kParallelProjection = 1;
// Relation from an owner to its figures, followed in shownFigures to find the version valid under
// the window's keys.
constexpr int32_t kRelFigure = 5;
constexpr int32_t kHiddenRecord = 0x80;
constexpr int32_t kBatch = 500;
// Limit on nested containers in FaceCollector::walk. A deeper stream makes the whole scene fail
// rather than exhaust the stack.
constexpr int32_t kMaxDepth = 100;
constexpr int32_t kRecordWords = 11;
constexpr double kDefaultLineWidth = 0.3;  // paper millimetres

Vec add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec mul(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }
// A zero vector stays zero instead of dividing by zero; turnOnto relies on this to recognise a
// missing normal.
Vec unit(const Vec& a)
{
    const double l = norm(a);
    return l > 0 ? mul(a, 1 / l) : Vec{0, 0, 0};
}
Vec cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// u and v of a texture frame of normal w turned as w turns onto a face's
// normal n; a face facing the other way mirrors u.
void turnOnto(const Vec& w, const Vec& n, Vec& u, Vec& v)
{
    const Vec a = unit(w), b = unit(n);
    // A degenerate face has a zero normal, and then the frame is left as it was given.
    if (norm(a) == 0 || norm(b) == 0) return;
    const Vec axis = cross(a, b);
    // Both vectors have length one, so the length of their cross product is the sine of the angle
    // between them and the dot product its cosine.
    const double s = norm(axis), c = dot(a, b);
    // Parallel normals give no axis to turn about: the same direction needs no turn, and the
    // opposite one gets the mirrored u.
    if (s < 1e-12) {
        if (c < 0) u = mul(u, -1);
        return;
    }
    const Vec k = mul(axis, 1 / s);
    // Rodrigues: x cos + (k x x) sin + k (k . x)(1 - cos).
    const auto turn = [&](const Vec& x) {
        // Example: from w = (0, 0, 1) to n = (1, 0, 0) the axis is (0, 1, 0) with c = 0 and s = 1.
        // Then u = (1, 0, 0) becomes (0, 0, -1), while v = (0, 1, 0) lies on the axis and stays.
        return add(add(mul(x, c), mul(cross(k, x), s)), mul(k, dot(k, x) * (1 - c)));
    };
    u = turn(u);
    v = turn(v);
}

// A face's normal from its points (Newell's sum).
Vec faceNormal(const double* p, int32_t n)
{
    // The sum runs over all edges, the closing one included, so concave outlines and repeated
    // points work where a cross product of two edges could fail. A unit square running
    // counter-clockwise in the xy plane sums to (0, 0, 2), hence the normal (0, 0, 1). Collinear
    // points give zero.
    Vec s{0, 0, 0};
    for (int32_t i = 0; i < n; ++i) {
        const double* a = p + 3 * i;
        const double* b = p + 3 * ((i + 1) % n);
        s[0] += (a[1] - b[1]) * (a[2] + b[2]);
        s[1] += (a[2] - b[2]) * (a[0] + b[0]);
        s[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    return unit(s);
}

std::string num(double v)
{
    // The renderer cannot parse "nan" or "inf" as a number, so such values are written as 0. Nine
    // significant digits fit the 32-byte buffer with sign and exponent.
    if (!std::isfinite(v)) v = 0;
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}
std::string vec(const Vec& v) { return "<" + num(v[0]) + ", " + num(v[1]) + ", " + num(v[2]) + ">"; }

template <class T>
T at(const void* base, size_t byte)
{
    // Copying the bytes allows int32 and float values packed inside double words to be read
    // without breaking the aliasing rules.
    T v;
    std::memcpy(&v, static_cast<const char*>(base) + byte, sizeof v);
    return v;
}

// On failure rgb keeps the caller's value, and callers count on that: the background stays black
// and a light stays white. The components 0 to 255 become 0 to 1.
bool palette(int32_t number, Vec& rgb)
{
    int32_t c[3] = {};
    const int32_t saved = azerr;
    const bool ok = bcGetPaletteColors("NORIXCOL", number, 1, c) == 0;
    azerr = saved;
    if (ok)
        for (int i = 0; i < 3; ++i) rgb[size_t(i)] = std::clamp(c[i], 0, 255) / 255.0;
    return ok;
}

// A colour payload: int32 form (non-zero a palette number in the next half),
// else three floats.
bool payloadColour(const double* payload, int32_t count, Vec& rgb)
{
    // The palette form fits in one word. The float form takes 4 bytes of flag and three floats of
    // 4 bytes, 16 bytes in all, so it needs two words. The sizes are checked before the reads, and
    // a false result leaves rgb unchanged.
    if (count < 1) return false;
    if (at<int32_t>(payload, 0) != 0) return palette(at<int32_t>(payload, 4), rgb);
    if (count < 2) return false;
    for (size_t i = 0; i < 3; ++i) rgb[i] = std::clamp<double>(at<float>(payload, 4 + 4 * i), 0.0, 1.0);
    return true;
}

// What the attribute records before a face have made current.
struct Look {
    bool colourSet = false, diffuseSet = false, ambientSet = false, specularSet = false, shininessSet = false;
    Vec colour{1, 1, 1}, diffuse{1, 1, 1}, ambient{0.2, 0.2, 0.2}, specular{0, 0, 0};
    double transparency = 0, shininess = 0;
    std::string pov;                       // the POV-Ray attribute's own texture text
    double lineWidth = kDefaultLineWidth;  // paper millimetres
    // The texture (82) and its mapping (83: mode, mapping per face or fixed,
    // sizes, the frame's origin and axes) and wrap (84).
    int32_t textureId = 0, texMode = 1, texFixed = 0;
    double texSize[2] = {0, 0}, texFrame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool texClamp = false;

    // Applies one attribute element to the state. An element too short for its code either keeps
    // the earlier value or resets it, depending on the case; codes without a case are ignored.
    void take(const double* e)
    {
        const int32_t code = kv::db::headerCode16(e), count = kv::db::headerCount(e);
        const double* w = e + 1;
        switch (code) {
        // Once a colour is set it stays set: an unreadable element keeps the previous colour. The
        // ambient, diffuse and specular cases differ, as an empty or unreadable element switches
        // those off again.
        case 74: colourSet = payloadColour(w, count, colour) || colourSet; break;
        case 75:
            if (count >= 1) transparency = std::clamp(w[0], 0.0, 1.0);
            break;
        case 77: ambientSet = count > 0 && payloadColour(w, count, ambient); break;
        case 78: diffuseSet = count > 0 && payloadColour(w, count, diffuse); break;
        case 79: specularSet = count > 0 && payloadColour(w, count, specular); break;
        case 81:
            shininessSet = count >= 1;
            if (shininessSet) shininess = w[0];
            break;
        case 76:
            // Zero, negative and non-finite widths are passed over and the previous width remains,
            // since the value becomes the radius of a cylinder or sphere.
            if (count >= 1 && at<float>(w, 0) > 0 && std::isfinite(at<float>(w, 0))) lineWidth = at<float>(w, 0);
            break;
        // An empty element or a negative number gives 0, which textured() takes as no texture.
        case 82: textureId = count >= 1 ? std::max(at<int32_t>(w, 0), 0) : 0; break;
        case 83:
            // Word 0 packs the mode and the fixed flag as two int32 values, words 1 and 2 are the
            // sizes, and words 3 to 14 the frame: origin, u, v and normal. A shorter element
            // leaves the previous mapping whole.
            if (count >= 15) {
                texMode = at<int32_t>(w, 0);
                texFixed = at<int32_t>(w, 4);
                texSize[0] = w[1], texSize[1] = w[2];
                std::copy(w + 3, w + 15, texFrame);
            }
            break;
        case 84:
            // The "once" keyword of an image map stops repetition in both directions together, so
            // it is used when both halves of the word are set and not for one alone.
            if (count >= 2) texClamp = at<int32_t>(w + 1, 0) != 0 && at<int32_t>(w + 1, 4) != 0;
            break;
        case 86: {
            pov.clear();
            if (count < 1) break;
            // The text follows a 4-byte length in the payload, so at most 8 * count - 4 characters
            // can be there: 20 for a count of 3. A larger stored length is cut to that.
            const int32_t length = std::clamp(at<int32_t>(w, 0), 0, 8 * count - 4);
            pov.assign(reinterpret_cast<const char*>(w) + 4, static_cast<size_t>(length));
            break;
        }
        default: break;
        }
    }

    // The face's texture; image the picture file of its texture (empty: the
    // colour), normal the face's (per-face mapping turns the frame onto it).
    std::string texture(const std::string& image = {}, const Vec& normal = {0, 0, 0}) const
    {
        // The returned text is also the key under which FaceCollector groups faces, so looks that
        // give equal text share one mesh. An attribute with its own texture text overrides colour,
        // picture and finish.
        if (!pov.empty()) return "texture { " + pov + " }";
        const Vec& c = colourSet ? colour : diffuse;
        std::string t = "texture { pigment { ";
        if (!image.empty()) {
            t += imageMap(image, normal);
        } else {
            // Transparency becomes the filter component of the plain colour. It is not written for
            // a picture, which carries its own alpha channel from the PNG.
            t += transparency > 0
                     ? "rgbf <" + num(c[0]) + ", " + num(c[1]) + ", " + num(c[2]) + ", " + num(transparency) + ">"
                     : "rgb " + vec(c);
        }
        t += " } finish { ambient ";
        // As the views light a face: the ambient light on its colour, unless
        // an ambient colour is given, and the lights' diffuse in full.
        t += ambientSet ? "rgb " + vec(ambient) : std::string("1");
        t += " diffuse 1";
        // The finish takes a single highlight strength, so the three components are averaged:
        // (0.2, 0.4, 0.6) gives 0.4.
        if (specularSet) t += " specular " + num((specular[0] + specular[1] + specular[2]) / 3);
        if (shininessSet && shininess > 0) t += " phong 0.5 phong_size " + num(shininess);
        t += " } }";
        return t;
    }

    // Whether the faces are drawn with the texture's picture: its planes
    // need both sizes.
    bool textured() const
    {
        // Mode 2 does not use the sizes, so they may be zero there. An attribute with its own
        // texture text rules the picture out, and no file is then written for it.
        return textureId > 0 && pov.empty() && (texMode == 2 || (texSize[0] != 0 && texSize[1] != 0));
    }

    // The picture laid as the views lay it: s = (p - origin) . u / size X,
    // t = (p - origin) . v / size Y, the picture's bottom row at t = 0.
    std::string imageMap(const std::string& image, const Vec& normal) const
    {
        std::string t = "image_map { png \"" + image + "\" interpolate 2";
        if (texClamp) t += " once";
        // map_type 1 is the spherical mapping. It is returned without a matrix, so frame and sizes
        // have no effect in this mode.
        if (texMode == 2) return t + " map_type 1 }";
        t += " }";
        Vec u{texFrame[3], texFrame[4], texFrame[5]}, v{texFrame[6], texFrame[7], texFrame[8]};
        const Vec w0{texFrame[9], texFrame[10], texFrame[11]};
        // A frame that is not fixed is turned for each face. Faces with different normals thus get
        // different texture text and end up in separate meshes.
        if (texFixed != 1) turnOnto(w0, normal, u, v);
        const Vec w = unit(cross(u, v));
        // The renderer lays the picture on the unit square, and the matrix sends its x axis to a,
        // its y axis to b and its corner to the origin o. With a size X of 2, a point one unit
        // along u from the origin shows the picture at s = 0.5.
        const Vec a = mul(u, texSize[0]), b = mul(v, texSize[1]);
        const Vec o{texFrame[0], texFrame[1], texFrame[2]};
        // Parallel or zero axes would give a singular matrix, which cannot be inverted to look up
        // the picture, so the matrix is left out.
        if (norm(cross(a, b)) == 0) return t;
        return t + " matrix <" + num(a[0]) + ", " + num(a[1]) + ", " + num(a[2]) + ", " + num(b[0]) + ", " + num(b[1]) +
               ", " + num(b[2]) + ", " + num(w[0]) + ", " + num(w[1]) + ", " + num(w[2]) + ", " + num(o[0]) + ", " +
               num(o[1]) + ", " + num(o[2]) + ">";
    }

    // The texture of lines and points: their colour, unlit.
    std::string lineTexture() const
    {
        // This text too serves as a key: rods and balls of equal colour share one declared texture
        // in the scene file.
        const Vec& c = colourSet ? colour : diffuse;
        return "texture { pigment { rgb " + vec(c) + " } finish { ambient 1 diffuse 0 } }";
    }
};

// The triangles hold zero-based indices into vertices, as the face_indices block expects. Corners
// are not shared between triangles: the tessellator adds a vertex for each one it emits.
struct Mesh {
    std::vector<Vec> vertices;
    std::vector<std::array<int32_t, 3>> triangles;
};

// The GLU tessellation of one plain face into triangles of a mesh.
class Tessellator {
public:
    // One GLU object serves all faces of a collector. The callbacks are static and reach the
    // object through the polygon data pointer that face() passes to gluTessBeginPolygon.
    Tessellator() : tess_(gluNewTess())
    {
        if (!tess_) return;
        gluTessCallback(tess_, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&Tessellator::begin));
        gluTessCallback(tess_, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&Tessellator::vertex));
        gluTessCallback(tess_, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&Tessellator::combine));
        // An edge-flag callback keeps the output to plain triangles.
        gluTessCallback(tess_, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&Tessellator::edge));
        gluTessCallback(tess_, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&Tessellator::error));
        // With the odd rule, a region that the outline encloses twice stays open, so an outline
        // crossing itself can leave a hole.
        gluTessProperty(tess_, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    }
    ~Tessellator()
    {
        if (tess_) gluDeleteTess(tess_);
    }
    Tessellator(const Tessellator&) = delete;
    Tessellator& operator=(const Tessellator&) = delete;

    // n points of 3 doubles; false when the tessellator failed.
    bool face(const double* points, int32_t n, Mesh& mesh)
    {
        // Fewer than three points make no triangle but are no error. Only a missing GLU object or
        // a reported tessellation error gives false, which ends the writing of the scene.
        if (!tess_ || n < 3) return tess_ != nullptr;
        for (int32_t i = 0; i < 3 * n; ++i)
            if (!std::isfinite(points[i])) return true;  // a face the views cannot draw either
        // The mesh pointer is valid just between here and the end of the polygon; the callbacks
        // use it while GLU runs.
        mesh_ = &mesh;
        failed_ = false;
        corner_ = 0;
        extra_.clear();
        // GLU keeps the addresses of the points made in combine(), so the vector must not move
        // while the polygon is open. The room is four per corner, 16 for a quadrilateral.
        extra_.reserve(static_cast<size_t>(n) * 4);
        gluTessBeginPolygon(tess_, this);
        gluTessBeginContour(tess_);
        for (int32_t i = 0; i < n; ++i) {
            double* p = const_cast<double*>(points + 3 * i);
            // The same pointer goes in as coordinates and as vertex data, which is how vertex()
            // gets the position back. GLU takes non-const pointers, hence the cast above.
            gluTessVertex(tess_, p, p);
        }
        gluTessEndContour(tess_);
        gluTessEndPolygon(tess_);
        mesh_ = nullptr;
        return !failed_;
    }

private:
    static void begin(GLenum, void* self) { static_cast<Tessellator*>(self)->corner_ = 0; }
    // It does nothing by itself; being registered is what makes GLU emit separate triangles
    // instead of fans and strips, and vertex() depends on that by counting corners in threes.
    static void edge(GLboolean, void*) {}
    static void error(GLenum, void* self) { static_cast<Tessellator*>(self)->failed_ = true; }
    static void vertex(void* data, void* self)
    {
        auto* t = static_cast<Tessellator*>(self);
        const double* p = static_cast<const double*>(data);
        t->mesh_->vertices.push_back({p[0], p[1], p[2]});
        // The new vertex has just been appended, so its index is the size less one. The third
        // corner completes a triangle and starts the count again.
        t->triangle_[size_t(t->corner_++)] = static_cast<int32_t>(t->mesh_->vertices.size() - 1);
        if (t->corner_ == 3) {
            t->mesh_->triangles.push_back(t->triangle_);
            t->corner_ = 0;
        }
    }
    static void combine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* self)
    {
        auto* t = static_cast<Tessellator*>(self);
        // The reserve above holds these in place for the polygon's life.
        if (t->extra_.size() == t->extra_.capacity()) {
            t->failed_ = true;
            *out = nullptr;
            return;
        }
        t->extra_.push_back({coords[0], coords[1], coords[2]});
        *out = t->extra_.back().data();
    }

    GLUtesselator* tess_ = nullptr;
    Mesh* mesh_ = nullptr;
    std::vector<Vec> extra_;
    std::array<int32_t, 3> triangle_{};
    int32_t corner_ = 0;
    bool failed_ = false;
};

// A line piece or a point drawn as a rod or a ball of the line's width.
struct Rod {
    // A ball is stored with both ends at the same point, and its sphere is written from a and the
    // radius.
    Vec a, b;
    double radius;
};

// The texture pictures of the scene, each written once as a PNG file beside
// it; an empty name for a texture without a picture.
class TexturePictures {
public:
    explicit TexturePictures(std::string folder) : folder_(std::move(folder)) {}
    const std::string& file(int32_t texture)
    {
        // A failed write is remembered as an empty name, so a texture without a usable picture is
        // tried once for the scene, not once for each face. References into a std::map stay valid
        // as it grows.
        auto [it, made] = names_.try_emplace(texture);
        if (made) it->second = write(texture);
        return it->second;
    }

private:
    std::string write(int32_t texture) const
    {
        // The renderer reads the name inside quotes: a folder it cannot
        // spell there gets no pictures.
        if (folder_.find_first_of("\"\\") != std::string::npos) return {};
        int32_t words = 0;
        const int32_t saved = azerr;
        // The size is asked for first and the buffer made to match. One word or less would be a
        // header without a picture.
        bcTexImageSize(1, texture, &words);
        std::vector<double> image(static_cast<size_t>(std::max(words, 0)));
        int32_t got = 0;
        const bool read = words > 1 && bcGetTexImage(1, texture, image.data(), words, &got) == 0 && got > 1;
        azerr = saved;
        if (!read || kv::db::headerCode16(image.data()) != 110) return {};
        // The count comes from the element and is capped by the words received less the header, so
        // the encoder does not read past the buffer.
        const size_t bytes = size_t(std::min(kv::db::headerCount(image.data()), got - 1)) * 8;
        kvimage::PngOptions options;
        options.keepAlpha = true;
        kvimage::Bytes png;
        if (kvimage::encodePng(reinterpret_cast<const uint8_t*>(image.data() + 1), bytes, options, &png) !=
            kvimage::Status::ok)
            return {};
        // Named by the texture's number, so a later scene in the same folder writes over the file
        // instead of adding another.
        const std::string name = folder_ + "/work_tex" + std::to_string(texture) + ".png";
        std::FILE* f = std::fopen(name.c_str(), "wb");
        if (!f) return {};
        const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
        // fclose is evaluated first, so the file is closed in either case; a short write or a
        // failed flush gives an empty name, and the faces fall back to their colour.
        if (std::fclose(f) != 0 || !ok) return {};
        return name;
    }

    std::string folder_;
    std::map<int32_t, std::string> names_;
};

// The faces of a plain stream, each into the mesh of the look it is drawn
// with; lines, points and the strokes of texts as rods and balls.
class FaceCollector {
public:
    FaceCollector(TexturePictures& pictures, double lineScale) : pictures_(pictures), lineScale_(lineScale) {}

    // Keyed by the full texture text. A map sorts its keys, so order keeps the sequence of first
    // use and the scene is written in drawing order of the textures.
    std::map<std::string, Mesh> meshes;
    std::vector<std::string> order;  // textures in order of first use
    // Both maps share rodOrder, because a texture may be used by rods, by balls or by both, and it
    // is declared once.
    std::map<std::string, std::vector<Rod>> rods, balls;
    std::vector<std::string> rodOrder;
    // Starts inverted, with low above high, so the first point sets both. cvWritePovScene
    // recognises a drawing without any points by finding it still inverted.
    Vec low{DBL_MAX, DBL_MAX, DBL_MAX}, high{-DBL_MAX, -DBL_MAX, -DBL_MAX};

    // The look is passed by value: changes inside a container act on the copy and are gone when
    // the nested call returns. False means a malformed stream, too deep a nesting or a failed
    // tessellation.
    bool walk(const double* s, int64_t words, Look look, int depth = 0)
    {
        if (depth > kMaxDepth) return false;
        for (int64_t pos = 0; pos < words;) {
            const double* e = s + pos;
            const int32_t code = kv::db::headerCode16(e), count = kv::db::headerCount(e);
            // An element is a header word and count payload words. Checking it against the words
            // left, in 64 bits, comes before the payload is read.
            if (count < 0 || pos + int64_t{count} + 1 > words) return false;
            if (code == 26 && count >= 1) {
                // The first payload word packs two int32 values, and the high one is the number of
                // coordinates that follow. A face of four corners has 12 of them and so needs a
                // count of at least 13.
                const int32_t values = kv::db::highInt(e + 1);
                if (kv::db::lowInt(e + 1) != 8 || values < 0 || values + 1 > count) return false;
                if (!addFace(e + 2, values / 3, look)) return false;
            } else if (code == 35 || code == 38 || code == 39) {
                // A container's attributes end with it.
                if (!walk(e + 1, count, look, depth + 1)) return false;
            } else if (code == 154 && count >= 6) {
                // A text's group: its normal and direction, then its strokes and faces.
                if (!walk(e + 7, count - 6, look, depth + 1)) return false;
            } else if (code == 68 && count >= 1) {
                // The payload's first word is not part of the nested stream, so the walk starts
                // after it and has one word less.
                if (!walk(e + 2, count - 1, look, depth + 1)) return false;
            } else if (code >= 71 && code <= 87) {
                // Changes the look of this level, so it acts on the elements that follow and not
                // on those before.
                look.take(e);
            } else if (!line(e, code, count, look, depth)) {
                return false;
            }
            pos += int64_t{count} + 1;
        }
        return true;
    }

private:
    bool addFace(const double* points, int32_t n, const Look& look)
    {
        std::string picture;
        // When no picture file could be made the name stays empty, and Look::texture falls back to
        // the plain colour.
        if (look.textured()) picture = pictures_.file(look.textureId);
        const std::string texture = look.texture(picture, faceNormal(points, n));
        auto [it, made] = meshes.try_emplace(texture);
        if (made) order.push_back(texture);
        // A mesh collects many faces, so only the vertices added by this one are used to widen the
        // bounds.
        const size_t before = it->second.vertices.size();
        if (!tess_.face(points, n, it->second)) return false;
        for (size_t i = before; i < it->second.vertices.size(); ++i) widen(it->second.vertices[i]);
        return true;
    }

    void widen(const Vec& p)
    {
        for (size_t k = 0; k < 3; ++k) low[k] = std::min(low[k], p[k]), high[k] = std::max(high[k], p[k]);
    }

    std::vector<Rod>& list(std::map<std::string, std::vector<Rod>>& in, const Look& look)
    {
        const std::string t = look.lineTexture();
        auto [it, made] = in.try_emplace(t);
        // The key can be new in this map and still be in rodOrder through the other one. Without
        // the search the texture would be declared and its rods written twice.
        if (made && std::find(rodOrder.begin(), rodOrder.end(), t) == rodOrder.end()) rodOrder.push_back(t);
        return it->second;
    }

    void rod(const Vec& a, const Vec& b, const Look& look)
    {
        for (double c : {a[0], a[1], a[2], b[0], b[1], b[2]})
            if (!std::isfinite(c)) return;
        // Half the paper width times the scale denominator: 0.3 mm at a denominator of 100 gives a
        // radius of 15 drawing units.
        const double r = look.lineWidth * lineScale_ / 2;
        // A piece without length is a point: the renderer refuses a rod of it.
        if (norm(sub(b, a)) <= r * 1e-6) {
            list(balls, look).push_back({a, a, r});
        } else {
            list(rods, look).push_back({a, b, r});
        }
        widen(a);
        widen(b);
    }

    // Lines, points, curves and texts; anything else is left out.
    bool line(const double* e, int32_t code, int32_t count, const Look& look, int depth)
    {
        // False comes only from a nested walk. An element that is too short, not finite or not
        // convertible is skipped with true, so that it does not end the whole scene.
        const double* p = e + 1;
        switch (code) {
        case 2:
        case 3:
            if (count >= 3) {
                const Vec a{p[0], p[1], p[2]};
                for (double c : a)
                    if (!std::isfinite(c)) return true;
                list(balls, look).push_back({a, a, look.lineWidth * lineScale_ / 2});
                widen(a);
            }
            return true;
        case 5:
            if (count >= 6) rod({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, look);
            return true;
        case 6:
        case 7:
        case 8:
        case 9: {
            // Codes 7 and 9 store six values for each point, and the first three are its position.
            // Codes 8 and 9 are closed: 12 values under code 8 are four points, giving three rods
            // and a fourth back to the start. Two points get no closing rod, as it would lie on
            // the first.
            const int32_t stride = code == 7 || code == 9 ? 6 : 3, n = count / stride;
            for (int32_t i = 0; i + 1 < n; ++i) {
                const double* a = p + stride * i;
                const double* b = a + stride;
                rod({a[0], a[1], a[2]}, {b[0], b[1], b[2]}, look);
            }
            if ((code == 8 || code == 9) && n > 2) {
                const double* a = p + stride * (n - 1);
                rod({a[0], a[1], a[2]}, {p[0], p[1], p[2]}, look);
            }
            return true;
        }
        case 10:
        case 11:
        case 12:
        case 13:
        case 16:
        case 17: {
            // A curve the expansion kept: its points.
            std::vector<double> points(4096);
            int32_t written = 0;
            const int32_t saved = azerr;
            const int32_t r = agOutlineToPointElement(e, count + 1, points.data(), int32_t(points.size()), &written);
            azerr = saved;
            if (r != 0 || written <= 0) return true;
            // The result goes through walk again one level deeper, so the depth limit ends the
            // recursion even if a conversion should hand back another curve.
            return walk(points.data(), written, look, depth + 1);
        }
        case 44:
        case 47: {
            // A text kept whole for the views' own drawing: its strokes.
            std::vector<double> strokes(size_t(count) * 64 + 65536);
            int32_t written = 0;
            int32_t option16 = 0, option28 = 0;
            // Both options are read before they are set to 0, and put back right after the call
            // and ahead of the first return, so the views' own drawing keeps its settings.
            agGetIntOption(16, &option16);
            agGetIntOption(28, &option28);
            agSetIntOption(16, 0);
            agSetIntOption(28, 0);
            const int32_t saved = azerr;
            const int32_t r = agmojn(e, strokes.data(), int32_t(strokes.size()), &written);
            azerr = saved;
            agSetIntOption(16, option16);
            agSetIntOption(28, option28);
            if (r != 0 || written <= 0) return true;
            std::vector<double> plain(size_t(written) + 1024);
            int32_t plainWords = 0;
            if (agPlainFaces(strokes.data(), written, plain.data(), int32_t(plain.size()), &plainWords) != 0)
                return true;
            // The strokes come back as ordinary lines and faces and are collected with the look of
            // the text itself.
            return walk(plain.data(), plainWords, look, depth + 1);
        }
        case 25:
        case 65: {
            // A face inside a text's group, which the plain rewrite passed by.
            std::vector<double> plain(size_t(count) + 64);
            int32_t written = 0;
            if (agPlainFaces(e, count + 1, plain.data(), int32_t(plain.size()), &written) != 0) return true;
            return walk(plain.data(), written, look, depth + 1);
        }
        default: return true;
        }
    }

    // Held by reference, so the picture store has to outlive the collector; cvWritePovScene
    // creates it first for that reason.
    TexturePictures& pictures_;
    double lineScale_;
    Tessellator tess_;
};

// The selection keys and reading settings switched for the window's
// figures, put back on every way out.
class ReadingScope {
public:
    explicit ReadingScope(int32_t n)
    {
        // The old keys are saved before the window's scope replaces them. The object must exist
        // before shownFigures runs and until the last figure is read, because both depend on these
        // settings.
        b4GetSelectKeys(keys_, 8, &count_);
        int32_t scope[3] = {}, c = 0;
        awGetWinDbScope(n, scope, &c);
        b4SetSelectKeys(scope, std::clamp(c, 0, 2));
        a7GetAttrMode(&mode_);
        a7SetAttrMode(0);
    }
    ~ReadingScope()
    {
        // Undone in the reverse order of the constructor.
        a7SetAttrMode(mode_);
        b4SetSelectKeys(keys_, std::clamp(count_, 0, 8));
    }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    int32_t keys_[8] = {};
    int32_t count_ = 0, mode_ = 0;
};

// The figures window n shows at its scope: each display record's owner
// resolved under the window's keys (a version valid now; none when the
// owner's versions all lie outside the scope), else the shown figure.
std::vector<std::pair<int32_t, int32_t>> shownFigures(int32_t n)
{
    std::vector<std::pair<int32_t, int32_t>> out;  // (figure, owner)
    // An entry has five int32 values, the last being the number of its key set; an index record
    // has eleven.
    std::vector<int32_t> entries(size_t(5) * kBatch), recs(size_t(kRecordWords) * kBatch);
    int32_t cursor = 0;
    do {
        int32_t count = 0;
        alesstB(n, entries.data(), kBatch, &count, &cursor);
        // An empty batch ends the loop even if the cursor is not 0, so a cursor that does not
        // advance cannot keep it running.
        if (count <= 0) break;
        for (int32_t i = 0; i < std::min(count, kBatch); ++i) {
            const KeySetNo set = entries[size_t(i) * 5 + 4];
            if (set <= 0) continue;
            int32_t at = 0;
            do {
                int32_t got = 0;
                aoIdxReadBatch(set, recs.data(), kBatch, &got, &at);
                for (int32_t k = 0; k < std::min(got, kBatch); ++k) {
                    const int32_t* r = &recs[size_t(k) * kRecordWords];
                    const int32_t shown = r[0], owner = r[10];
                    // Word 0 is the shown figure, word 10 its owner and word 7 the flags. Hidden
                    // records and those without a figure are passed over.
                    if (shown <= 0 || (r[7] & kHiddenRecord) != 0) continue;
                    int32_t figure = shown;
                    // An owner that is no longer valid, or that has no figure relation, is not
                    // resolved; the record's own figure is then used.
                    if (owner > 0 && m_a4vc(owner) != 0 && m_a4sf1(owner, kRelFigure) != 0) {
                        int32_t range[8] = {}, keys[8] = {}, valid = 0;
                        const int32_t saved = azerr;
                        b4ksfFirst(owner, kRelFigure, range, keys, &valid);
                        azerr = saved;
                        // The owner has versions, but none is valid under the window's keys, so
                        // nothing of it is shown. Falling back to the recorded figure would draw a
                        // version outside the scope.
                        if (valid <= 0) continue;
                        figure = valid;
                    }
                    if (m_a4vc(figure) != 0) out.emplace_back(figure, owner);
                }
                if (got <= 0) break;
            } while (at != 0);
        }
    } while (cursor != 0);
    return out;
}

// One figure's faces, its owner's display attributes first.
bool collectFigure(int32_t figure, int32_t owner, FaceCollector& faces)
{
    std::vector<double> stream(4096), expanded, plain;
    int64_t used = 0;
    // The owner's attributes go to the front of the stream, so walk applies them first and an
    // attribute inside the figure overrides them. At most 400 words are taken, which the initial
    // 4096 can hold.
    if (owner > 0) {
        std::vector<int64_t> attrs(400);
        int32_t count = 0;
        const int32_t saved = azerr;
        if (bcGetRecordAttrs(owner, attrs.data(), 400, &count) == 0 && count > 0) {
            count = std::min(count, 400);
            std::memcpy(stream.data(), attrs.data(), size_t(count) * 8);
            used = count;
        }
        azerr = saved;
    }
    int32_t cursor = 0;
    do {
        const int32_t from = cursor;
        int32_t length = 0;
        const int32_t room = static_cast<int32_t>(stream.size() - size_t(used));
        int32_t r = a7ReadFigure(figure, stream.data() + used, room, &length, &cursor);
        if (r == 1 && stream.size() < (size_t(1) << 26)) {
            stream.resize(stream.size() * 2);
            cursor = from;
            continue;
        }
        if (r != 0) return false;
        used += std::clamp<int64_t>(length, 0, room);
    } while (cursor != 0);
    // Result 1 is answered with a buffer twice as large: 100 words in use start at 1424 and go on
    // to 2848. The ceiling of 2^27 words keeps the capacity within an int32 and ends the loop.
    for (size_t cap = size_t(used) * 4 + 1024;; cap *= 2) {
        if (cap > (size_t(1) << 27)) return false;
        expanded.resize(cap);
        int32_t written = 0;
        const int32_t r = agExpand(stream.data(), int32_t(used), expanded.data(), int32_t(cap), &written);
        if (r == 1) continue;
        if (r != 0) return false;
        expanded.resize(size_t(std::clamp<int32_t>(written, 0, int32_t(cap))));
        break;
    }
    // A second pass, with the same growth, rewrites the expanded faces into the plain form that
    // walk reads as code 26.
    for (size_t cap = expanded.size() + 1024;; cap *= 2) {
        if (cap > (size_t(1) << 27)) return false;
        plain.resize(cap);
        int32_t written = 0;
        const int32_t r = agPlainFaces(expanded.data(), int32_t(expanded.size()), plain.data(), int32_t(cap), &written);
        if (r == 1) continue;
        if (r != 0) return false;
        plain.resize(size_t(std::clamp<int32_t>(written, 0, int32_t(cap))));
        break;
    }
    // A fresh Look for each figure, so no attribute carries over from the one before.
    return faces.walk(plain.data(), int64_t(plain.size()), Look{});
}

// A light colour block (flag, red, green, blue; intensity) times its intensity.
Vec lightColour(const double* element, int32_t word)
{
    // White is the value left when the palette number cannot be read. The block takes two words
    // and the intensity is the third: for a light's block at word 17 it is word 19. The product is
    // not limited to 1.
    Vec c{1, 1, 1};
    const double* w = element + word;
    if (at<int32_t>(w, 0) == 0) {
        c = {at<float>(w, 4), at<float>(w, 8), at<float>(w, 12)};
    } else {
        palette(at<int32_t>(w, 4), c);
    }
    return mul(c, element[word + 2]);
}

std::string fade(const double* e)
{
    const double linear = e[27], quadratic = e[28];
    // 2 / (1 + (d / D)^p) against 1 / (c + l d + q d^2) far away.
    if (quadratic > 0) return " fade_distance " + num(1 / std::sqrt(2 * quadratic)) + " fade_power 2";
    // For l = 0.1 the distance is 5, and 2 / (1 + d / 5) approaches 10 / d, which is 1 / (0.1 d).
    if (linear > 0) return " fade_distance " + num(1 / (2 * linear)) + " fade_power 1";
    return "";
}

std::string lightText(const double* e, int32_t words, const Vec& centre, double reach)
{
    // The kind is the low half of word 23. What words 24 to 26 mean depends on it: the cone and
    // tightness for a spotlight, two radii and the tightness for a cylinder.
    const int32_t kind = kv::db::lowInt(e + 23);
    const Vec position{e[1], e[2], e[3]}, direction = unit({e[10], e[11], e[12]});
    const std::string colour = " color rgb " + vec(lightColour(e, 17));
    switch (kind) {
    case 0: {
        // Parallel: from far outside the model along its direction.
        const Vec from = sub(centre, mul(direction, reach));
        return "light_source { " + vec(from) + colour + " parallel point_at " + vec(centre) + " }\n";
    }
    case 2: {
        // Both angles are measured from the axis in degrees. Light is full within three quarters
        // of the cone and falls to nothing at its edge: 40 gives radius 30 and falloff 40.
        const double cone = std::clamp(e[24], 0.0, 90.0);
        return "light_source { " + vec(position) + colour + " spotlight point_at " + vec(add(position, direction)) +
               " radius " + num(cone * 0.75) + " falloff " + num(cone) + " tightness " +
               num(std::clamp(e[25], 0.0, 100.0)) + fade(e) + " }\n";
    }
    case 3: {
        // Here the values are lengths, not angles. The falloff is raised to the radius where it is
        // smaller, so the outer edge never lies inside the fully lit part.
        const double radius = std::max(e[24], 0.0), falloff = std::max(e[25], radius);
        return "light_source { " + vec(position) + colour + " cylinder point_at " + vec(add(position, direction)) +
               " radius " + num(radius) + " falloff " + num(falloff) + " tightness " +
               num(std::clamp(e[26], 0.0, 100.0)) + " }\n";
    }
    case 4: {
        // The area's sizes and counts stand in words 29 to 31, beyond what the caller has checked,
        // so a shorter element gives no light.
        if (words < kAreaLightWords) return "";
        const Vec x = unit({e[4], e[5], e[6]}), y = unit({e[7], e[8], e[9]});
        // The two counts share word 31. At least one lamp each way keeps the grid valid, and 64
        // bounds the shadow tests of one light.
        const int32_t n1 = std::clamp(kv::db::lowInt(e + 31), 1, 64), n2 = std::clamp(kv::db::highInt(e + 31), 1, 64);
        return "light_source { " + vec(position) + colour + " area_light " + vec(mul(x, e[29])) + ", " +
               vec(mul(y, e[30])) + ", " + std::to_string(n1) + ", " + std::to_string(n2) + " adaptive 1" + fade(e) +
               " }\n";
    }
    // A point light, which also serves for any kind without a case of its own.
    default: return "light_source { " + vec(position) + colour + fade(e) + " }\n";
    }
}

std::string camera(int32_t n)
{
    const auto& t = kv::view::table();
    const size_t i = size_t(n - 1);
    // Twelve values: the eye, then the view's x, y and z axes. The view looks along minus z.
    const auto& f = t.viewFrame[i];
    const Vec eye{f[0], f[1], f[2]}, x = unit({f[3], f[4], f[5]}), y = unit({f[6], f[7], f[8]}),
                                     z = unit({f[9], f[10], f[11]});
    const auto& ext = t.viewExtents[i];
    // The lower bound keeps the aspect ratio w / h from dividing by zero when the extents are
    // empty.
    const double w = std::max(std::abs(ext[2] - ext[0]), 1e-9), h = std::max(std::abs(ext[3] - ext[1]), 1e-9);
    const Vec target{t.viewTarget[i][0], t.viewTarget[i][1], t.viewTarget[i][2]};
    // At least 1, so that the look_at point cannot fall on the camera itself when eye and target
    // coincide.
    const double reach = std::max(norm(sub(target, eye)), 1.0);
    if (awGetProjection(n) == kParallelProjection) {
        // The extents' centre, seen from the eye along the view axis.
        const Vec centre = add(eye, add(mul(x, (ext[0] + ext[2]) / 2), mul(y, (ext[1] + ext[3]) / 2)));
        // The renderer's axes are left-handed; the negative right vector keeps the picture from
        // coming out mirrored. In a parallel view the lengths of up and right are the visible size
        // itself.
        return "camera { orthographic location " + vec(centre) + " sky " + vec(y) + " up y*" + num(h) + " right -x*" +
               num(w) + " look_at " + vec(sub(centre, mul(z, reach))) + " }\n";
    }
    const double d = std::max(t.perspDistance[i], 1e-9);
    // Through the extents' centre on the picture plane z = -D.
    const Vec ray = unit(add(mul(z, -d), add(mul(x, (ext[0] + ext[2]) / 2), mul(y, (ext[1] + ext[3]) / 2))));
    // The horizontal angle that spans the width w at distance d: w = 2 and d = 1 give 2 * atan(1)
    // = 90 degrees. The division by M_PI turns radians into degrees.
    const double angle = 2 * std::atan(w / 2 / d) * 180 / M_PI;
    return "camera { perspective location " + vec(eye) + " sky " + vec(y) + " up y right -x*" + num(w / h) + " angle " +
           num(angle) + " look_at " + vec(add(eye, mul(ray, reach))) + " }\n";
}

int32_t fail(int32_t status)
{
    azerr = status;
    return status;
}

// The renderer's include folders: the settings' include text names its
// files as a case-blind file system finds them ("Woods.inc"), the packaged
// library holds them in its own case ("woods.inc").
const char* const kIncludeFolders[] = {"/usr/share/povray-3.7/include", "/usr/local/share/povray-3.7/include"};

std::string includeName(const std::string& name, const std::string& sceneFolder)
{
    // A name with a folder in it is left as it stands; just the bare file name is looked up.
    if (name.empty() || name.find('/') != std::string::npos) return name;
    std::vector<std::string> folders{sceneFolder};
    folders.insert(folders.end(), std::begin(kIncludeFolders), std::end(kIncludeFolders));
    // An exact match in any folder wins before a match in another case is tried. The scene's
    // folder comes first in both passes.
    for (const std::string& folder : folders)
        if (::access((folder + "/" + name).c_str(), F_OK) == 0) return name;
    for (const std::string& folder : folders) {
        DIR* d = ::opendir(folder.c_str());
        if (!d) continue;
        std::string found;
        while (const dirent* e = ::readdir(d))
            if (::strcasecmp(e->d_name, name.c_str()) == 0) {
                // The name is copied before closedir, after which the entry must not be used.
                found = e->d_name;
                break;
            }
        ::closedir(d);
        if (!found.empty()) return found;
    }
    // Nothing matched, so the name is returned unchanged and the renderer reports the missing file
    // itself.
    return name;
}

// The include text with each #include "name" in the case the renderer finds.
std::string includeText(const std::string& text, const std::string& sceneFolder)
{
    std::string out;
    // Start of the text not yet copied. It moves when a name is replaced, so everything between
    // two names is carried over as it is.
    size_t from = 0;
    for (size_t at = text.find("#include"); at != std::string::npos; at = text.find("#include", at + 1)) {
        const size_t open = text.find_first_not_of(" \t", at + 8);
        // A directive not followed by a quote, such as one naming a variable, stays as written.
        if (open == std::string::npos || text[open] != '"') continue;
        const size_t close = text.find('"', open + 1);
        if (close == std::string::npos) break;
        out.append(text, from, open + 1 - from);
        out += includeName(text.substr(open + 1, close - open - 1), sceneFolder);
        // Set to the closing quote, not past it, so the next append copies it. In #include
        // "Woods.inc" the quotes are at 9 and 19: characters 0 to 9 are copied, then the found
        // name, and copying resumes at 19.
        from = close;
    }
    out.append(text, from, std::string::npos);
    return out;
}

}  // namespace
}  // namespace kv::materials

using namespace kv::materials;

extern "C" int32_t cvWritePovScene(int32_t n, const char* path, int32_t length)
{
    // Status 2 is a null path or an unsuitable window, 3 a figure that could not be collected, 1 a
    // scene file that could not be written. bcPovRender tells 1 from the rest through azerr.
    if (path == nullptr || awViewClass(n) != kViewClass3d || kv::view::slotOf(n) < 0) return fail(2);
    const PovOutputSettings& s = povSettings();
    const std::string file = kvsys::resolve(length < 0 ? std::string(path) : std::string(path, size_t(length)));
    // The pictures go into the scene's own folder and are written while the figures are collected,
    // before the scene file is opened.
    TexturePictures pictures(std::filesystem::path(file).parent_path().string());
    // Line widths are paper millimetres: at the window's drawing scale.
    const int32_t denominator = kv::view::table().awWinScaleDen[size_t(n - 1)];
    // Without a valid denominator the widths are used unscaled.
    FaceCollector faces(pictures, denominator > 0 ? denominator : 1.0);
    {
        ReadInWorkFrame frame;
        // Both guards end with this block, so the caller's keys and reading settings are back
        // before camera, lights and file are dealt with, and also when a figure fails.
        ReadingScope scope(n);
        for (const auto& [figure, owner] : shownFigures(n))
            if (!collectFigure(figure, owner, faces)) return fail(3);
    }
    std::string t = "#version 3.7;\nglobal_settings { assumed_gamma 2.2 }\n";
    if (s.includeLength > 0) {
        // The include array is read by its stored length, held within the array, and not up to a
        // NUL. It comes ahead of the meshes because their texture texts can use names that it
        // declares.
        const std::string include(s.include,
                                  size_t(std::clamp<int32_t>(s.includeLength, 0, int32_t(sizeof s.include))));
        t += includeText(include, std::filesystem::path(file).parent_path().string()) + "\n";
    }
    t += camera(n);
    if (s.backgroundMode == 0) {
        // Palette entry 0 gives the background, or black when the palette cannot be read. Any mode
        // other than 0 and 1 writes no background statement.
        Vec back{0, 0, 0};
        palette(0, back);
        t += "background { rgb " + vec(back) + " }\n";
    } else if (s.backgroundMode == 1) {
        t += "background { rgb " + vec({s.background1[0], s.background1[1], s.background1[2]}) + " }\n";
    }
    const LightTable& lights = lightTable();
    if (lights.ambientFigure > 0) {
        double e[kLightRoom] = {};
        int32_t words = 0;
        // The colour block starts at word 1 and its intensity is word 3, so four words are the
        // least that can be read. Without a readable figure the renderer's own default ambient
        // light applies.
        if (readLightFigure(lights.ambientFigure, e, kLightRoom, &words) == 0 && words >= 4)
            t += "global_settings { ambient_light rgb " + vec(lightColour(e, 1)) + " }\n";
    }
    // Nothing was collected if the bounds are still inverted; zeros then stand in, since the
    // difference of the extreme values would overflow.
    const bool empty = faces.low[0] > faces.high[0];
    const Vec low = empty ? Vec{0, 0, 0} : faces.low, high = empty ? Vec{0, 0, 0} : faces.high;
    const Vec centre = mul(add(low, high), 0.5);
    // Ten diagonals of the model and no less than 100,000, which is the distance lightText uses
    // for parallel lights.
    const double reach = std::max(norm(sub(high, low)) * 10, 1e5);
    for (int32_t i = 0; i < std::clamp(lights.count, 0, kLightCapacity); ++i) {
        if (lights.states[i] != 1 && lights.states[i] != 2) continue;
        double e[kLightRoom] = {};
        int32_t words = 0;
        // A light that cannot be read, is too short or is another kind of element is left out, and
        // the scene goes on without it.
        if (readLightFigure(lights.figures[i], e, kLightRoom, &words) != 0 || words < kLightWords ||
            kv::db::headerCode16(e) != 111)
            continue;
        t += lightText(e, words, centre, reach);
    }
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr) return fail(1);
    // The writes below are chained on ok: after the first failure the rest are skipped, and the
    // status is decided once when the file is closed.
    bool ok = std::fwrite(t.data(), 1, t.size(), f) == t.size();
    std::string line;
    for (const std::string& texture : faces.order) {
        const Mesh& m = faces.meshes[texture];
        // A texture is entered before its face is tessellated, so a mesh can be empty when its
        // faces had too few or unusable points. The renderer does not accept a mesh2 without
        // triangles.
        if (m.triangles.empty()) continue;
        ok = ok && std::fprintf(f, "mesh2 {\n  vertex_vectors { %zu", m.vertices.size()) > 0;
        for (const Vec& v : m.vertices) {
            line = ",\n    " + vec(v);
            ok = ok && std::fwrite(line.data(), 1, line.size(), f) == line.size();
        }
        ok = ok && std::fprintf(f, "\n  }\n  face_indices { %zu", m.triangles.size()) > 0;
        for (const auto& tri : m.triangles)
            ok = ok && std::fprintf(f, ",\n    <%d, %d, %d>", tri[0], tri[1], tri[2]) > 0;
        line = "\n  }\n  " + texture + "\n}\n";
        ok = ok && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    }
    // Lines and points as rods and balls of their width, lit by nothing
    // and casting no shadow, as the views draw them.
    for (size_t k = 0; k < faces.rodOrder.size(); ++k) {
        const std::string& texture = faces.rodOrder[k];
        // Numbered by position in rodOrder and so unique. Rods and balls refer to the declared
        // name, so the texture text is not repeated for every piece.
        const std::string name = "KvLine" + std::to_string(k);
        line = "#declare " + name + " = " + texture + "\n";
        ok = ok && std::fwrite(line.data(), 1, line.size(), f) == line.size();
        // For a texture used by balls alone, the lookup gives an empty list and the loop writes
        // nothing.
        for (const Rod& r : faces.rods[texture]) {
            line = "cylinder { " + vec(r.a) + ", " + vec(r.b) + ", " + num(r.radius) + " texture { " + name +
                   " } no_shadow }\n";
            ok = ok && std::fwrite(line.data(), 1, line.size(), f) == line.size();
        }
        for (const Rod& r : faces.balls[texture]) {
            line = "sphere { " + vec(r.a) + ", " + num(r.radius) + " texture { " + name + " } no_shadow }\n";
            ok = ok && std::fwrite(line.data(), 1, line.size(), f) == line.size();
        }
    }
    // fclose is evaluated first, so the file is closed after a failed write as well, and an error
    // in the final flush is caught.
    if (std::fclose(f) != 0 || !ok) return fail(1);
    azerr = 0;
    return 0;
}

// Attribute records to the renderer's attribute state, light records to
// OpenGL lights.
//
// Invariants
//  - Each ajwSetMaterial starts from the reset of step 1: no texture, no
//    ambient or diffuse, alpha 1, no background colour; what a record does
//    not name keeps the previous element's value.
//  - A record is read only within the length given: a count that runs past
//    the end stops the walk.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <cstring>

#include "hlwaz/status.h"
#include "materials/api.h"
#include "window/gllight.h"
#include "window/glservices.h"

namespace {

// Copies the bytes because records arrive as int32_t arrays: a double in them may sit on a 4-byte
// boundary, where a cast pointer would be misaligned. Offsets are in bytes, so eight-byte word k
// is at 8 * k.
template <class T> T at(const void* base, size_t byteOffset) {
    T v;
    std::memcpy(&v, static_cast<const char*>(base) + byteOffset, sizeof v);
    return v;
}

bool tableColour(int32_t number, float out[3]) {
    int32_t rgb[3];
    // Saved because a failed lookup may change azerr, and a missing colour is not to count as an
    // error of the caller.
    const int32_t status = azerr;
    if (kv::materials::api().bcGetPaletteColors("NORIXCOL", number, 1, rgb) != 0) {
        azerr = status;  // the caller keeps its colour
        return false;
    }
    // Written after the lookup has succeeded, so a miss leaves out as it was. Table values map
    // from 0-255 to 0-1: 51 becomes 0.2.
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(rgb[i]) / 255.0f;
    return true;
}

// A colour payload (w1.lo mode; by value w1.hi, w2.lo, w2.hi; else w1.hi the
// number). False when a number is not in the table; the colour is untouched.
bool payloadColour(const int32_t* payload, int32_t count, float out[3]) {
    if (count < 1) return false;
    if (payload[0] != 0) return tableColour(payload[1], out);
    // Blue ends at byte 16, so a colour by value needs two eight-byte words; a colour number fits
    // in one.
    if (count < 2) return false;
    out[0] = at<float>(payload, 4);
    out[1] = at<float>(payload, 8);
    out[2] = at<float>(payload, 12);
    return true;
}

// A light colour pair of words [mode][r] [g][b] and the intensity: RGBA when given by value.
bool lightColour(const void* record, int word, float out[4]) {
    // The word index becomes a byte offset: for word 14 the mode is at 112, red at 116, green at
    // 120, blue at 124 and the intensity at 128.
    const size_t o = static_cast<size_t>(word) * 8;
    // Any other mode returns false, and ajwSetLight then leaves that colour of the light as OpenGL
    // has it.
    if (at<int32_t>(record, o) != 0) return false;
    const double intensity = at<double>(record, o + 16);
    out[0] = static_cast<float>(at<float>(record, o + 4) * intensity);
    out[1] = static_cast<float>(at<float>(record, o + 8) * intensity);
    out[2] = static_cast<float>(at<float>(record, o + 12) * intensity);
    out[3] = 1.0f;
    return true;
}

}  // namespace

// One state for the whole program, made at first use. The overlay drawing reads and changes the
// same object, so a change to a field's meaning reaches there too.
GlAttrState& ajwAttrState() {
    static GlAttrState s;
    return s;
}

extern "C" {

// Walks the records once, storing most attributes in the shared state but sending emission and
// shininess straight to OpenGL. The choice of a colour list waits until the end, because it
// depends on several records together.
KV_EXPORT void ajwSetMaterial(const int32_t* records, int32_t length) {
    GlAttrState& a = ajwAttrState();
    const GlServices& sv = ajwGlServices();
    a.textureOn = a.textureNumber = 0;
    a.textureObject = 0;
    a.ambientSet = a.diffuseSet = 0;
    // Must be reset before the walk, as records 77 and 78 copy this alpha into their own colours.
    a.colour[3] = 1.0f;
    a.backgroundColour = 0;

    // Points into the caller's records, so it is good for this call and must not be stored.
    const int32_t* lastColour = nullptr;
    bool noList = false, materialApplied = false;
    for (int32_t i = 0; records && i + 2 <= length;) {
        const int32_t code = records[i], count = records[i + 1];
        // Counts are in eight-byte words while i and length are in 32-bit units: a record with a
        // count of 2 takes 2 + 4 = 6 units.
        if (count < 0 || int64_t{i} + 2 + 2 * int64_t{count} > length) break;
        const int32_t* w = records + i + 2;
        switch (code) {
        case 74:
            if (count >= 1) {
                // Cleared first so that a one-word record does not keep the green and blue of an
                // earlier one.
                std::memset(a.colourRecord, 0, sizeof a.colourRecord);
                std::memcpy(a.colourRecord, w, sizeof(int32_t) * static_cast<size_t>(count >= 2 ? 4 : 2));
                // A number not in the table keeps the previous colour, yet the record still counts
                // as the last colour below.
                payloadColour(w, count, a.colour);
                lastColour = w;
                if (w[0] != 0 && w[1] == 103) a.backgroundColour = 1;
                // Numbers 103 and 0 rule out a colour list for the whole call, even if another
                // record 74 follows.
                if (w[0] != 0 && (w[1] == 103 || w[1] == 0)) noList = true;
            }
            break;
        case 71:
            if (count >= 1) a.markerKind = w[0], a.markerSize = at<float>(w, 4);
            break;
        case 73:
            if (count >= 1) a.lineType = w[0];
            break;
        case 72:
            if (count >= 1) {
                a.fill[0] = w[0];
                a.fill[1] = w[1];
                // A missing third value becomes 0 and does not keep the earlier one.
                a.fill[2] = count >= 2 ? w[2] : 0;
            }
            break;
        case 76:
            if (count >= 1) a.lineWidth = at<float>(w, 0);
            break;
        case 75:
            if (count >= 1) {
                // The payload is a translucency: 0.25 gives an alpha of 0.75. It is written to all
                // three colours, and 77 and 78 copy it from colour[3], so the records may come in
                // either order.
                const float alpha = static_cast<float>(1.0 - at<double>(w, 0));
                a.colour[3] = a.ambient[3] = a.diffuse[3] = alpha;
            }
            break;
        case 77:
        case 78: {
            float* target = code == 77 ? a.ambient : a.diffuse;
            int32_t& set = code == 77 ? a.ambientSet : a.diffuseSet;
            // An empty record switches the colour off, whereas a failed table lookup leaves both
            // the colour and its flag alone.
            if (count == 0) {
                set = 0;
            } else if (payloadColour(w, count, target)) {
                target[3] = a.colour[3];
                set = 1;
                materialApplied = true;
            }
            break;
        }
        case 80:
            if (count == 0) {
                a.emission[0] = a.emission[1] = a.emission[2] = 0.0f;
            } else {
                payloadColour(w, count, a.emission);
            }
            a.emission[3] = 1.0f;
            // Takes effect at once, or goes into the display list being compiled; ambient and
            // diffuse are merely stored here.
            glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, a.emission);
            break;
        case 79:
        case 81:
            if (count >= 1) glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, static_cast<float>(at<double>(w, 0)));
            break;
        case 82:
            if (count == 0) {
                a.textureOn = 0;
            } else {
                a.textureOn = 1;
                a.textureNumber = w[0];
                // Zeroed again so that, after an earlier record 82 in the same call, a load that
                // writes nothing does not leave that texture's object behind.
                a.textureObject = 0;
                kv::materials::api().bcLoadTexture(1, w[0], &a.textureObject);
            }
            break;
        case 83:
            if (count >= 1) {
                a.texCoordMode = w[0];
                a.texPlaneMapping = w[1];
                if (w[0] != 2) {
                    a.texPlanesSet = 0;
                    // Word 0 holds the mode and mapping, words 1 and 2 the parameters, words 3 to
                    // 14 the planes. A count of 5 thus sets both parameters and the first two
                    // plane values; the others keep their old values.
                    for (int k = 0; k < 2 && k + 2 <= count; ++k) a.texParams[k] = at<double>(w, 8 * (k + 1));
                    for (int k = 0; k < 12 && k + 4 <= count; ++k) a.texPlanes[k] = at<double>(w, 8 * (k + 3));
                }
            }
            break;
        case 87:
            // Gets the whole record with its header, not just the payload as the other cases do.
            if (sv.setArrowAttr) sv.setArrowAttr(records + i);
            break;
        default:
            break;
        }
        // Unknown codes are stepped over by their count, so new record kinds do not break the
        // walk.
        i += 2 + 2 * count;
    }

    // Looked up on every call, so a changed table reaches the next element; black stands in when
    // the entry is missing.
    if (!tableColour(121, a.edge)) a.edge[0] = a.edge[1] = a.edge[2] = 0.0f;

    // A list is picked for a plain opaque colour during recording, without ambient or diffuse of
    // its own. The exact comparison works because alpha is either the reset 1 or 1 - 0.0. If the
    // test fails, colourList keeps its value.
    if (lastColour && !noList && a.colour[3] == 1.0f && !materialApplied && ajwRendererState().recording) {
        if (lastColour[0] != 0) {
            a.colourList = kv::materials::api().bcColorList(lastColour[1]);
        } else {
            const float rgb[3] = {at<float>(lastColour, 4), at<float>(lastColour, 8), at<float>(lastColour, 12)};
            a.colourList = kv::materials::api().bcRgbColorList(rgb);
        }
    }
}

// Light -1 stands for the scene's ambient light, whose colour starts at word 1; other negative
// numbers are ignored. Both position and spot direction pass through the modelview matrix current
// at the call, so that matrix must be loaded first.
KV_EXPORT void ajwSetLight(int32_t light, const void* record) {
    if (!record) return;
    if (light == -1) {
        float c[4];
        if (lightColour(record, 1, c)) glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
        return;
    }
    if (light < 0) return;
    const GLenum l = GL_LIGHT0 + static_cast<GLenum>(light);
    // Word 23 holds two 32-bit values, the kind at byte 184 and the switch at byte 188. Any switch
    // value but 1 turns the light off.
    const int32_t kind = at<int32_t>(record, 23 * 8), on = at<int32_t>(record, 23 * 8 + 4);
    on == 1 ? glEnable(l) : glDisable(l);
    auto word = [&](int k) { return at<double>(record, static_cast<size_t>(k) * 8); };
    if (kind == 0) {
        // A fourth component of 0 makes the light directional. OpenGL wants the vector towards the
        // light, hence the negation: a light shining along (0, 0, -1) is placed at (0, 0, 1, 0).
        const GLfloat p[4] = {static_cast<float>(-word(10)), static_cast<float>(-word(11)),
                              static_cast<float>(-word(12)), 0.0f};
        glLightfv(l, GL_POSITION, p);
        // Undoes the cone that an earlier spot light may have left on this light number.
        glLightf(l, GL_SPOT_CUTOFF, 180.0f);
    } else {
        const GLfloat p[4] = {static_cast<float>(word(1)), static_cast<float>(word(2)), static_cast<float>(word(3)),
                              1.0f};
        const GLfloat d[3] = {static_cast<float>(word(10)), static_cast<float>(word(11)),
                              static_cast<float>(word(12))};
        glLightfv(l, GL_POSITION, p);
        glLightfv(l, GL_SPOT_DIRECTION, d);
        // Kind 1 shines all round; any further kind is a spot with its cutoff in word 24 and
        // exponent in word 25.
        if (kind == 1) {
            glLightf(l, GL_SPOT_CUTOFF, 180.0f);
        } else {
            glLightf(l, GL_SPOT_CUTOFF, static_cast<float>(word(24)));
            glLightf(l, GL_SPOT_EXPONENT, static_cast<float>(word(25)));
        }
        glLightf(l, GL_CONSTANT_ATTENUATION, static_cast<float>(word(26)));
        glLightf(l, GL_LINEAR_ATTENUATION, static_cast<float>(word(27)));
        glLightf(l, GL_QUADRATIC_ATTENUATION, static_cast<float>(word(28)));
    }
    float c[4];
    // The three colours start at words 14, 17 and 20, three words apart, as colour and intensity
    // fill three words.
    if (lightColour(record, 14, c)) glLightfv(l, GL_AMBIENT, c);
    if (lightColour(record, 17, c)) glLightfv(l, GL_DIFFUSE, c);
    if (lightColour(record, 20, c)) glLightfv(l, GL_SPECULAR, c);
}

// Moves a light without touching its colours, cone, attenuation or switch, which stay as
// ajwSetLight left them.
KV_EXPORT void ajwSetLightPosition(int32_t light, int32_t positional, const double* direction,
                                   const double* position) {
    if (light < 0 || !direction) return;
    const GLenum l = GL_LIGHT0 + static_cast<GLenum>(light);
    // A positional light given without a position is treated as directional.
    if (positional && position) {
        const GLfloat p[4] = {static_cast<float>(position[0]), static_cast<float>(position[1]),
                              static_cast<float>(position[2]), 1.0f};
        const GLfloat d[3] = {static_cast<float>(direction[0]), static_cast<float>(direction[1]),
                              static_cast<float>(direction[2])};
        glLightfv(l, GL_POSITION, p);
        glLightfv(l, GL_SPOT_DIRECTION, d);
    } else {
        // Negated for the same reason as kind 0 in ajwSetLight.
        const GLfloat p[4] = {static_cast<float>(-direction[0]), static_cast<float>(-direction[1]),
                              static_cast<float>(-direction[2]), 0.0f};
        glLightfv(l, GL_POSITION, p);
    }
}

}  // extern "C"

// Helpers shared by the face, mesh and polyface drawers.
#include <cmath>

#include "hlwa6/tolerance.h"
#include "hlwaz/diag.h"
#include "render/faces.h"

namespace kvrender {

FaceRead readFace(const void* at, int32_t words, std::initializer_list<int32_t> codes, Face* face) {
    if (!at || words < 1) return FaceRead::NotAFace;
    const Word head = word(at, 0);
    bool known = false;
    for (int32_t c : codes) known = known || head.lo() == c;
    if (!known) return FaceRead::NotAFace;
    Face f;
    f.at = static_cast<const unsigned char*>(at);
    f.code = head.lo();
    f.count = head.hi();
    // The count leaves out the head word, so a face takes count + 1 words: with 10 words left a
    // count of 9 fits and 10 is Damaged. Passing this test also makes the read of word 1 below
    // stay inside the stream.
    if (f.count < 1 || f.count >= words) return FaceRead::Damaged;
    f.kind = word(at, 1).lo();
    f.values = word(at, 1).hi();
    // One word for kind and values, then the values, then any stored normal: 12 values need 13
    // words, or 16 with a normal. The sum is 64-bit so a huge value count cannot wrap, and the
    // modulo lets 10026 be judged as 26.
    const int64_t needed = 1 + int64_t{f.values} + (hasStoredNormal(f.code % 10000) ? 3 : 0);
    if (f.values < 0 || needed > f.count) return FaceRead::Damaged;
    *face = f;
    return FaceRead::Ok;
}

// Doubles from one vertex to the next; 0 marks a kind that is no point list, so test it before
// dividing by it.
int32_t stride3d(int32_t kind) {
    switch (kind) {
    case 8: return 3;
    case 9: return 6;
    case 14: return 5;
    case 15: return 8;
    default: return 0;
    }
}

int32_t stride2d(int32_t kind) {
    switch (kind) {
    case 10008: return 2;
    case 10014: return 4;
    default: return 0;
    }
}

bool finitePoints(const double* points, int64_t n, int32_t stride, int dimension) {
    // The 64-bit index keeps i * stride from overflowing; an empty list passes.
    for (int64_t i = 0; i < n; ++i)
        for (int k = 0; k < dimension; ++k)
            if (!std::isfinite(points[i * stride + k])) return false;
    return true;
}

int32_t withoutTrailingCopies(const double* points, int32_t n, int32_t stride, int dimension) {
    auto same = [&](int32_t i) {
        const double* p = points + int64_t{i} * stride;
        return dimension == 2 ? sameXY(p, points) : sameXYZ(p, points);
    };
    while (n > 1 && same(n - 1)) --n;
    // Points equal to the first are dropped from the end only, and one always stays: A B C A A
    // gives 3, A A A gives 1.
    return n;
}

void dumpFailingFace(const void* element, int32_t words) { m_azzout("エラーの面", element, words); }

ClientArrays::~ClientArrays() {
    vertex(false);
    normal(false);
    texCoord(false);
    colour(false);
    edgeFlag(false);
}

void ClientArrays::set(GLenum array, bool& state, bool on) {
    if (state == on) return;
    if (on) {
        glEnableClientState(array);
    } else {
        glDisableClientState(array);
    }
    state = on;
}

void faceTexturing(const Face& f, bool ownCoordinates, bool twoD) {
    if (D().textureOn == 0) return;
    if (ownCoordinates) {
        // Generated coordinates would override the ones the vertices carry.
        texGenOff();
        return;
    }
    if (D().texPlaneMapping == 0) {
        if (twoD) {
            ajFaceTexPlanes2d(f.at);
        } else {
            ajFaceTexPlanes(f.at);
        }
    }
    texGenOn();
}

void texGenOff() {
    AjRenderer& r = R();
    // Negative means known off, positive known on; 0 is unknown, so the next call either way
    // reaches GL.
    if (r.TexGenState < 0) return;
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    r.TexGenState = -1;
}

void texGenOn() {
    AjRenderer& r = R();
    if (r.TexGenState > 0) return;
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    r.TexGenState = 1;
}

TexGenSuspended::TexGenSuspended() : kept_(R().TexGenState) {
    if (kept_ >= 0) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        R().TexGenState = -1;
    }
}

TexGenSuspended::~TexGenSuspended() {
    if (kept_ > 0) {
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    }
    // An unknown state (0) comes back as unknown with generation left off, so the next texGenOn
    // still enables it.
    R().TexGenState = kept_;
}

// Remembers whether lighting was really switched off here, so the destructor never enables
// lighting that was already off.
UnlitScope::UnlitScope(bool wanted) : off_(wanted && LightingOn() == 1) {
    if (off_) glDisable(GL_LIGHTING);
}

UnlitScope::~UnlitScope() {
    if (off_) glEnable(GL_LIGHTING);
}

ToleranceScope::ToleranceScope(double eps) {
    // The old tolerance must be read before the new one replaces it.
    m_a6z7eg(&kept_);
    m_a6z7es(eps);
}

ToleranceScope::~ToleranceScope() { m_a6z7es(kept_); }

}  // namespace kvrender

// The primitive-stream player: walks a stream element by element, applies
// attribute records, sets up each primitive class once per run, hands runs of
// drawable elements to their drawers and plays nested figures by calling
// itself.
//
// Invariants
//  - Nothing is read past the stream's length: an element whose count runs
//    past the end stops the walk with status 2.
//  - Every word that the walk sets around a nested play (NestState,
//    WrapperPass, InScreenFixed, TextFaceMode, ContinuousPattern, TextLift,
//    TextBoxOutput, FaceEdgeMode, expansion options) is given back on every
//    path out, failures included; work levels close under "ajdcrt".
//  - A nested play that fails does not stop the walk; the call then returns
//    the first such status at its end.
//  - The DrawFlags word is shared with nested plays: each clears it at its
//    start and adds its own flags at its end.
#include <cmath>
#include <optional>

#include "graphics/playerhooks.h"
#include "graphics/agoptions.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "render/renderer.h"

using namespace kvrender;

namespace {

constexpr int32_t kExpansionRoom = 100000;  // words of one nested expansion
constexpr int kTexCoordStackSize = 20;

// One saved texture-coordinate state of the push bracket.
struct TexCoordEntry {
    double params[2];
    double planes[12];
    int32_t planesSet;
};

// Real option 101 (chord tolerance) times DisplayScale while content drawn
// at screen scale plays.
class ScaledChord {
public:
    ScaledChord() : value_(E().agGetRealOption(101)) { E().agSetRealOption(101, value_ * R().DisplayScale); }
    ~ScaledChord() { E().agSetRealOption(101, value_); }
    ScaledChord(const ScaledChord&) = delete;
    ScaledChord& operator=(const ScaledChord&) = delete;

private:
    double value_;
};

// Faces filled a little behind their depth while they draw, so that the
// lines and texts in their plane (an outline, a room's name on its floor)
// stay in front of them whatever the order they are drawn in. Recorded
// into a list being compiled, the state comes back as the list plays.
class FacesBehindLines {
public:
    FacesBehindLines()
    {
        // No state changes inside an open bracket: it is closed first, and
        // again before the state comes back.
        ajCloseBracket();
        glPushAttrib(GL_POLYGON_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // The units cover the depth a plan view gives a few millimetres at
        // a building's depth range, where the slope term is 0.
        glPolygonOffset(1.0f, 64.0f);
    }
    ~FacesBehindLines()
    {
        ajCloseBracket();
        glPopAttrib();
    }
    FacesBehindLines(const FacesBehindLines&) = delete;
    FacesBehindLines& operator=(const FacesBehindLines&) = delete;
};

// The status an element leaves for the call's ending.
enum class End { Go, Error, WorkBuffer };

class Player {
public:
    Player(const void* stream, int32_t length, int32_t* flagsOut)
        : s_(stream), n_(stream ? length : 0), flagsOut_(flagsOut ? flagsOut : &ownFlags_) {}

    int32_t play();

private:
    // ---- the walk ----
    End step();
    End attribute(int32_t code, int32_t count);
    End drawable(int32_t code, bool twoD, int32_t count);
    void nestingLevel();
    End solids(int32_t code);
    End texts(int32_t code, int32_t count);
    End sourceText(bool twoD, int32_t count);
    End dimension(int32_t count);
    End wrapper(int32_t count);
    End screenUnion(int32_t count);
    End scaleUnion(int32_t count);
    void hatchOutline(bool twoD, int32_t count);

    // ---- helpers ----
    const void* here() const { return wordAt(s_, pos_); }
    int32_t toEnd() const { return n_ - pos_; }
    // A nested play; its failure is kept, not fatal.
    void playNested(const void* at, int32_t words);
    void playNested(int64_t from, int32_t words) { playNested(wordAt(s_, from), words); }
    // The element at pos_ expanded into a fresh buffer of the "ajdcrt" level;
    // false when the expansion fails (azerr set).
    bool expandHere(int32_t count, double** buffer, int32_t* words);
    // Advances by what a run drawer consumed (past the element when it took nothing).
    void advanceBy(int32_t consumed, int32_t count) { pos_ += consumed > 0 ? consumed : count + 1; }
    End fail(int32_t status) {
        if (status) kv::fail(status);
        return End::Error;
    }
    // Plain lines leave the override's fill part due; anything else in a
    // line run may draw polygons (marks, patterns, circles, hatching).
    void beginLines()
    {
        ajBeginLines(&linesFlag_, &translucentFlag_, &class_);
        if (!plainLines()) callDueOverrideFill();
    }
    // The element here is one ajdLines draws as GL lines: not through
    // patterns or line-end marks.
    bool plainLines() const
    {
        int32_t code = word(s_, pos_).lo();
        if (code > 10000) code -= 10000;
        const GlAttrState& d = D();
        return code >= 5 && code <= 9 && R().PatternLineSwitch != 1 && d.lineType <= 199 && d.lineEndStart.kind <= 0 &&
               d.lineEndEnd.kind <= 0;
    }
    void beginFaces() { ajBeginFaces(&linesFlag_, &translucentFlag_, &class_, polyEnd_ ? here() : nullptr); }
    int32_t errorEnd();

    const void* s_;
    int32_t n_;
    int32_t* flagsOut_;
    int32_t ownFlags_ = 0;
    int32_t pos_ = 0;
    GLenum e0_ = GL_NO_ERROR;

    int32_t class_ = 0;
    int32_t linesFlag_ = 0, translucentFlag_ = 0, scaleFlag_ = 0, pointMembersFlag_ = 0;
    std::optional<int64_t> polyEnd_;
    enum class Bracket { None, Push, Pull } bracket_ = Bracket::None;
    int64_t bracketEnd_ = 0;
    std::vector<TexCoordEntry> texCoords_;
    int32_t firstNested_ = 0;
};

const char* const kStartTexts[] = {"ajdcrt ajerr start GL_INVALID_ENUM",    "ajdcrt ajerr start GL_INVALID_VALUE",
                                   "ajdcrt ajerr start GL_INVALID_OPERATION", "ajdcrt ajerr start GL_STACK_OVERFLOW",
                                   "ajdcrt ajerr start GL_STACK_UNDERFLOW", "ajdcrt ajerr start GL_OUT_OF_MEMORY"};
const char* const kEndTexts[] = {"ajdcrt ajerr end2 = GL_INVALID_ENUM ",    "ajdcrt ajerr end2 = GL_INVALID_VALUE ",
                                 "ajdcrt ajerr end2 = GL_INVALID_OPERATION ", "ajdcrt ajerr end2 = GL_STACK_OVERFLOW ",
                                 "ajdcrt ajerr end2 = GL_STACK_UNDERFLOW ", "ajdcrt ajerr end2 = GL_OUT_OF_MEMORY "};
const char* textOf(const char* const (&texts)[6], GLenum e) {
    return e >= GL_INVALID_ENUM && e <= GL_OUT_OF_MEMORY ? texts[e - GL_INVALID_ENUM] : nullptr;
}

int32_t Player::play() {
    R().WidestLine = 0;
    e0_ = glGetError();
    if (const char* text = textOf(kStartTexts, e0_)) m_aziout1(text, static_cast<int32_t>(e0_));
    if (e0_ == GL_OUT_OF_MEMORY) {
        kv::fail(9999);
        return errorEnd();
    }
    *flagsOut_ = 0;
    End end = End::Go;
    while (pos_ < n_ && end == End::Go) {
        if (InterruptMode() == 2) {
            int32_t moved = 0;
            ajMouseMovePending(&moved);
            if (moved) break;
        }
        end = step();
    }
    if (end == End::WorkBuffer) {
        kv::fail(10);
        ajPushAttrs(-1, 0);
        ajTextureOff();
        return 10;
    }
    if (end == End::Error) return errorEnd();
    ajCloseBracket();
    ajTextureOff();
    *flagsOut_ |= linesFlag_ | (translucentFlag_ ? 2 : 0) | (scaleFlag_ ? 4 : 0) | (pointMembersFlag_ ? 32 : 0);
    if (ajGlErrorReport() != 0) return errorEnd();
    return firstNested_ ? kv::fail(firstNested_) : 0;
}

int32_t Player::errorEnd() {
    // Inside a bracket glGetError answers nothing: a drawer's open glBegin is
    // closed before the errors are read.
    ajCloseBracket();
    GLenum e = e0_;
    for (int32_t pass = 0; pass < 3 && e != GL_NO_ERROR; ++pass) {
        e = glGetError();
        if (e == GL_NO_ERROR) break;
        if (const char* text = textOf(kEndTexts, e)) m_aziout1(text, pass);
        if (e == GL_OUT_OF_MEMORY) kv::fail(9999);
    }
    ajPushAttrs(-1, 0);
    ajTextureOff();
    return azerr;
}

End Player::step() {
    if (polyEnd_ && *polyEnd_ < pos_) polyEnd_.reset();
    if (bracket_ != Bracket::None && pos_ >= bracketEnd_) bracket_ = Bracket::None;
    const Word head = word(s_, pos_);
    const int32_t count = head.hi();
    int32_t code = head.lo();
    if (code <= 0 || count < 0 || int64_t{pos_} + 1 + count > n_) return fail(2);  // a damaged stream
    const bool twoD = code > 10000;
    if (twoD) code -= 10000;
    if ((code >= 70 && code <= 99) || code == 137 || code == 138) return attribute(code, count);
    return drawable(code, twoD, count);
}

End Player::attribute(int32_t code, int32_t count) {
    AjRenderer& r = R();
    const void* rec = here();
    const int32_t next = pos_ + count + 1;
    if (r.IgnoreAttributes == 1) {
        pos_ = next;
        return End::Go;
    }
    // The records applied by one routine: those marked need a payload, and
    // those marked make the next element set its class up again.
    struct Routine {
        int32_t code;
        void (*apply)(const void*);
        bool needsPayload, resetsClass;
    };
    static constexpr Routine kRoutines[] = {
        {73, ajApplyLineType, true, true},   {74, ajSetMaterialColour, true, true}, {72, ajApplyFill, true, true},
        {75, ajSetTransparency, true, true}, {77, ajSetAmbient, false, true},       {78, ajSetDiffuse, false, false},
        {79, ajSetSpecular, false, false},   {80, ajSetEmission, false, false},     {81, ajSetShininess, false, false},
        {82, ajSetTexture, false, false},    {84, ajSetTexParams, false, false},    {87, ajSetLineEndMarks, false, false},
    };
    for (const Routine& routine : kRoutines) {
        if (routine.code != code) continue;
        if (count >= 1 || !routine.needsPayload) {
            routine.apply(rec);
            if (routine.resetsClass) class_ = 0;
        }
        pos_ = next;
        return End::Go;
    }
    switch (code) {
    case 137:
    case 138:
        if (count >= 1) {
            bracket_ = code == 137 ? Bracket::Push : Bracket::Pull;
            bracketEnd_ = int64_t{pos_} + 2 + word(s_, pos_ + 1).lo();
        }
        break;
    case 76:
        if (count >= 1) {
            ajApplyLineWidth(rec);
            if (r.NestState != 0) r.NestWidthGiven = 1;
        }
        break;
    case 71:
        if (count >= 1) ajdSetPointMark(rec);
        break;
    case 83: {
        GlAttrState& d = D();
        if (bracket_ == Bracket::Push) {
            if (texCoords_.size() >= kTexCoordStackSize) return fail(2);
            TexCoordEntry e;
            std::memcpy(e.params, d.texParams, sizeof e.params);
            std::memcpy(e.planes, d.texPlanes, sizeof e.planes);
            e.planesSet = d.texPlanesSet;
            texCoords_.push_back(e);
        } else if (bracket_ == Bracket::Pull && !texCoords_.empty()) {
            const TexCoordEntry& e = texCoords_.back();
            std::memcpy(d.texParams, e.params, sizeof e.params);
            std::memcpy(d.texPlanes, e.planes, sizeof e.planes);
            d.texPlanesSet = e.planesSet;
            texCoords_.pop_back();
        }
        ajSetTexCoords(rec);
        break;
    }
    case 88: case 89: case 90: case 91: case 92: case 93: {
        // The engine keeps dimension colours and widths for the dimensions it expands.
        OptionScope option0(0, 0);
        double discard[3];
        int32_t words = 0;
        E().agExpand(static_cast<const double*>(rec), count + 1, discard, 3, &words);
        break;
    }
    default:
        break;
    }
    pos_ = next;
    return End::Go;
}

void Player::nestingLevel() {
    AjRenderer& r = R();
    GlAttrState& d = D();
    if (r.NestState == 1) {
        if (class_ == 0) callOverrideList();
        const WidthRecord width(d.lineWidth);
        ajPushAttrs(2, class_);
        if (r.NestWidthGiven) ajApplyLineWidth(width.cells);
        r.NestState = 2;
    } else if (r.NestState == 2 && class_ == 0) {
        callOverrideList();
        if (r.NestWidthGiven) {
            ajCallWidthList(d.lineWidth);
        } else if (r.DefaultLineWidth != 0) {
            ajCallWidthList(r.DefaultLineWidth);
        } else {
            glLineWidth(1.0f);
        }
        glDisable(GL_LINE_STIPPLE);
    }
}

End Player::drawable(int32_t code, bool twoD, int32_t count) {
    const kv::graphics::PlayerDrawHooks& g = kv::graphics::playerDrawHooks();
    AjRenderer& r = R();
    if (code != 47 && code != 154) nestingLevel();
    const void* e = here();
    int32_t used = 0, status = 0;
    switch (code) {
    case 25:
    case 26:
    case 65: {
        beginFaces();
        {
            FacesBehindLines behind;
            if (!twoD) {
                status = g.ajdpln(e, toEnd(), &used);
            } else {
                WordScope<int32_t> edges(r.FaceEdgeMode, r.NestState != 0 ? 2 : r.FaceEdgeMode);
                status = g.ajdplv(e, toEnd(), &used);
            }
        }
        if (status) return fail(status);
        advanceBy(used, count);
        return End::Go;
    }
    case 4:
    case 21:
        break;  // skipped whole
    case 2: case 3: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14:
    case 15: case 16: case 17: case 18: case 19: case 20: case 22: case 23: case 55:
        beginLines();
        if (code >= 5 && code <= 9) {
            g.ajdLines(e, toEnd(), &used);
        } else if (code == 2 || code == 3) {
            g.ajdPointMark(e, toEnd(), &used);
        } else if ((status = g.ajdcir(e, toEnd(), &used)) != 0) {
            return fail(status);
        }
        advanceBy(used, count);
        return End::Go;
    case 35:
    case 38:
    case 48:
        pos_ += 1;  // the payload is a run of elements played in place
        return End::Go;
    case 39:
        if (!polyEnd_) polyEnd_ = int64_t{pos_} + count;
        pos_ += 1;
        return End::Go;
    case 27: case 28: case 29: case 31: case 32: case 33: case 36: case 37: case 40: case 41: case 64:
    case 116: case 123: case 125: case 126: case 127: case 128: case 160:
        if (solids(code) != End::Go) return End::Error;
        break;
    case 42: case 44: case 47: case 50:
        return texts(code, count);
    case 140: case 141: case 142: case 143: case 147: case 149: case 151: case 152:
        return dimension(count);
    case 68:
        return wrapper(count);
    case 49:
        return screenUnion(count);
    case 51:
        callDueOverrideFill();
        g.ajdmjn(e);
        break;
    case 53:
    case 54:
        beginFaces();
        if ((status = g.ajdmsh(e)) != 0) return fail(status);
        break;
    case 130:
    case 134:
    case 150:
        beginLines();
        g.ajHatchBackFill(e);
        (code == 130 ? g.ajdhat2 : code == 134 ? g.ajdhatTwin : &ajdhatTwin2)(e);
        if (code == 130) hatchOutline(twoD, count);
        break;
    case 100:
        callDueOverrideFill();
        ajDrawPointMember(e);
        pointMembersFlag_ = 1;
        break;
    case 213:
    case 214: case 215: case 216: case 217:
        if (twoD) break;
        beginFaces();
        status = (code == 213 ? ajdply : ajdVertexPoints)(e, toEnd(), &used, flagsOut_);
        if (status) return fail(status);
        advanceBy(used, count);
        return End::Go;
    case 154:
        return sourceText(twoD, count);
    case 129:
        return scaleUnion(count);
    case 45:
        beginLines();
        g.ajsagy(e);
        break;
    case 153:
    case 158:
        callDueOverrideFill();
        g.agmtz(e, flagsOut_);
        break;
    default:
        break;
    }
    pos_ += count + 1;
    return End::Go;
}

// A line hatching without a family of lines (no pattern chosen) would show
// nothing: its boundary is drawn instead, so the region stays visible. The
// words are those ajdhat2 reads: in 3D the boundary at word 3 after the form
// word, its normal when the form is 25, origin and x axis; in 2D the
// boundary at word 2 (a face's loops or a curve), origin and x axis; then
// the scale word, and the families after it.
void Player::hatchOutline(bool twoD, int32_t count)
{
    const int64_t at = pos_;
    const int32_t b = twoD ? 2 : 3;
    if (count < b) return;
    const Word head = word(s_, at + b);
    const int32_t bcount = head.hi();
    if (bcount < 0 || int64_t{b} + bcount > count) return;
    int64_t scale = b + 1 + int64_t{bcount} + (twoD ? 4 : 6);
    if (!twoD && word(s_, at + 2).lo() == 25) scale += 3;
    if (scale + 1 + 6 <= count) return;  // a family follows
    const int32_t form = head.lo() > 10000 ? head.lo() - 10000 : head.lo();
    if (twoD && (form == 25 || form == 26)) playNested(at + b + 1, bcount);
    else playNested(at + b, bcount + 1);
}

End Player::solids(int32_t code) {
    const kv::graphics::PlayerDrawHooks& g = kv::graphics::playerDrawHooks();
    if (intOption(17) == 0) {
        ajBeginSolids(&translucentFlag_, &class_);
    } else {
        beginLines();
    }
    const void* e = here();
    int32_t status = 0;
    switch (code) {
    case 64:
        status = ajdmeshvtEntry(e);
        if (!polyEnd_) linesFlag_ = 1;
        break;
    case 36:
    case 37:
    case 116:
    case 123:
    case 125:
    case 126:
    case 127: status = ajdsmvjTwin(e); break;
    case 40:
    case 41: status = ajdsmv1(e); break;
    case 28: case 32: status = g.ajdsmv(e); break;
    case 128: status = ajdsph(e); break;
    case 29:
    case 33: status = ajdsrv(e); break;
    default: status = g.ajdslv(e); break;
    }
    return status ? fail(status) : End::Go;
}

void Player::playNested(const void* at, int32_t words) {
    const int32_t status = ajdcrt(at, words, flagsOut_);
    if (status > 0 && firstNested_ == 0) firstNested_ = status;
}

bool Player::expandHere(int32_t count, double** buffer, int32_t* words)
{
    // The engine writes doubles: the area must be 8-byte aligned, which a
    // take of 4-byte words is not when the stack top is odd.
    if (m_adgwbd(kExpansionRoom, buffer) != 0) return false;
    return E().agExpand(static_cast<const double*>(here()), count + 1, *buffer, kExpansionRoom, words) == 0;
}

End Player::texts(int32_t code, int32_t count) {
    AjRenderer& r = R();
    const kv::graphics::PlayerDrawHooks& g = kv::graphics::playerDrawHooks();
    const void* e = here();
    const bool textRecord = code == 44 || code == 47;
    const int32_t k = textRecord && count >= 2 ? static_cast<signed char>(*static_cast<const unsigned char*>(
                                                     wordAt(s_, pos_ + 2)))
                                               : 0;
    const bool geometry = r.ShadingMode == 2 && (k == 2 || k == 6);
    linesFlag_ = 1;
    if (textRecord && !geometry) g.ajdTextBox(e);
    if (class_ != 4) {
        const bool translucent = translucentNow();
        if (translucent && k >= 5) {
            glDisable(GL_BLEND);
            if (r.ShadingMode == 3) glDepthMask(GL_TRUE);
        }
        if (translucent && k < 5) translucentFlag_ = 1;
        unlitColour();
        callOverrideList();
        class_ = 4;
    }
    ajPushAttrs(k == 2 || k == 6 ? 3 : 1, class_);
    End end = End::Go;
    {
        WordScope<int32_t> faces(r.TextFaceMode, 1);
        if (geometry) {
            // Drawn as the geometry of its expansion, from a work buffer.
            kv::WorkLevel level("ajdcrt");
            double* buffer = nullptr;
            int32_t words = 0;
            bool expanded;
            {
                WordScope<int32_t> boxes(r.TextBoxOutput, k == 6 ? 1 : r.TextBoxOutput);
                expanded = expandHere(count, &buffer, &words);
            }
            if (!buffer) {
                end = End::WorkBuffer;
            } else if (!expanded) {
                end = End::Error;
            } else {
                if (k == 6) r.TextLift = 1;
                playNested(buffer, words);
                r.TextLift = 0;
            }
        } else if (code == 42) {
            ajdTextBitmap(e);
        } else if (code != 50) {
            g.ajdsmvj(e);
        } else if (count >= 2) {
            g.ajdsmvj(wordAt(s_, pos_ + 2));  // the memo's text element
        }
    }
    if (end != End::Go) return end;
    ajPushAttrs(0, class_);
    if (translucentNow() && k >= 5) callStateList(kTranslucent);
    pos_ += count + 1;
    return End::Go;
}

End Player::sourceText(bool twoD, int32_t count) {
    AjRenderer& r = R();
    const GlAttrState& d = D();
    if (translucentNow()) translucentFlag_ = 1;
    linesFlag_ = 1;
    if (class_ != 5) {
        if (r.ShadingMode == 2 && d.ambientSet && d.colourList == 1) glColor4fv(d.colour);
        if (r.WrapperPass != 2) callOverrideList();
        if (r.ShadingMode == 3) glDisable(GL_LIGHTING);
        class_ = 5;
    }
    const int32_t at = twoD ? 5 : 7;
    int32_t outline = count >= at ? word(s_, pos_ + at).lo() : 0;
    if (outline > 10000) outline -= 10000;
    const bool faces = outline == 25 || outline == 26;
    ajPushAttrs(faces ? 1 : 3, class_);
    int32_t status;
    {
        WordScope<int32_t> pattern(r.ContinuousPattern, faces ? r.ContinuousPattern : 1);
        WordScope<int32_t> textFaces(r.TextFaceMode, 1);
        const double depth = ajwGetDrawDepth();
        if (r.TextLift == 1) ajwSetDrawDepth(depth + E().agGetRealOption(108));
        status = kv::graphics::playerDrawHooks().ajdTextFaces(here());
        ajwSetDrawDepth(depth);
    }
    if (status) return fail(status);
    r.TextFaceMode = 0;
    r.ContinuousPattern = 0;
    ajPushAttrs(0, class_);
    pos_ += count + 1;
    return End::Go;
}

End Player::dimension(int32_t count) {
    AjRenderer& r = R();
    kv::WorkLevel level("ajdcrt");
    double* buffer = nullptr;
    int32_t words = 0;
    bool expanded;
    {
        OptionScope option0(0, 0), option16(16, intOption(28) == 0 ? 1 : 0);
        agSetDimAttrValue(300, r.DefaultLineWidth);
        double lastColour[2];
        std::memcpy(lastColour, D().colourRecord, sizeof lastColour);
        agSetVectorOption(201, lastColour);
        expanded = expandHere(count, &buffer, &words);
    }
    if (!buffer) return End::WorkBuffer;
    if (!expanded) return End::Error;
    callOverrideList();
    r.NestState = 1;
    r.NestWidthGiven = 0;
    playNested(buffer, words);
    if (r.NestState == 2) ajPushAttrs(0, class_);
    r.NestState = 0;
    pos_ += count + 1;
    return End::Go;
}

End Player::wrapper(int32_t count) {
    AjRenderer& r = R();
    GlAttrState& d = D();
    const int32_t next = pos_ + count + 1;
    if (count < 1) {
        pos_ = next;
        return End::Go;
    }
    int32_t w = word(s_, pos_ + 1).lo();
    const int32_t flags = word(s_, pos_ + 1).hi();
    if (w > 10000) w -= 10000;
    const int64_t inner = int64_t{pos_} + 2;
    const int32_t innerWords = count - 1;
    if ((w >= 140 && w <= 143) || w == 149) {
        callOverrideList();
        r.NestState = 1;
        r.NestWidthGiven = 0;
        playNested(inner, innerWords);
        if (r.NestState == 2) ajPushAttrs(0, class_);
        r.NestState = 0;
    } else if (w == 25 || w == 26) {
        beginFaces();
        WordScope<int32_t> start(d.lineEndStart.kind, 0), end(d.lineEndEnd.kind, 0);
        int32_t used = 0;
        kv::graphics::playerDrawHooks().ajdLines(wordAt(s_, inner), innerWords, &used);
    } else if (w == 44 || w == 47) {
        if (count <= 1) {
            pos_ = next;
            return End::Go;
        }
        int64_t q = inner;
        const int32_t firstCount = word(s_, q).hi();
        int32_t n = firstCount >= 0 && firstCount < innerWords ? firstCount + 1 : innerWords;
        const bool twoPasses = (flags & 0x20) != 0;
        if (twoPasses) {
            {
                WordScope<int32_t> pass(r.WrapperPass, 2);
                playNested(q, n);
            }
            r.WrapperPass = 0;
            q += n;
            n = innerWords - n;
        }
        ajPushAttrs(1, class_);
        callStateList(kBackground);
        {
            WordScope<int32_t> pass(r.WrapperPass, twoPasses ? 2 : 1);
            playNested(q, n);
        }
        r.WrapperPass = 0;
        int32_t colour[6] = {74, 2, 0, 0, 0, 0};
        std::memcpy(&colour[3], d.colour, 3 * sizeof(float));
        ajSetMaterialColour(colour);
        ajPushAttrs(0, class_);
        pos_ = static_cast<int32_t>(q + n);  // without 0x20 the rest are ordinary elements
        return End::Go;
    } else {
        if (r.NestState == 0) callOverrideList();
        ajPushAttrs(w == 87 ? 3 : 1, class_);
        {
            WordScope<int32_t> nest(r.NestState, 2);
            playNested(inner, innerWords);
        }
        ajPushAttrs(0, class_);
    }
    pos_ = next;
    return End::Go;
}

// The anchor and content of a union (49, 129): word 1 inner code and anchor
// word count n; anchor from word 2; content from word 2 + n.
struct UnionLayout {
    int32_t innerCode = 0;
    double anchor[3] = {};
    int64_t content = 0;
    int32_t contentWords = 0;
};
bool unionLayout(const void* s, int64_t pos, int32_t count, UnionLayout* u) {
    if (count < 1) return false;
    const Word w1 = word(s, pos + 1);
    u->innerCode = w1.lo();
    const int32_t n = w1.hi();
    if (n < 0 || n > 3 || count - n - 1 < 0) return false;
    for (int i = 0; i < n; ++i) u->anchor[i] = word(s, pos + 2 + i).real();
    u->content = pos + 2 + n;
    u->contentWords = count - n - 1;
    return true;
}

End Player::screenUnion(int32_t count) {
    AjRenderer& r = R();
    const int32_t next = pos_ + count + 1;
    UnionLayout u;
    if (!unionLayout(s_, pos_, count, &u)) {
        pos_ = next;
        return End::Go;
    }
    if (class_ != 4) {
        unlitColour();
        callOverrideList();
        class_ = 4;
    }
    {
        WordScope<int32_t> fixed(r.InScreenFixed, 1);
        glPushMatrix();
        glEnable(GL_NORMALIZE);
        glTranslated(u.anchor[0], u.anchor[1], u.anchor[2]);
        callStateList(kUnitScale);
        if (u.innerCode < 10000) callStateList(kViewRotation);
        {
            ScaledChord chord;
            playNested(u.content, u.contentWords);
        }
        glDisable(GL_NORMALIZE);
        glPopMatrix();
    }
    r.InScreenFixed = 0;
    *flagsOut_ = 16;  // replaces whatever the nested play left
    pos_ = next;
    return End::Go;
}

End Player::scaleUnion(int32_t count) {
    const int32_t next = pos_ + count + 1;
    UnionLayout u;
    if (unionLayout(s_, pos_, count, &u)) {
        glPushMatrix();
        glEnable(GL_NORMALIZE);
        glTranslated(u.anchor[0], u.anchor[1], u.anchor[2]);
        callStateList(kUnitScale);
        glTranslated(-u.anchor[0], -u.anchor[1], -u.anchor[2]);  // scaled about the anchor
        {
            ScaledChord chord;
            playNested(u.content, u.contentWords);
        }
        scaleFlag_ = 1;
        glDisable(GL_NORMALIZE);
        glPopMatrix();
    }
    pos_ = next;
    return End::Go;
}

}  // namespace

extern "C" KV_EXPORT int32_t ajdcrt(const void* stream, int32_t length, int32_t* flagsOut) {
    return Player(stream, length, flagsOut).play();
}

// Part pictures: found among the part's figures, rendered through an
// offscreen clone of view window 1 when none is stored, stored once, and
// drawn into the cells of the parts list with the part's name.
#include "parts/pictures.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "db/delete.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/stream.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/render.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/libreset.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "materials/api.h"
#include "menus/paint.h"
#include "output/api.h"
#include "parts/names.h"
#include "parts/params.h"
#include "parts/slots.h"
#include "shell/undo.h"
#include "view/capture.h"
#include "view/clones.h"
#include "view/geometry.h"
#include "view/glbind.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/backbuffer.h"
#include "window/gditext.h"

int32_t abImageWidth = 64;
int32_t abImageHeight = 64;
int32_t abImageNameLines = 1;
int32_t abListViewKind = -5;
int32_t abHiddenPart = 1;

namespace kv::parts {
namespace {

constexpr int32_t kBitmap = 110;
constexpr int32_t kImage = 135;
constexpr int32_t kComposite = 48;
constexpr int32_t kFigure = 5;       // "図形子"
constexpr int32_t kContents = 8;     // "付属子"
constexpr int32_t kBoxFigure = 13;   // "ＢＯＸ子"
constexpr int32_t kPictureRel = 40;  // "メニューIMG"
constexpr int32_t kPlanRel = 26;     // "平面図"
constexpr int32_t kRenderSize = 64;
constexpr int32_t kPieceWords = 200000;
constexpr int32_t kBackground = 125;
constexpr int32_t kTwoD = 10000;
constexpr int32_t kCharWidth = 5;
constexpr int32_t kCharHeight = 10;
constexpr int32_t kLinePitch = 11;
constexpr int32_t kPaletteColours = 128;

// The view relations of kinds -10..20 (position 90 + v of the display's
// shared table): the picture, the menu and box figures, the plan, elevation,
// section and detail drawings, the figure for every other kind.
constexpr std::array<int32_t, 31> kViewRelations = [] {
    std::array<int32_t, 31> t{};
    for (auto& r : t) r = kFigure;
    auto at = [&t](int32_t v) -> int32_t& { return t[static_cast<size_t>(v + 10)]; };
    at(-6) = 41;
    at(-5) = kPictureRel;
    at(-4) = 32;
    at(-2) = kBoxFigure;
    at(-1) = 14;
    at(1) = kPlanRel;
    at(2) = at(3) = at(7) = at(8) = 28;
    at(9) = at(10) = 27;
    at(13) = 29;
    at(14) = 31;
    return t;
}();

void halves(const double* w, int32_t* low, int32_t* high)
{
    *low = kv::db::lowInt(w);
    *high = kv::db::highInt(w);
}

// The figure-read state abgimg works in, given back on every way out.
class ReadState {
public:
    ReadState()
    {
        a7GetReadFrame(&target_, &attrs_);
        a7GetComposeDirect(&compose_);
        a7GetSkipCheck(&skip_);
        marks_ = ajGetMarkListSwitch();
        a7SetReadFrame(0, 0);
        a7SetComposeDirect(1);
        a7SetSkipCheck(0);
        ajSetMarkListSwitch(0);
    }
    ~ReadState()
    {
        ajSetMarkListSwitch(marks_);
        a7SetSkipCheck(skip_);
        a7SetComposeDirect(compose_);
        a7SetReadFrame(target_, attrs_);
    }
    ReadState(const ReadState&) = delete;
    ReadState& operator=(const ReadState&) = delete;

private:
    int32_t target_ = 0, attrs_ = 0, compose_ = 0, skip_ = 0, marks_ = 0;
};

// The offscreen window, closed on every way out.
struct Offscreen {
    int32_t n = 0;
    ~Offscreen()
    {
        if (n != 0) awOffscreenClose(n);
    }
};

// The renderer settings forced while a picture is drawn: played straight
// into the frame, vertex colours and texts as faces on, drawing mode 3.
// A part's display geometry carries no colour of its own, so its lines
// start in the picture's own red: left to the renderer they took whatever
// colour was drawn last anywhere (a view's red axis, or white once a
// reopened drawing's views had drawn their figures).
class ForcedRenderer {
public:
    ForcedRenderer() : s_(*ajState()), direct_(s_.DirectPlay), colours_(s_.VertexColoursOn), faces_(s_.TextFaceMode)
    {
        const GlAttrState& d = ajDrawState();
        std::copy(d.colour, d.colour + 4, colour_.begin());
        std::copy(d.colourRecord, d.colourRecord + 4, record_.begin());
        list_ = d.colourList;
        mode_ = ajRenderModeGet();
        s_.DirectPlay = 1;
        s_.VertexColoursOn = 1;
        s_.TextFaceMode = 1;
        ajRenderModeSet(3);
        const float red[3] = {1.0f, 0.0f, 0.0f};
        int32_t record[6] = {74, 2, 0, 0, 0, 0};
        std::memcpy(record + 3, red, sizeof red);
        ajSetMaterialColour(record);
    }
    ~ForcedRenderer()
    {
        GlAttrState& d = ajDrawState();
        std::copy(colour_.begin(), colour_.end(), d.colour);
        std::copy(record_.begin(), record_.end(), d.colourRecord);
        d.colourList = list_;
        ajRenderModeSet(mode_);
        s_.TextFaceMode = faces_;
        s_.VertexColoursOn = colours_;
        s_.DirectPlay = direct_;
    }
    ForcedRenderer(const ForcedRenderer&) = delete;
    ForcedRenderer& operator=(const ForcedRenderer&) = delete;

private:
    AjRenderer& s_;
    int32_t direct_, colours_, faces_, mode_ = 0, list_ = 0;
    std::array<float, 4> colour_{};
    std::array<int32_t, 4> record_{};
};

// A picture figure: a bitmap or image, or a composite holding one.
int32_t pictureCode(int32_t record)
{
    if (!validRecord(record) || m_a4gcc(record) != 10) return 0;
    const int32_t code = m_a4gci2(record);
    if (code == kBitmap || code == kImage) return code;
    if (code == kComposite && m_a4gdsz(record) >= 5) {
        const int32_t inner = m_a4gd(record, 5);
        if (inner == kBitmap || inner == kImage) return inner;
    }
    return 0;
}

// An old picture record: data words without an element code, the picture
// from the sixth 8-byte word on.
bool oldPicture(int32_t record)
{
    if (!validRecord(record)) return false;
    if (m_a4gcc(record) == 10 && m_a4gci2(record) != 0) return false;
    const int32_t words = m_a4gdsz(record);
    if (words < 12 || words % 2 != 0) return false;
    return m_a4gd(record, 11) == kBitmap || m_a4gd(record, 11) == kImage;
}

struct Found {
    int32_t record = 0;
    int32_t kind = 0;
};

// The part's figure for the view kind: its own relation, then the stored
// picture's and the plan's.
Found lookup(int32_t part, int32_t viewKind)
{
    const int32_t kinds[3] = {viewKind, -5, 1};
    for (int32_t i = 0; i < 3; ++i) {
        if (i > 0 && kinds[i] == viewKind) continue;
        const int32_t rel = abViewRelation(kinds[i]);
        if (rel == 0 || m_a4sfn(part, rel) < 1) continue;
        const int32_t r = m_a4sf1(part, rel);
        if (validRecord(r)) return {r, kinds[i]};
    }
    return {};
}

bool deleteTree(int32_t record) { return b4DeleteTree(&record, 1) == 0; }

// Reads a picture figure: true when it holds a whole picture element.
bool readPicture(int32_t record, double* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    int32_t n = 0, more = 0;
    const int32_t saved = azerr;
    const int32_t r = a7ReadFigure(record, buffer, capacity, &n, &more);
    azerr = saved;
    if (r != 0 || more != 0 || n < 1 || n > capacity) return false;
    int32_t code = kv::db::headerCode32(buffer), count = kv::db::headerCount(buffer);
    if (count < 0 || count + 1 > n) return false;
    // A picture packed for storage is unpacked in the buffer it was read
    // into; read as it stands, its coded bytes fail the plain checks and the
    // picture would be deleted and rendered again on every paint.
    if (code == kBitmap && count >= 3) {
        const int32_t coding = kv::db::lowInt(buffer + 3);
        if (coding >= -3 && coding <= -1) {
            int32_t expanded = 0;
            const int32_t before = azerr;
            const int32_t e = kv::db::serviceExpandPicture(coding, buffer, count + 1, buffer, capacity, &expanded);
            azerr = before;
            if (e != 0 || expanded < 1 || expanded > capacity) return false;
            code = kv::db::headerCode32(buffer);
            count = kv::db::headerCount(buffer);
            if (count < 0 || count + 1 > expanded || kv::db::lowInt(buffer + 3) != 0) return false;
        }
    }
    if (code == kBitmap && !plainBitmapFits(buffer, count + 1)) return false;
    ImageHeader h;
    if (code == kImage && !readImageHeader(buffer, count + 1, &h)) return false;
    if (code != kBitmap && code != kImage) return false;
    *length = count + 1;
    return true;
}

// An old picture record rewritten as a figure linked under rel.
int32_t rewriteOld(int32_t part, int32_t record, int32_t rel)
{
    const int32_t words = m_a4gdsz(record);
    std::vector<int32_t> data(static_cast<size_t>(words));
    int32_t got = 0;
    m_a4gdn(record, 1, words, data.data(), &got);
    if (!deleteTree(record)) return 4;
    const int32_t doubles = (got - 10) / 2;
    if (doubles < 1) return 5;
    std::vector<double> stream(static_cast<size_t>(doubles));
    std::memcpy(stream.data(), data.data() + 10, stream.size() * sizeof(double));
    const int32_t count = kv::db::headerCount(stream.data());
    if (count < 0 || count + 1 > doubles) return 5;
    int32_t figure = 0, position = 0;
    if (a7WriteFigure(&figure, stream.data(), count + 1, &position) != 0 || figure <= 0) return 5;
    m_a4l(part, rel, figure, 0);
    return 0;
}

int32_t classOf(int32_t part)
{
    const int32_t c = m_a4sfn(part, kContains) >= 1 ? m_a4sf1(part, kContains) : 0;
    return validRecord(c) ? c : 0;
}

bool classIs(int32_t part, const char* name)
{
    const int32_t c = classOf(part);
    if (c == 0) return false;
    char text[24] = {};
    int32_t length = 0;
    m_a5gnam(c, text, 20, &length);
    length = std::clamp(length, 0, 20);
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == 0)) --length;
    const size_t wanted = std::strlen(name);
    return static_cast<size_t>(length) == wanted && std::memcmp(text, name, wanted) == 0;
}

void emptyBox(double* box)
{
    for (int k = 0; k < 3; ++k) box[k] = 1e300, box[3 + k] = -1e300;
}
bool holds(const double* box) { return box[0] <= box[3] && box[1] <= box[4]; }

// The user hatching's 2D extent from the two points of its box figure's first element.
bool hatchBox(int32_t part, double* box)
{
    const int32_t f = m_a4sfn(part, kBoxFigure) >= 1 ? m_a4sf1(part, kBoxFigure) : 0;
    if (!validRecord(f)) return false;
    std::vector<double> s(4096);
    int32_t n = 0, more = 0;
    if (a7ReadFigure(f, s.data(), 4096, &n, &more) != 0 || n < 1) return false;
    const int32_t code = kv::db::headerCode32(s.data()), count = kv::db::headerCount(s.data());
    const int32_t d = code > kTwoD ? 2 : 3;
    if (count < 2 * d || count + 1 > n) return false;
    const double* p = s.data() + 1;
    box[0] = std::min(p[0], p[d]);
    box[3] = std::max(p[0], p[d]);
    box[1] = std::min(p[1], p[d + 1]);
    box[4] = std::max(p[1], p[d + 1]);
    box[2] = box[5] = 0;
    return true;
}

// The part's display geometry for view 5, piece by piece.
int32_t geometry(int32_t part, std::vector<std::vector<double>>* pieces)
{
    std::vector<double> buffer(kPieceWords);
    int32_t state = 0;
    do {
        int32_t vf = 0, key = 0, written = 0;
        const int32_t st = aoElemGeomNeg(part, 5, &vf, &key, buffer.data(), kPieceWords, &written, &state);
        if (st != 0) return kv::failFrom(st, 11);
        written = std::clamp(std::abs(written), 0, kPieceWords);
        if (written > 0) pieces->emplace_back(buffer.begin(), buffer.begin() + written);
    } while (state != 0);
    return 0;
}

bool hasTwoD(const std::vector<std::vector<double>>& pieces)
{
    for (const auto& p : pieces) {
        for (size_t i = 0; i < p.size();) {
            const int32_t code = kv::db::headerCode32(&p[i]), count = kv::db::headerCount(&p[i]);
            if (code > kTwoD) return true;
            if (count < 0) break;
            i += static_cast<size_t>(count) + 1;
        }
    }
    return false;
}

// The corners of a model box in the window's view coordinates, boxed.
void viewBox(int32_t n, const double* model, double* out)
{
    double corners[24], view[24];
    for (int k = 0; k < 8; ++k) {
        corners[3 * k] = model[(k & 1) != 0 ? 3 : 0];
        corners[3 * k + 1] = model[(k & 2) != 0 ? 4 : 1];
        corners[3 * k + 2] = model[(k & 4) != 0 ? 5 : 2];
    }
    awModelToView(1, corners, 8, n, view);
    emptyBox(out);
    for (int k = 0; k < 8; ++k)
        for (int a = 0; a < 3; ++a) {
            out[a] = std::min(out[a], view[3 * k + a]);
            out[3 + a] = std::max(out[3 + a], view[3 * k + a]);
        }
}

bool background(double* rgb)
{
    int32_t c[3] = {255, 255, 255};
    const bool ok = kv::materials::api().bcGetPaletteColors("NORIXCOL", kBackground, 1, c) == 0;
    for (int k = 0; k < 3; ++k) rgb[k] = std::clamp(c[k], 0, 255) / 255.0;
    return ok;
}

// Expands and plays one piece of geometry into the current context.
int32_t play(const std::vector<double>& piece)
{
    std::vector<double> out(std::max<size_t>(piece.size() * 4, 20000));
    for (int tries = 0; tries < 8; ++tries) {
        int32_t written = 0;
        const int32_t saved = azerr;
        const int32_t r = agExpand(piece.data(), static_cast<int32_t>(piece.size()), out.data(),
                                   static_cast<int32_t>(out.size()), &written);
        if (r != 0 && azerr == 1) {
            azerr = saved;
            out.resize(out.size() * 4);
            continue;
        }
        if (r != 0) return kv::failFrom(r, 11);
        written = std::clamp(written, 0, static_cast<int32_t>(out.size()));
        int32_t flags = 0;
        if (written > 0 && ajdcrt(out.data(), written, &flags) == 9999) return kv::failFrom(9999, 11);
        return 0;
    }
    return kv::failFrom(1, 11);
}

int32_t render(int32_t part, int32_t viewKind, const Found& found, double* buffer, int32_t capacity, int32_t* foundKind,
               int32_t* figure, int32_t* length)
{
    if (!(abHiddenPart > 0 || (abHiddenPart < 0 && abHiddenPart != -part))) return kv::fail(1);
    if (m_a4sfn(part, kFigure) < 1 && m_a4sfn(part, kContents) < 1) return kv::fail(1);
    Offscreen off;
    const int32_t height = abImageHeight > 0 ? abImageHeight : kRenderSize;
    const int32_t width = abImageWidth > 0 ? abImageWidth : kRenderSize;
    {
        // The clone is made in the drawing even while the list shows database parts.
        const PartsDirCache* own = abGetPartsKind() == 2 ? dirCache(1, abGetDbSlot()) : nullptr;
        DbScope drawing(own ? own->database : 0);
        if (awOffscreenOpen(width, height, &off.n) != 0) return kv::failFrom(azerr, 10);
    }
    double rgb[3];
    background(rgb);
    awOffscreenClear(off.n, rgb[0], rgb[1], rgb[2]);

    int32_t kind = 6;
    double box[6];
    std::vector<std::vector<double>> pieces;
    if (classIs(part, "ハッチング")) {
        kind = 1;
        if (!hatchBox(part, box)) return kv::failFrom(1, 12);
        const int32_t st = geometry(part, &pieces);
        if (st != 0) return st;
    } else {
        const int32_t st = geometry(part, &pieces);
        if (st != 0) return st;
        if (hasTwoD(pieces)) kind = 1;
        emptyBox(box);
        for (const auto& p : pieces) {
            double record[7] = {};
            const int32_t bs = aggboxInit(p.data(), static_cast<int32_t>(p.size()), record);
            if (bs == 15) continue;
            if (bs != 0) return kv::failFrom(bs, 12);
            for (int k = 0; k < 3; ++k) {
                box[k] = std::min(box[k], record[1 + k]);
                box[3 + k] = std::max(box[3 + k], record[4 + k]);
            }
        }
        if (!holds(box)) return kv::failFrom(15, 12);
        // Flat content has no depth.
        if (box[2] > box[5]) box[2] = box[5] = 0;
    }
    double frame[12];
    awGetDefaultFrame(kind, frame);
    awSetViewFrame(off.n, 1, frame);
    double fitted[6];
    if (kind == 1 && classIs(part, "ハッチング")) std::copy(box, box + 6, fitted);
    else viewBox(off.n, box, fitted);
    awOffscreenFit(off.n, fitted);
    if (abGetDbSlot() == 4) ajSetMarkScale(1.0);
    awSelectGL(off.n, 0);
    {
        ForcedRenderer forced;
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        for (const auto& p : pieces) {
            const int32_t st = play(p);
            if (st != 0) return st;
        }
        glFinish();
    }
    int32_t words = 0;
    if (awCaptureWinBitmap(off.n, buffer, capacity, &words) != 0 || words < 1) return kv::fail(3);
    *length = words;
    *foundKind = viewKind;
    *figure = found.record != 0 && found.kind == viewKind ? -found.record : 0;
    return azerr = 0;
}

// A picture element made ready for storage: packed by the output subsystem
// where it can (a plain bitmap stays as it is otherwise).
int32_t prepare(double* buffer, int32_t capacity, int32_t* length)
{
    int32_t words = *length;
    const int32_t r = kv::output::api().bixtob(2, buffer, capacity, &words);
    if (r != 0) return r;
    if (words >= 1 && words <= capacity) *length = words;
    return 0;
}

int32_t store(int32_t part, int32_t relation, int32_t figure, double* buffer, int32_t capacity, int32_t length)
{
    const ReadFrameScope readFrame;
    a7SetReadFrame(0, 0);
    a7SetSkipCheck(0);
    const bool journal = abGetPartsKind() == 1;
    // A picture is only a copy of what its part shows, made when a list first
    // paints it. A step of its own would drop the steps waiting to be redone
    // (the user's undone work): while there are any and no operation is open,
    // the picture is shown unstored and stored by a later paint.
    if (journal && undo_operation_open() == 0) {
        int32_t canUndo = 0, canRedo = 0;
        undo_state(&canUndo, &canRedo);
        if (canRedo != 0) return azerr = 0;
    }
    if (journal) undo_begin("部品イメージ作成");
    int32_t id = std::abs(figure), position = 0;
    const bool fresh = id == 0;
    const int32_t saved = azerr;
    if (prepare(buffer, capacity, &length) != 0 || a7WriteFigure(&id, buffer, length, &position) != 0 || id <= 0) {
        const int32_t code = azerr != 0 ? azerr : 1;
        if (journal) undo_abort();
        return kv::failFrom(code, 2);
    }
    azerr = saved;
    if (fresh || m_a4sf1(part, relation) != id) m_a4l(part, relation, id, 0);
    // The pictures one paint of a list stores are one step.
    if (journal) undo_end_merge();
    return azerr = 0;
}

// The name lines under a picture, cut at whole characters.
void drawName(int32_t window, int32_t part, int32_t left, int32_t top, int32_t margin, int32_t offset, int32_t colour)
{
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(window, 1, &pane);
    if (!pane) return;
    char name[257] = {};
    int32_t length = 0;
    if (abGetItemNameIn(abGetPartsKind(), part, name, 256, &length) != 0) return;
    length = std::clamp(length, 0, 256);
    const int32_t per = std::max((abImageWidth - 2 * margin) / kCharWidth, 1);
    int32_t from = 0;
    for (int32_t line = 0; line < abImageNameLines && from < length; ++line) {
        int32_t cut = std::min(length - from, per);
        cut = kv::sjis::wholeCharacters(std::string_view(name + from, static_cast<size_t>(length - from)), cut);
        if (cut <= 0) break;
        const int32_t x = left + margin, y = top + abImageHeight + offset - 2 + line * kLinePitch;
        // The gothic font of the character cell: the pane's own font is
        // wider than the 5 pixels a byte the cut counts on.
        myDrawTextGothic(pane, x, y, 0, kCharHeight, name + from, cut, colour);
        from += cut;
    }
}

// The colours of palette images: the drawing's own colour map, else the
// colour table of that name.
bool paletteColours(int32_t* rgb)
{
    const int32_t saved = azerr;
    const auto& m = kv::materials::api();
    const bool ok = m.bcReadColorMap("NORIXCOL", 0, kPaletteColours, rgb) == 0 ||
                    m.bcGetPaletteColors("NORIXCOL", 0, kPaletteColours, rgb) == 0;
    azerr = saved;
    return ok;
}

// A decoded image at the cell's top-left corner in its own size, cut to the
// picture size: a one-bit pattern through the pattern blitter, other depths
// as a 24-bit bitmap.
void drawImage(int32_t window, const ImagePixels& image, int32_t left, int32_t top, int32_t fill)
{
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(window, 1, &pane);
    if (!pane) return;
    myFillRectPalette(pane, left, top, abImageWidth, abImageHeight, fill);
    const int32_t w = std::min(image.width, abImageWidth), h = std::min(image.height, abImageHeight);
    kv::menus::drawPixels(pane, left, top, image.pixels.data(), image.width, w, h, image.bits == 1);
}

void drawBitmap(int32_t window, const double* element, int32_t left, int32_t top, int32_t fill)
{
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(window, 1, &pane);
    if (!pane) return;
    int32_t w = 0, h = 0;
    ajwDibWidthHeight(element + 1, &w, &h);
    myFillRectPalette(pane, left, top, abImageWidth, abImageHeight, fill);
    myStretchDib(pane, left, top, abImageWidth, abImageHeight, 0, 0, w, std::abs(h), element + 1, 0);
}

}  // namespace

bool plainBitmapFits(const double* element, int32_t words)
{
    if (words < 6) return false;
    const int64_t bytes = int64_t{words - 1} * 8;
    const auto* p = reinterpret_cast<const uint8_t*>(element + 1);
    int32_t size = 0, width = 0, height = 0;
    int16_t planes = 0, bits = 0;
    std::memcpy(&size, p, 4);
    std::memcpy(&width, p + 4, 4);
    std::memcpy(&height, p + 8, 4);
    std::memcpy(&planes, p + 12, 2);
    std::memcpy(&bits, p + 14, 2);
    if (size < 40 || size > bytes || planes != 1 || bits != 24) return false;
    if (width <= 0 || width > 4096 || height == 0 || height < -4096 || height > 4096) return false;
    const int64_t row = (int64_t{width} * 3 + 3) / 4 * 4;
    return size + row * std::abs(int64_t{height}) <= bytes;
}

bool readImageHeader(const double* element, int32_t words, ImageHeader* out)
{
    *out = {};
    if (words < 4 || kv::db::headerCode32(element) != kImage || kv::db::headerCount(element) != words - 1) return false;
    ImageHeader h;
    int32_t zero = 0;
    halves(element + 1, &h.width, &h.height);
    halves(element + 2, &h.bits, &h.packed);
    halves(element + 3, &h.packedBytes, &zero);
    if (h.width <= 0 || h.height <= 0 || h.width > 4096 || h.height > 4096) return false;
    if (h.bits != 1 && h.bits != 8 && h.bits != 24) return false;
    if (h.packed != 0 && h.packed != 1) return false;
    int64_t want = 0;
    if (h.packed == 1) {
        if (h.packedBytes <= 0 || zero != 0) return false;
        want = (int64_t{h.packedBytes} + 7) / 8;
    } else {
        if (h.packedBytes != 0 || zero != 0) return false;
        want = (int64_t{h.width} * h.bits + 63) / 64 * h.height;
    }
    if (want + 4 != words) return false;
    *out = h;
    return true;
}

int32_t decodeImage(const double* element, int32_t words, const int32_t* colours, int32_t colourCount, ImagePixels* out)
{
    *out = {};
    ImageHeader h;
    if (!readImageHeader(element, words, &h)) return 1;
    const int64_t rowBytes = (int64_t{h.width} * h.bits + 63) / 64 * 8;
    const int64_t plain = rowBytes * h.height;
    const auto* data = reinterpret_cast<const uint8_t*>(element + 4);
    std::vector<uint8_t> unpacked;
    if (h.packed == 1) {
        // Room for one more run than the picture holds: packed bytes that
        // give more than the plain rows show up as too many, not as a cut.
        const int64_t room = plain + 128;
        unpacked.resize(static_cast<size_t>(room));
        int32_t n = 0;
        const int32_t saved = azerr;
        const int32_t st = kv::output::api().expandPixels(data, h.packedBytes, h.width, h.height, unpacked.data(),
                                                          static_cast<int32_t>(room), &n);
        azerr = saved;
        if (st != 0 || n != plain) return 1;
        data = unpacked.data();
    }
    if (h.bits == 8 && (!colours || colourCount < 1)) return 2;
    ImagePixels image;
    image.width = h.width;
    image.height = h.height;
    image.bits = h.bits;
    image.pixels.assign(static_cast<size_t>(h.width) * static_cast<size_t>(h.height), 0);
    std::vector<uint8_t> bgr(static_cast<size_t>(h.width) * 3);
    for (int32_t y = 0; y < h.height; ++y) {
        const uint8_t* line = data + rowBytes * y;
        uint32_t* to = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(h.width);
        const uint8_t* colour = line;
        if (h.bits == 8) {
            // The converter paints unknown indices black; a picture naming a
            // colour the table lacks is damaged instead.
            for (int32_t x = 0; x < h.width; ++x)
                if (line[x] >= colourCount) return 1;
            const int32_t saved = azerr;
            const int32_t st = kv::output::api().biExpandPalette(line, h.width, colours, colourCount, bgr.data(),
                                                                 static_cast<int32_t>(bgr.size()));
            azerr = saved;
            if (st != 0) return 1;
            colour = bgr.data();
        }
        for (int32_t x = 0; x < h.width; ++x) {
            if (h.bits == 1) {
                to[x] = (line[x / 8] >> (7 - x % 8)) & 1u;
                continue;
            }
            const uint8_t* p = colour + 3 * x;
            to[x] = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
        }
    }
    *out = std::move(image);
    return 0;
}

void resetPictures()
{
    abImageWidth = abImageHeight = 64;
    abImageNameLines = 1;
    abListViewKind = -5;
    abHiddenPart = 1;
}

}  // namespace kv::parts

using namespace kv::parts;

KV_LIBRARY_RESET(kvparts_pictures, 10, resetPictures)

int32_t abViewRelation(int32_t viewKind)
{
    if (viewKind < -10 || viewKind > 20) return 0;
    return kViewRelations[static_cast<size_t>(viewKind + 10)];
}

int32_t abgimg(int32_t part, int32_t viewKind, int32_t* foundKind, int32_t* figure, double* buffer, int32_t capacity,
               int32_t* length)
{
    *foundKind = *figure = *length = 0;
    if (!validRecord(part) || capacity < 1) return kv::fail(1);
    kv::WorkLevel level("abgimg");
    ReadState state;
    // Damaged or moved pictures are deleted and the search runs again; a
    // part has a few figures, so a handful of rounds ends it.
    for (int32_t round = 0; round < 8; ++round) {
        const Found f = lookup(part, viewKind);
        if (f.record == 0) return render(part, viewKind, f, buffer, capacity, foundKind, figure, length);
        if (pictureCode(f.record) != 0) {
            int32_t n = 0;
            if (!readPicture(f.record, buffer, capacity, &n)) {
                if (!deleteTree(f.record)) return kv::fail(2);
                continue;
            }
            *length = n;
            *foundKind = f.kind;
            if (f.kind == viewKind) {
                *figure = f.record;
            } else if (!deleteTree(f.record)) {
                return kv::fail(2);
            }
            return azerr = 0;
        }
        if (oldPicture(f.record)) {
            const int32_t r = rewriteOld(part, f.record, abViewRelation(f.kind));
            if (r != 0) return kv::fail(r);
            continue;
        }
        return render(part, viewKind, f, buffer, capacity, foundKind, figure, length);
    }
    return kv::fail(2);
}

int32_t abcimg(int32_t part, int32_t viewKind, int32_t relation, int32_t window, int32_t left, int32_t top,
               int32_t right, int32_t bottom, int32_t textMargin, int32_t textOffset, int32_t fillColour,
               int32_t textColour)
{
    (void)right;
    (void)bottom;
    kv::WorkLevel level("abcimg");
    // The picture is stored beside the part and the caller's database comes
    // back, whichever database the rendering left current.
    const DbScope entry;
    int32_t partDb = 0;
    m_a2qvcb(&partDb);
    constexpr int32_t kWords = 3000;
    std::vector<double> buffer(kWords);
    int32_t found = 0, figure = 0, length = 0;
    const int32_t got = abgimg(part, viewKind, &found, &figure, buffer.data(), kWords, &length);
    if (got != 0) m_aziout1("abcimg", got);
    const bool shown = window != 0 && abImageHeight != 0;
    int32_t colour = textColour, failure = 0;
    if (got == 0 && length > 0) {
        const int32_t code = kv::db::headerCode32(buffer.data());
        if (code == kBitmap && shown) {
            drawBitmap(window, buffer.data(), left, top, fillColour);
        } else if (code == kImage) {
            ImageHeader h;
            const bool headed = readImageHeader(buffer.data(), length, &h);
            if (headed && h.bits == 1) colour = 1;
            std::vector<int32_t> colours;
            if (headed && h.bits == 8) {
                colours.resize(3 * kPaletteColours);
                if (!paletteColours(colours.data())) failure = 3;
            }
            ImagePixels image;
            if (failure == 0 && decodeImage(buffer.data(), length, colours.empty() ? nullptr : colours.data(),
                                            colours.empty() ? 0 : kPaletteColours, &image) != 0)
                failure = 4;
            if (failure == 0 && shown) drawImage(window, image, left, top, fillColour);
        }
    }
    if (window != 0) drawName(window, part, left, top, textMargin, textOffset, colour);
    // A picture that cannot be shown is not stored either; its cell keeps the
    // name and the paint hears why.
    if (failure != 0) return kv::failFrom(azerr, failure);
    if (got != 0 || length <= 0 || figure > 0) return azerr = 0;
    const DbScope beside(partDb);
    return store(part, relation, figure, buffer.data(), kWords, length);
}

int32_t abPreviewPicture(int32_t part, int32_t viewKind, int32_t* width, int32_t* height, double* buffer,
                         int32_t capacity, int32_t* figure)
{
    const int32_t kind = viewKind != 0 ? viewKind : abListViewKind;
    int32_t found = 0, length = 0;
    *figure = 0;
    const int32_t r = abgimg(part, kind, &found, figure, buffer, capacity, &length);
    if (r != 0 || length < 1) return kv::fail(1);
    if (kv::db::headerCode32(buffer) == kBitmap && length >= 3) {
        const auto* p = reinterpret_cast<const uint8_t*>(buffer + 1);
        std::memcpy(width, p + 4, 4);
        std::memcpy(height, p + 8, 4);
        *height = std::abs(*height);
    }
    if (*figure <= 0) {
        std::vector<double> copy(buffer, buffer + length);
        copy.resize(static_cast<size_t>(std::max(capacity, length)));
        if (store(part, abViewRelation(kind), *figure, copy.data(), static_cast<int32_t>(copy.size()), length) == 0)
            *figure = m_a4sf1(part, abViewRelation(kind));
    }
    return azerr = 0;
}

int32_t abRebuildImages(int32_t slot)
{
    DbScope remember;
    const int32_t rel = abViewRelation(abListViewKind);
    const PartsDirCache* c = dirCache(1, slot);
    if (!c || c->database == 0 || c->directory == 0) return azerr = 0;
    DbScope scope(c->database);
    const int32_t directory = c->directory;
    std::vector<int32_t> classes(1000);
    int32_t n = 0, cursor = 0;
    std::vector<int32_t> all;
    do {
        m_a4sf(directory, kMembers, classes.data(), 1000, &n, &cursor);
        all.insert(all.end(), classes.begin(), classes.begin() + std::max(n, 0));
    } while (cursor != 0 && n > 0);
    for (const int32_t cls : all) {
        if (!validRecord(cls)) continue;
        char name[25] = {};
        int32_t length = 0;
        m_a5gnam(cls, name, 24, &length);
        length = std::clamp(length, 0, 24);
        while (length > 0 && (name[length - 1] == ' ' || name[length - 1] == 0)) --length;
        if (std::string_view(name, static_cast<size_t>(length)) == "テクスチャー") continue;
        if (abOpenDrawingItemInSlot(cls, slot) != 0) return kv::failFrom(azerr, 2);
        std::vector<int32_t> parts;
        int32_t got = 0, at = 0;
        do {
            std::vector<int32_t> batch(1000);
            m_a4sf(cls, kMembers, batch.data(), 1000, &got, &at);
            parts.insert(parts.end(), batch.begin(), batch.begin() + std::max(got, 0));
        } while (at != 0 && got > 0);
        for (const int32_t part : parts) {
            if (!validRecord(part)) continue;
            if (m_a4sfn(part, kParamRelation) > 0 && m_a4gci3(part) != 1) continue;
            if (m_a4sfn(part, rel) > 0) {
                const int32_t old = m_a4sf1(part, rel);
                if (validRecord(old) && !deleteTree(old)) return kv::failFrom(azerr, 3);
            }
            if (abcimg(part, abListViewKind, rel, 0, 0, 0, 0, 0, 0, 0, kBackground, 116) != 0)
                return kv::failFrom(azerr, 4);
        }
    }
    return azerr = 0;
}

int32_t b0test(int32_t directory)
{
    kv::WorkLevel level("b0test");
    int32_t key[2];
    std::memcpy(key, directory == 1 ? "BUHIN   " : "BUHIN2D ", 8);
    int32_t value[3] = {}, words = 0;
    const int32_t saved = azerr;
    const int32_t found = m_a4gvlp(1, 0, key, 2, value, 3, &words);
    azerr = saved;
    if (found != 0 || words < 1 || recordType(value[0]) != 2) return kv::fail(1);
    const int32_t rel = abViewRelation(abListViewKind);
    std::vector<int32_t> classes;
    {
        std::vector<int32_t> batch(1000);
        int32_t n = 0, cursor = 0;
        do {
            m_a4sf(value[0], kMembers, batch.data(), 1000, &n, &cursor);
            classes.insert(classes.end(), batch.begin(), batch.begin() + std::max(n, 0));
        } while (cursor != 0 && n > 0);
    }
    for (const int32_t cls : classes) {
        if (!validRecord(cls)) continue;
        const int32_t count = std::max(m_a4sfn(cls, kMembers), 0);
        std::vector<int32_t> parts(static_cast<size_t>(std::max(count, 50000)));
        int32_t n = 0, cursor = 0;
        m_a4sf(cls, kMembers, parts.data(), static_cast<int32_t>(parts.size()), &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t part = parts[static_cast<size_t>(i)];
            if (!validRecord(part) || m_a4sfn(part, rel) < 1) continue;
            const int32_t picture = m_a4sf1(part, rel);
            if (!validRecord(picture)) continue;
            m_aziout1("削除", picture);
            if (!deleteTree(picture)) return kv::fail(2);
        }
    }
    return azerr = 0;
}

// The sample picture of a colour, line type and width: a short segment
// drawn into an offscreen view and read back as an image element.
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "forms/figurehooks.h"
#include "forms/images.h"
#include "forms/pictures.h"
#include "forms/pool.h"
#include "graphics/expand.h"
#include "graphics/render.h"
#include "hlwaz/status.h"
#include "kvui/controls.h"
#include "materials/colours.h"
#include "materials/linesamples.h"
#include "materials/panelsvc.h"
#include "view/capture.h"
#include "view/clones.h"
#include "view/glbind.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/winops.h"

namespace {

constexpr double kSegmentEnd = 5000.0, kFitFactor = 0.85;
constexpr float kGrey = 50.0f / 255.0f;
constexpr int32_t kViewBackground = 0;
constexpr int32_t kPictureWidth = 50, kPictureHeight = 15, kPictureWords = 64000;
constexpr int32_t kComboLimit = 100;
constexpr size_t kMaxPictures = 999;  // NORIXCOL entry of the views' background

void put(std::vector<double>& s, int32_t lo, int32_t hi)
{
    const int32_t w[2] = {lo, hi};
    double d = 0;
    std::memcpy(&d, w, sizeof d);
    s.push_back(d);
}
void putFloats(std::vector<double>& s, float a, float b)
{
    const float w[2] = {a, b};
    double d = 0;
    std::memcpy(&d, w, sizeof d);
    s.push_back(d);
}
void putIntFloat(std::vector<double>& s, int32_t a, float b)
{
    uint8_t w[8];
    std::memcpy(w, &a, 4);
    std::memcpy(w + 4, &b, 4);
    double d = 0;
    std::memcpy(&d, w, sizeof d);
    s.push_back(d);
}

// The segment's stream drawn as the renderer draws figures, straight into
// the current context; the renderer's own state given back after.
class DirectDraw {
public:
    DirectDraw() : s_(*ajState()), direct_(s_.DirectPlay), mode_(ajRenderModeGet())
    {
        s_.DirectPlay = 1;
        ajRenderModeSet(3);
    }
    ~DirectDraw()
    {
        ajRenderModeSet(mode_);
        s_.DirectPlay = direct_;
    }
    DirectDraw(const DirectDraw&) = delete;
    DirectDraw& operator=(const DirectDraw&) = delete;

private:
    AjRenderer& s_;
    int32_t direct_, mode_;
};

// A line type is drawn by calling its stipple list, which only a view's
// scale builds (none may exist yet) and at that view's zoom: the sample builds
// them at each type's own factor, and gives the views the scales and lists
// they had when it is done.
class SampleScales {
public:
    SampleScales() : s_(*ajState()), display_(s_.DisplayScale), mark_(s_.ViewScale) {}
    ~SampleScales()
    {
        if (!built_) return;
        s_.ViewScale = mark_;
        s_.DisplayScale = display_;
        ajBuildLineTypeLists(display_);
    }
    SampleScales(const SampleScales&) = delete;
    SampleScales& operator=(const SampleScales&) = delete;
    void own()
    {
        built_ = true;
        ajBuildLineTypeLists(s_.ViewScale);
    }

private:
    AjRenderer& s_;
    double display_, mark_;
    bool built_ = false;
};

struct Offscreen {
    int32_t n = 0;
    ~Offscreen()
    {
        if (n > 0) awOffscreenClose(n);
    }
};

struct Pictures {
    bool built = false;
    std::vector<std::string> names;
    std::vector<int32_t> ids;
};
Pictures& pictures()
{
    static Pictures p;
    return p;
}

}  // namespace

namespace kv::materials {

const std::vector<std::string>& lineTypePictureNames() { return pictures().names; }
const std::vector<int32_t>& lineTypePictureIds() { return pictures().ids; }
void resetLineTypePictures() { pictures() = Pictures{}; }

}  // namespace kv::materials

extern "C" {

int32_t m_bczcrtlineimg(void)
{
    Pictures& p = pictures();
    if (p.built) return 0;
    int32_t n = 0;
    bcLidListCount(0, &n);
    if (n <= 0) return kv::fail(1);
    std::vector<int32_t> ids(static_cast<size_t>(n));
    int32_t got = 0, resume = 0;
    if (bcGetLidList(0, ids.data(), n, &got, &resume) == 3) return kv::fail(1);
    ids.resize(static_cast<size_t>(std::clamp(got, 0, n)));
    const kv::forms::FormsFigureHooks& forms = kv::forms::figureHooks();
    std::vector<double> image(kPictureWords);
    const float black[3] = {0, 0, 0}, white[3] = {1, 1, 1};
    p.names.clear();
    p.ids.clear();
    for (size_t i = 0; i < ids.size(); ++i) {
        // Three digits name a picture: the pictures stop at 999.
        if (i >= kMaxPictures) return kv::fail(1);
        int32_t words = 0;
        if (bcjlimg(black, ids[i], 1.0f, white, kPictureWidth, kPictureHeight, image.data(),
                    static_cast<int32_t>(image.size()), &words) != 0)
            return kv::fail(1);
        char name[16];
        std::snprintf(name, sizeof name, "zline%03d", static_cast<int>(i + 1));
        BxWindowDbScope scope;
        int32_t figure = 0;
        // The window database is the run's work copy: a name made by an
        // earlier run is taken over.
        if (forms.checkStream(&figure, image.data(), words) != 0 || figure == 0 ||
            bxNamePicture(name, static_cast<int32_t>(std::strlen(name)), figure, "OVER") != 0)
            return kv::fail(1);
        p.names.emplace_back(name);
        p.ids.push_back(ids[i]);
    }
    p.built = true;
    return 0;
}

int32_t bcdspline(kvui::Hwnd pane, kvui::Hwnd combo, int32_t type)
{
    if (!combo) return 1;
    kvui::sendMessage(combo, kvui::CB_RESETCONTENT, 0, 0);
    int32_t n = 0;
    bcLidListCount(0, &n);
    if (n <= 0 || n > kComboLimit) return 1;
    int32_t ids[kComboLimit] = {}, got = 0, resume = 0;
    const int32_t saved = azerr;
    const int32_t r = bcGetLidList(type, ids, kComboLimit, &got, &resume);
    azerr = saved;
    if (r == 3) return 1;
    got = std::clamp(got, 0, kComboLimit);
    // Filled again each time: an entry's picture is at its own position.
    const ImageListHandle list = kv::materials::panelImageList(type == 0 ? kv::materials::PanelImages::AllLineTypes
                                                                         : kv::materials::PanelImages::LineTypes);
    ajwImageListRemoveAll(list);
    kvui::sendMessage(combo, kvui::CBEM_SETIMAGELIST, 0, static_cast<kvui::LParam>(list));
    const Pictures& p = pictures();
    for (size_t i = 0; i < p.ids.size(); ++i)
        for (int32_t at = 0; at < got; ++at)
            if (ids[at] == p.ids[i])
                BXIMAGELISTADD(list, pane, combo, p.names[i].data(), static_cast<int32_t>(p.names[i].size()), at);
    // The closed box shows the entry's text, not its picture: the number goes with it.
    const auto entries = static_cast<int32_t>(kvui::sendMessage(combo, kvui::CB_GETCOUNT, 0, 0));
    for (int32_t at = 0; at < std::min(got, entries); ++at) {
        char t[24];
        std::snprintf(t, sizeof t, "線種 %d", ids[at]);
        kvui::ComboBoxExItemA item;
        item.mask = kvui::CBEIF_TEXT;
        item.item = at;
        item.text = t;
        kvui::sendMessage(combo, kvui::CBEM_SETITEMA, 0, reinterpret_cast<kvui::LParam>(&item));
    }
    return 0;
}

int32_t bcjlimg(const float* colour, int32_t lineType, float width, const float* background, int32_t pixelsWide,
                int32_t pixelsHigh, double* image, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (!colour || !image || capacity < 2 || pixelsWide < 1 || pixelsHigh < 1) return azerr = 1;
    // Black would vanish against the dark backgrounds the samples sit on.
    std::array<float, 3> rgb = {colour[0], colour[1], colour[2]};
    if (rgb[0] == 0.0f && rgb[1] == 0.0f && rgb[2] == 0.0f) rgb = {kGrey, kGrey, kGrey};
    std::vector<double> stream;
    put(stream, 74, 2);
    putIntFloat(stream, 0, rgb[0]);
    putFloats(stream, rgb[1], rgb[2]);
    put(stream, 73, 1);
    put(stream, lineType, 0);
    put(stream, 76, 1);
    putIntFloat(stream, 0, 0.0f);
    std::memcpy(&stream.back(), &width, 4);
    put(stream, 5, 6);
    for (double v : {0.0, 0.0, 0.0, kSegmentEnd, 0.0, 0.0}) stream.push_back(v);

    std::vector<double> expanded;
    int32_t written = 0;
    for (size_t room = 20000; room <= 320000; room *= 4) {
        try {
            expanded.assign(room, 0.0);
        } catch (const std::bad_alloc&) {
            return azerr = 1;
        }
        const int32_t saved = azerr;
        const int32_t r = agExpand(stream.data(), static_cast<int32_t>(stream.size()), expanded.data(),
                                   static_cast<int32_t>(expanded.size()), &written);
        if (r == 0) break;
        if (azerr != 1) return azerr = 2000 + r;
        azerr = saved;
        written = 0;
    }
    if (written <= 0) return azerr = 2001;

    Offscreen off;
    SampleScales scales;
    if (awOffscreenOpen(pixelsWide, pixelsHigh, &off.n) != 0 || off.n <= 0) return azerr = 3000 + azerr;
    // Looking down on the segment, as a plan view does.
    double frame[12] = {};
    awGetDefaultFrame(1, frame);
    awSetViewFrame(off.n, 1, frame);
    std::array<double, 3> ground{};
    if (background) {
        for (int k = 0; k < 3; ++k) ground[static_cast<size_t>(k)] = background[k];
    } else {
        int32_t c[3] = {0, 0, 0};
        bcGetPaletteColors("NORIXCOL", kViewBackground, 1, c);
        for (int k = 0; k < 3; ++k) ground[static_cast<size_t>(k)] = std::clamp(c[k], 0, 255) / 255.0;
    }
    awOffscreenClear(off.n, ground[0], ground[1], ground[2]);
    // The segment's ends in the view, widened so that it fills 0.85 of it.
    const double half = kSegmentEnd / 2 / kFitFactor;
    const double ends[6] = {kSegmentEnd / 2 - half, 0, 0, kSegmentEnd / 2 + half, 0, 0};
    double view[6] = {};
    awModelToView(1, ends, 2, off.n, view);
    const double box[6] = {std::min(view[0], view[3]), std::min(view[1], view[4]), std::min(view[2], view[5]),
                           std::max(view[0], view[3]), std::max(view[1], view[4]), std::max(view[2], view[5])};
    awOffscreenFit(off.n, box);
    awSelectGL(off.n, 0);
    scales.own();
    {
        DirectDraw direct;
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        int32_t flags = 0;
        if (ajdcrt(expanded.data(), written, &flags) == 9999) return azerr = 4000;
        glFinish();
    }
    int32_t words = 0;
    if (awCaptureWinBitmap(off.n, image, capacity, &words) != 0 || words < 2 || words > capacity) return azerr = 5000;
    *count = words;
    return azerr = 0;
}

}  // extern "C"

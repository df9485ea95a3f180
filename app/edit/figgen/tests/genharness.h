// Scripted input for the figure generators: the point input's answers, a
// work plane per view window, the parameter table's answers, and a record of
// the overlays, guidance lines and restorations the frame does.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "db/readsettings.h"
#include "db/stream.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "figset/settings.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "view/boxcache.h"
#include "view/boxquery.h"

namespace figgentest {

struct Ev {
    int32_t source, code;
    double x = 0, y = 0, z = 0;
    // Parameter table events: the keys APPMNT reports changed, one a call.
    std::vector<int32_t> changed = {};
    int32_t keyValue = 0;  // key events: 27 is Esc
    // Dialog events: the row of the cell, and what an edit of it types
    // (null: nothing) with the event that ends the edit.
    int32_t row = 0;
    const char* typed = nullptr;
    int32_t editEnd = -1;
    // Picks: the element keys under the cursor, nearest first.
    std::vector<int32_t> keys = {};
};

struct Record {
    std::deque<Ev> events;
    int32_t waits = 0;
    int32_t overlayMode = 0;
    std::vector<int32_t> modeSets;
    std::vector<std::vector<double>> overlays;  // every preview added
    int32_t shown = 0;                          // overlays standing now
    std::vector<int32_t> guides;
    int32_t guideClears = 0;
    std::vector<int32_t> heightModes;
    std::vector<int32_t> rubber;
    std::vector<int32_t> keyTexts;
    double planes[101][12];
    int32_t underCursor = 0;
    int32_t planeAsked = 0;
    Ev last{0, 0};
    // Messages shown (number) and the windows' kinds and view functions.
    std::vector<int32_t> messages;
    int32_t windowKinds[101] = {};
    int32_t viewFunctions[101] = {};
    int32_t lastPointState = 0;
    // Placement inputs.
    int32_t buttonUp = 0;
    int32_t hold = 0;
    int32_t leftDown = 1;
    double apartPixels = 5;  // points closer on screen than this many units
    std::vector<int32_t> shapes;  // rubber band types set
    double drawScale = 1;
    std::vector<int32_t> dialogs;  // opened n, closed -n
    std::vector<std::string> cellTexts;
    // The structural grid: crossings (3 doubles) or segments (6); empty:
    // no grid lines.
    std::vector<double> grid;
    // The curve generators: the height mode the point input had, XOR
    // overlays, temporary elements standing, auxiliary lines and figures
    // (by key: 6 doubles of a line, an element's geometry as shown).
    int32_t heightModeAtEntry = 1;
    std::vector<std::vector<double>> xors;
    int32_t temps = 0;
    std::vector<std::vector<double>> tempShown;
    std::map<int32_t, std::vector<double>> auxLines;
    std::map<int32_t, std::vector<double>> geometry;
    // The rows the parameter table window showed, one entry a refresh.
    std::vector<int32_t> panelRows;
    // The selection's element numbers, the dimension panel's opens (value
    // * 10 + variant) and closes, and the dimension builder's calls (kind,
    // n, window, the last point and the direction) with the length of the
    // canned figure it writes (code 140, the point count, the last point).
    std::vector<int32_t> selection;
    std::vector<int32_t> dimPanels;
    int32_t dimPanelCloses = 0;
    struct DimCall {
        int32_t kind, second, window, n;
        double last[3], direction[3];
    };
    std::vector<DimCall> dimCalls;
    int32_t dimWords = 5;
    // The text panel (open or not, opens, closes, events handled) and the
    // text builder (w words of code 44 and the angle's cosine and sine; 0
    // when no text is set) and placement (the events it reads, the last
    // one left as its answer).
    bool textPanel = false;
    int32_t textOpens = 0, textCloses = 0, textInputs = 0;
    int32_t textWords = 0;
    int32_t typedWords = 0;  // what the panel's field gives when taken
    std::vector<std::vector<double>> placed;
    // The hatch panel (opens, closes, events) and the hatch entries'
    // answer (0 accepted).
    int32_t hatchOpens = 0, hatchCloses = 0, hatchInputs = 0;
    int32_t hatchRefuse = 0;
    std::vector<int32_t> redrawn;  // elements let go, in order
};

inline Record& rec()
{
    static Record r;
    return r;
}

inline void worldPlanes()
{
    for (auto& p : rec().planes) {
        const double w[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int i = 0; i < 12; ++i) p[i] = w[i];
    }
}

inline kv::figgen::Hooks scriptedHooks()
{
    kv::figgen::Hooks h{};
    h.aqPointSnap = [](int32_t* source, int32_t* code, double* p) {
        ++rec().waits;
        if (rec().events.empty()) {
            *source = -1;
            *code = 999;
            return int32_t{0};
        }
        const Ev e = rec().events.front();
        rec().events.pop_front();
        rec().last = e;
        *source = e.source;
        *code = e.code;
        p[0] = e.x;
        p[1] = e.y;
        p[2] = e.z;
        return int32_t{0};
    };
    h.appmnt = [](int32_t, int32_t*, int32_t* key, int32_t* more) {
        Ev& e = rec().last;
        *key = 0;
        if (!e.changed.empty()) {
            *key = e.changed.front();
            e.changed.erase(e.changed.begin());
        }
        *more = e.changed.empty() ? 0 : 1;
    };
    h.guideSet = [](int32_t n) { rec().guides.push_back(n); };
    h.guideClear = [] { ++rec().guideClears; };
    h.heightMode = [](int32_t mode, const double*) { rec().heightModes.push_back(mode); };
    h.rubberBand = [](int32_t on, const double*) { rec().rubber.push_back(on); };
    h.overlayMode = [] { return rec().overlayMode; };
    h.setOverlayMode = [](int32_t mode) {
        rec().overlayMode = mode;
        rec().modeSets.push_back(mode);
    };
    h.overlayAdd = [](const double* s, int32_t words, int32_t* id) {
        rec().overlays.emplace_back(s, s + words);
        ++rec().shown;
        *id = int32_t(rec().overlays.size());
        return int32_t{0};
    };
    h.overlayErase = [](int32_t) { --rec().shown; };
    h.escapeAsCancel = [](int32_t, int32_t* code) {
        if ((*code == 30 || *code == 307) && rec().last.keyValue == 27) *code = 3;
    };
    h.workPlane = [](int32_t window, double* out) {
        ++rec().planeAsked;
        for (int i = 0; i < 12; ++i) out[i] = rec().planes[window][i];
    };
    h.windowUnderCursor = [] { return rec().underCursor; };
    h.paramKeyText = [](int32_t key) { rec().keyTexts.push_back(key); };
    h.showError = [](const char*, int32_t number, int32_t) { rec().messages.push_back(number); };
    // Views are plan views of the current system: view = model.
    h.windowKind = [](int32_t window) { return rec().windowKinds[window]; };
    h.viewFunction = [](int32_t window) { return rec().viewFunctions[window]; };
    h.modelToView = [](int32_t, const double* p, int32_t n, double* out) {
        std::copy(p, p + 3 * n, out);
        return int32_t{0};
    };
    h.viewToModel = [](int32_t, const double* p, int32_t n, double* out) { std::copy(p, p + 3 * n, out); };
    // Onto the window's plane along its normal.
    h.workPlanePoint = [](int32_t window, const double* p, int32_t n, double* out) {
        const double* pl = rec().planes[window];
        for (int32_t i = 0; i < n; ++i) {
            const double* q = p + 3 * i;
            const double d = (q[0] - pl[0]) * pl[9] + (q[1] - pl[1]) * pl[10] + (q[2] - pl[2]) * pl[11];
            for (int k = 0; k < 3; ++k) out[3 * i + k] = q[k] - d * pl[9 + k];
        }
        return int32_t{0};
    };
    h.lastPointState = [] { return rec().lastPointState; };
    h.registryHook = [](int32_t) {};
    h.buttonUpEvents = [] { return rec().buttonUp; };
    h.setButtonUpEvents = [](int32_t on) { rec().buttonUp = on; };
    h.holdFlag = [] { return rec().hold; };
    h.setHoldFlag = [](int32_t f) { rec().hold = f; };
    h.leftButton = [] { return rec().leftDown; };
    h.pointsApart = [](int32_t, const double* a, const double* b, double pixels) {
        const double limit = pixels > 0 ? pixels : rec().apartPixels;
        const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
        return int32_t(dx * dx + dy * dy + dz * dz > limit * limit ? 1 : 0);
    };
    h.rubberShape = [](int32_t type, const double*) { rec().shapes.push_back(type); };
    h.frameToWorkPlane = [](int32_t, int32_t window, double* out) {
        for (int i = 0; i < 12; ++i) out[i] = rec().planes[window][i];
    };
    h.drawScale = [] { return rec().drawScale; };
    h.dialogOpen = [](int32_t n) {
        rec().dialogs.push_back(n);
        return int32_t{0};
    };
    h.dialogClose = [](int32_t n) { rec().dialogs.push_back(-n); };
    h.dialogCellText = [](int32_t, int32_t row, const char* text) {
        rec().cellTexts.push_back(std::to_string(row) + ":" + text);
    };
    h.dialogEventRow = [](int32_t) { return rec().last.row; };
    h.dialogEditNumber = [](int32_t, int32_t, const char*, char* buffer, int32_t capacity, int32_t* length,
                            int32_t* code) {
        const Ev& e = rec().last;
        *code = e.editEnd;
        *length = 0;
        if (!e.typed) return int32_t{0};
        const std::string t = e.typed;
        *length = int32_t(std::min<size_t>(t.size(), size_t(capacity - 1)));
        std::copy(t.begin(), t.begin() + *length, buffer);
        return int32_t{0};
    };
    h.gridLines = [](int32_t type, int32_t, int32_t, const double*, double* out, int32_t capacity, int32_t* count) {
        *count = 0;
        const std::vector<double>& g = rec().grid;
        if (g.empty()) return int32_t{2};
        if (capacity <= 0) return int32_t{1};
        const int32_t per = type == 1 ? 3 : 6;
        const int32_t n = int32_t(g.size()) / per;
        if (n > capacity) return int32_t{1};
        std::copy(g.begin(), g.end(), out);
        *count = n;
        return int32_t{0};
    };
    h.modelCell = [] { return int32_t{0}; };
    h.heightModeNow = [] { return rec().heightModeAtEntry; };
    h.eventValue = [] { return rec().last.keyValue; };
    h.overlayAddXor = [](const double* s, int32_t words, int32_t* id) {
        rec().xors.emplace_back(s, s + words);
        ++rec().shown;
        *id = 100000 + int32_t(rec().xors.size());
        return int32_t{0};
    };
    h.tempShow = [](const double* s, int32_t words, int32_t* id) {
        rec().tempShown.emplace_back(s, s + words);
        if (*id == 0) {
            ++rec().temps;
            *id = 200000 + int32_t(rec().tempShown.size());
        }
        return int32_t{0};
    };
    h.tempDown = [](int32_t) { --rec().temps; };
    h.tempLinePoints = [](int32_t, int32_t key, double* points) {
        const auto it = rec().auxLines.find(key);
        if (it == rec().auxLines.end()) return int32_t{1};
        std::copy(it->second.begin(), it->second.end(), points);
        return int32_t{0};
    };
    h.pick = [](int32_t* source, int32_t* code, double* p, int32_t* keys, int32_t capacity, int32_t* count) {
        ++rec().waits;
        *count = 0;
        if (rec().events.empty()) {
            *source = -1;
            *code = 999;
            return int32_t{0};
        }
        const Ev e = rec().events.front();
        rec().events.pop_front();
        rec().last = e;
        *source = e.source;
        *code = e.code;
        p[0] = e.x;
        p[1] = e.y;
        p[2] = e.z;
        for (const int32_t k : e.keys)
            if (*count < capacity) keys[(*count)++] = k;
        return int32_t{0};
    };
    h.pickNoAux = h.pick;
    h.aqPoint = h.aqPointSnap;
    h.elemGeom = [](int32_t key, int32_t, double* out, int32_t capacity, int32_t* written, int32_t* state) {
        *written = 0;
        *state = 0;
        const auto it = rec().geometry.find(key);
        if (it == rec().geometry.end()) return int32_t{1};
        if (int32_t(it->second.size()) > capacity) return int32_t{1};
        std::copy(it->second.begin(), it->second.end(), out);
        *written = int32_t(it->second.size());
        return int32_t{0};
    };
    h.readFigure = [](int32_t key, double* out, int32_t capacity, int32_t* words) {
        *words = 0;
        const auto it = rec().geometry.find(key);
        if (it == rec().geometry.end()) return int32_t{2};
        if (int32_t(it->second.size()) > capacity) return int32_t{1};
        std::copy(it->second.begin(), it->second.end(), out);
        *words = int32_t(it->second.size());
        return int32_t{0};
    };
    h.gridRecord = [](int32_t, double*, int32_t, int32_t* count) { *count = 0; };
    h.paramPanel = [](const int32_t*, int32_t count) { rec().panelRows.push_back(count); };
    h.selAdd = [](int32_t n) { rec().selection.push_back(n); };
    h.selRemove = [](int32_t n) {
        auto& s = rec().selection;
        const auto it = std::find(s.begin(), s.end(), n);
        if (it != s.end()) s.erase(it);
    };
    h.selClear = [] { rec().selection.clear(); };
    h.dimPanelOpen = [](int32_t value, int32_t variant) {
        rec().dimPanels.push_back(value * 10 + variant);
        return int32_t{0};
    };
    h.dimPanelClose = [](int32_t) { ++rec().dimPanelCloses; };
    h.dimPanelInput = [](int32_t, int32_t*, int32_t* event) {
        *event = -1;
        return int32_t{0};
    };
    h.circleDimBuild = [](int32_t radius, int32_t value, int32_t window, const double* position,
                          const double* element, int32_t, double* out, int32_t capacity, int32_t* words) {
        Record::DimCall c{radius ? 143 : 142, value, window, 1, {position[0], position[1], position[2]}, {}};
        rec().dimCalls.push_back(c);
        *words = 0;
        const int32_t code = kv::db::headerCode32(element) % 10000;
        if (code != 10 && code != 11) return int32_t{2};
        // The figure: header, word 1 (0, c = 1), twelve words, the measured
        // element's copy of one word at c + 13 = 14, then one value word.
        const int32_t w = 17;
        if (capacity < w) return int32_t{1};
        for (int32_t i = 0; i < w; ++i) out[i] = 0;
        out[0] = kv::db::makeHeader(radius ? 143 : 142, w - 1);
        out[1] = kv::db::intPair(0, 1);
        out[14] = kv::db::makeHeader(kv::db::headerCode32(element), 0);
        out[15] = kv::db::makeHeader(76, 1);
        out[16] = 250.0;
        *words = w;
        return int32_t{0};
    };
    h.heightPlane = [](const double*, const double*) { rec().heightModes.push_back(3); };
    // The legs as the direction of the call: leg 1's second point.
    h.angleDimBuild = [](int32_t value, int32_t window, const double* position, const double*, const double*,
                         const double* leg1, const double* leg2, double* out, int32_t capacity, int32_t* words) {
        Record::DimCall c{141, value, window, 2, {position[0], position[1], position[2]},
                          {leg1[3] - leg1[0], leg2[3] - leg2[0], leg1[4] - leg1[1]}};
        rec().dimCalls.push_back(c);
        *words = 0;
        if (capacity < 5) return int32_t{1};
        out[0] = kv::db::makeHeader(141, 4);
        for (int i = 0; i < 3; ++i) out[1 + i] = position[i];
        out[4] = 0;
        *words = 5;
        return int32_t{0};
    };
    h.dimBuild = [](int32_t kind, int32_t second, int32_t window, const double*, int32_t n, const double* last,
                    const double* direction, double* out, int32_t capacity, int32_t* words) {
        Record::DimCall c{kind, second, window, n, {last[0], last[1], last[2]}, {}};
        for (int i = 0; i < 3; ++i) c.direction[i] = direction ? direction[i] : 0;
        rec().dimCalls.push_back(c);
        *words = 0;
        const int32_t w = rec().dimWords;
        if (capacity < w) return int32_t{1};
        out[0] = kv::db::makeHeader(140, w - 1);
        for (int32_t i = 1; i < w; ++i) out[i] = i == 1 ? n : last[(i - 2) % 3];
        *words = w;
        return int32_t{0};
    };
    h.textPanelShown = [] { return int32_t(rec().textPanel ? 1 : 0); };
    h.textPanelOpen = [] {
        ++rec().textOpens;
        rec().textPanel = true;
        return int32_t{0};
    };
    h.textPanelInput = [](int32_t*, int32_t*) {
        ++rec().textInputs;
        return int32_t{0};
    };
    h.textPanelRefresh = [] { return int32_t{0}; };
    h.textPanelTake = [] { rec().textWords = rec().typedWords; };
    h.textPanelClose = [] {
        ++rec().textCloses;
        rec().textPanel = false;
    };
    h.textBuild = [](const double* frame, double* out, int32_t capacity, int32_t* words) {
        *words = 0;
        const int32_t w = rec().textWords;
        if (w == 0) return int32_t{2};
        if (capacity < w) return int32_t{1};
        out[0] = kv::db::makeHeader(44, w - 1);
        for (int32_t i = 1; i < w; ++i) out[i] = i == 1 ? frame[3] : i == 2 ? frame[4] : 0;
        *words = w;
        return int32_t{0};
    };
    h.textPlace = [](double* text, int32_t words, int32_t* source, int32_t* code) {
        rec().placed.emplace_back(text, text + words);
        ++rec().waits;
        if (rec().events.empty()) {
            *source = -1;
            *code = 999;
            return int32_t{0};
        }
        const Ev e = rec().events.front();
        rec().events.pop_front();
        rec().last = e;
        *source = e.source;
        *code = e.code;
        return int32_t{0};
    };
    h.redraw = [](int32_t key) { rec().redrawn.push_back(key); };
    h.hatchPanelOpen = [] {
        ++rec().hatchOpens;
        return int32_t{0};
    };
    h.hatchPanelInput = [](int32_t*, int32_t*) {
        ++rec().hatchInputs;
        return int32_t{0};
    };
    h.hatchPanelClose = [](int32_t) { ++rec().hatchCloses; };
    h.hatchAccept = [](const double*) {
        if (rec().hatchRefuse > 0) {
            --rec().hatchRefuse;
            return int32_t{1};
        }
        return int32_t{0};
    };
    // The boundary's first curve's first two points, past face headers.
    h.outlineVertices = [](const double* b, int32_t words, int32_t dims, double* first, double* second) {
        int32_t at = 0;
        while (at < words && (kv::db::headerCode32(b + at) % 10000 == 25 || kv::db::headerCode32(b + at) % 10000 == 26))
            ++at;
        if (at + 1 + 2 * dims > words) return int32_t{2};
        for (int i = 0; i < 3; ++i) {
            first[i] = i < dims ? b[at + 1 + i] : 0;
            second[i] = i < dims ? b[at + 1 + dims + i] : 0;
        }
        return int32_t{0};
    };
    return h;
}

// Window w's drawn display boxes as the figure commands' box scan reads
// them: one box record a key, with its x-y box.
struct ShownBox {
    int32_t key;
    double x0, y0, x1, y1;
};
inline void showBoxes(int32_t w, const std::vector<ShownBox>& shown)
{
    std::vector<int32_t> records;
    for (const ShownBox& b : shown) {
        int32_t r[11] = {b.key};
        const float box[6] = {float(b.x0), float(b.y0), 0.0f, float(b.x1), float(b.y1), 0.0f};
        std::memcpy(r + 1, box, sizeof box);
        records.insert(records.end(), r, r + 11);
    }
    ASSERT_EQ(kvview::boxBufferLoad(w, 2, records.data(), int32_t(shown.size())), 0);
}

// Fresh libraries, world work planes in every window, the kernel tolerance
// at 0.001, the rows at their starting values, 3D.
class GenHarness : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        Fresh::SetUp();
        m_adinit();
        rec() = Record{};
        worldPlanes();
        const kv::figgen::Hooks h = scriptedHooks();
        kv::figgen::setHooks(&h);
        FigDimMode = 3;
        // The scripted hooks model the text-box placement; the parts
        // placement of the switch is the text cases' own.
        TextBoxSwitch = 0;
        azerr = 0;
        a7GetComposeDirect(&composeAtStart_);
    }
    void TearDown() override
    {
        // A compose mode left changed wraps every later figure read in a
        // composite, far from the test that changed it.
        int32_t compose = 0;
        a7GetComposeDirect(&compose);
        EXPECT_EQ(compose, composeAtStart_) << "the figure reader's compose mode was left changed";
        a7SetComposeDirect(composeAtStart_);
        FigDimMode = 3;
        TextBoxSwitch = 0;
        kv::figgen::setHooks(nullptr);
        kvview::boxCacheReset();
        Fresh::TearDown();
    }
    using Gen = int32_t (*)(int32_t*, int32_t*, double*, int32_t, int32_t*);
    int32_t run(Gen g, int32_t capacity, std::vector<Ev> events)
    {
        rec().events.assign(events.begin(), events.end());
        buffer_.assign(size_t(capacity) + 4, -7.0);
        source_ = 0;
        event_ = 0;
        words_ = -1;
        return g(&source_, &event_, buffer_.data(), capacity, &words_);
    }
    // The frame put back everything it touched.
    void expectRestored(int32_t overlayAtEntry = 0)
    {
        EXPECT_EQ(rec().overlayMode, overlayAtEntry);
        EXPECT_EQ(rec().shown, 0) << "a preview was left standing";
        ASSERT_FALSE(rec().heightModes.empty());
        EXPECT_EQ(rec().heightModes.back(), 1);
        EXPECT_GE(rec().guideClears, 1);
        EXPECT_EQ(apParamList(nullptr, 0), 0) << "rows left in the table";
    }
    std::vector<double> buffer_;
    int32_t source_ = 0, event_ = 0, words_ = -1;

private:
    int32_t composeAtStart_ = 1;
};

}  // namespace figgentest

// Test helper of the curve-editing dialogues: the edit commands' drawing
// with its undo journal and recorded messages, a test cell to file figures
// in, a plan window whose view is the model (identity, scale 1) and the
// point input's answers scripted.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "db/figureread.h"
#include "db/kindtables.h"
#include "db/locate.h"
#include "db/stream.h"
#include "editcmd_fixture.h"
#include "graphics/api.h"
#include "graphics/expand.h"
#include "hlwaz/lateentry.h"
#include "solid/measure.h"
#include "solid/solidtables.h"
#include "edit/inputhooks.h"
#include "hlwa4/record.h"
#include "kvtest/streambuilder.h"
#include "layers/model.h"
#include "shape/curve.h"
#include "shape/crossings.h"
#include "shape/edits.h"
#include "view/table.h"
#include "view/transform.h"

namespace shapetest {

using Words = std::vector<double>;
using kvtest::StreamBuilder;

// One answer of the point input: where, what and the picked figures.
struct Input {
    int32_t window = -1, event = 1;
    double x = 0, y = 0, z = 0;
    std::vector<int32_t> keys;
    int32_t button = 0;  // the left button at that event (0: a quick click)
};

inline std::deque<Input>& inputs()
{
    static std::deque<Input> q;
    return q;
}
inline int32_t& lastButton()
{
    static int32_t b = 0;
    return b;
}
inline int32_t& waits()
{
    static int32_t n = 0;
    return n;
}

// The next answer; when the script is used up the program is ended (999).
inline void next(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count)
{
    ++waits();
    if (count) *count = 0;
    if (inputs().empty()) {
        *event = 999;
        return;
    }
    const Input in = inputs().front();
    inputs().pop_front();
    *window = in.window;
    *event = in.event;
    point[0] = in.x;
    point[1] = in.y;
    point[2] = in.z;
    lastButton() = in.button;
    if (keys && count)
        for (int32_t k : in.keys)
            if (*count < capacity) keys[(*count)++] = k;
}

// A press in plan window 1 picking the figures.
inline Input at(double x, double y, std::vector<int32_t> keys = {}, int32_t event = 1)
{
    Input in;
    in.x = x;
    in.y = y;
    in.keys = std::move(keys);
    in.event = event;
    return in;
}
inline Input eventOf(int32_t event, int32_t window = -1)
{
    Input in;
    in.event = event;
    in.window = window;
    return in;
}
// A press with the button held, moves to (x2, y2) and the release there.
inline std::vector<Input> drag(double x1, double y1, double x2, double y2, std::vector<int32_t> keys = {})
{
    Input press = at(x1, y1, std::move(keys));
    press.button = 1;
    Input move = at(x2, y2, {}, 10);
    move.button = 1;
    Input release = at(x2, y2, {}, 4);
    return {press, move, release};
}

class Dialogs : public edittest::EditCommandDrawing {
protected:
    static constexpr int32_t kLayer = 3, kGroup = 2;

    void SetUp() override
    {
        EditCommandDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        // The stream check measures faces through the engine, as in klv.
        FigureServices figures = kv::db::figureServices();
        kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
        figures.outlineArea2d = a6lgs2;
        figures.outlineArea3d = a6lgs3;
        figures.planeCheck = a8PlChk;
        kv::db::setFigureServices(&figures);
        inputs().clear();
        waits() = 0;
        kv::edit::InputHooks in{};
        in.aqPick = [](int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                       int32_t* count) {
            next(window, event, point, keys, capacity, count);
            return int32_t{0};
        };
        in.aqPointSnap = [](int32_t* window, int32_t* event, double* point) {
            next(window, event, point, nullptr, 0, nullptr);
            return int32_t{0};
        };
        in.myEventLButton = [](int32_t* down) { *down = lastButton(); };
        in.eventKey = [] { return int32_t{0}; };
        kv::edit::setInputHooks(&in);
        // Plan window 1 shows the model as it is.
        ViewWinDesc desc;
        desc.kind = 2;
        desc.func = 1;
        desc.width = 400;
        desc.height = 300;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
        ASSERT_EQ(awRegisterWin(1, &desc), 0);
        kv::view::table().viewFrame[0] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        kv::view::table().viewScale[0] = 1.0;
        awDropMatrixCache(1, 0);
        int32_t cell = 0;
        b0FindOrNewCell(3, 2, b0GetLayerId(3, kLayer), b0GetGroupId(3, kGroup), &cell);
        b0SetCurrent(3, kLayer, kGroup);
    }
    void TearDown() override
    {
        inputs().clear();
        awUnregisterWin(1);
        EditCommandDrawing::TearDown();
    }

    // Files a stream in the test cell; its figure.
    static int32_t file(const Words& stream)
    {
        int32_t cell = 0, entry = 0;
        b0FindOrNewCell(3, 2, b0GetLayerId(3, kLayer), b0GetGroupId(3, kGroup), &cell);
        Words copy = stream;
        EXPECT_EQ(b0cokl(cell, copy.data(), static_cast<int32_t>(copy.size()), &entry), 0);
        return figureOf(entry);
    }
    // The figures of the test cell, oldest first.
    static std::vector<int32_t> cellFigures()
    {
        std::vector<int32_t> out;
        for (int32_t e : elements(kLayer, kGroup)) out.push_back(figureOf(e));
        return out;
    }
    static Words read(int32_t figure)
    {
        Words w(300000);
        int32_t n = 0, cursor = 0;
        EXPECT_EQ(a7ReadFigure(figure, w.data(), 300000, &n, &cursor), 0);
        w.resize(static_cast<size_t>(std::max(n, 0)));
        return w;
    }
    // The figure's curve member (its words), empty when none.
    static Words curveOf(int32_t figure, int32_t filter = 0)
    {
        const Words w = read(figure);
        int32_t main = 0, lead = 0, curve = 0;
        a7LocateMainElements(w.data(), static_cast<int32_t>(w.size()), filter, &main, &lead, &curve);
        if (curve < 1) return {};
        const double* c = w.data() + curve - 1;
        return Words(c, c + kv::db::elementWords(c));
    }
    static int32_t codeOf(const Words& element) { return element.empty() ? 0 : kv::db::headerCode16(element.data()); }
    // The payload of a curve element (or of one member of a composite).
    static Words payload(const Words& element) { return Words(element.begin() + 1, element.end()); }
    // The members of a composite as elements.
    static std::vector<Words> members(const Words& composite)
    {
        std::vector<Words> out;
        for (int64_t pos = 1; pos < static_cast<int64_t>(composite.size());) {
            const int64_t start = pos;
            if (!kv::db::stepElement(composite.data(), static_cast<int64_t>(composite.size()), pos)) break;
            out.emplace_back(composite.begin() + start, composite.begin() + pos);
        }
        return out;
    }
    // The length of a figure's curve from its start to its end point.
    static double length(int32_t figure)
    {
        const Words c = curveOf(figure);
        if (c.empty()) return -1;
        const double* el = c.data();
        if (kv::db::kindOf(codeOf(c)) == 22) {
            const auto m = members(c);
            double sum = 0;
            for (const Words& part : m) sum += lengthOfSimple(part);
            return sum;
        }
        return lengthOfSimple(Words(el, el + c.size()));
    }
    static double lengthOfSimple(const Words& e)
    {
        const int32_t code = codeOf(e), k = kv::db::kindOf(code), d = kv::db::dimOf(code);
        if (k == 5 || k == 6 || k == 8) {
            double sum = 0;
            const size_t n = (e.size() - 1) / static_cast<size_t>(d);
            for (size_t i = 0; i + 1 < n + (k == 8 ? 1 : 0); ++i) {
                const size_t j = (i + 1) % n;
                double s = 0;
                for (int32_t c = 0; c < d; ++c) {
                    const double v = e[1 + j * d + c] - e[1 + i * d + c];
                    s += v * v;
                }
                sum += std::sqrt(s);
            }
            return sum;
        }
        if (k == 11) {
            double len = 0;
            const int32_t r = b0gsls(e.data(), 1, e.data() + 1 + d, &len);
            return r == 0 ? len : -1;
        }
        return -1;
    }
    static std::string lastCaption()
    {
        char buffer[64] = {};
        const int32_t n = undo_step_caption(buffer, 64);
        return std::string(buffer, size_t(std::max(n, 0)));
    }
    static std::vector<int32_t> messageNumbers()
    {
        std::vector<int32_t> out;
        for (const auto& m : edittest::messages()) out.push_back(m.number);
        return out;
    }
};

inline void expectWords(const Words& got, const Words& want, double tol = 1e-6)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "word " << i;
}

}  // namespace shapetest

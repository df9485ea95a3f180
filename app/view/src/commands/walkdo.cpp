// The path command (awmvdo): a walk-through from two picked figures, the
// eye's path and the target's, each divided into 250 equal parts and
// appended to the work file as camera records.
//
// Invariants
//  - Whatever way the command ends, the highlights it made are removed
//    and the overlay mode, read frame, attribute mode, cursor and
//    guidance line are given back.
//  - Nothing is appended unless the whole walk-through was written to its
//    own temporary file first.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../internal.h"
#include "db/coordsys.h"
#include "db/readsettings.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "graphics/generators.h"
#include "hlwa4/fileutil.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/dispoverlay.h"
#include "view/highlight.h"
#include "view/hlremove.h"
#include "view/movedialog.h"
#include "view/readfigure.h"
#include "view/toolkithooks.h"
#include "view/walkpath.h"
#include "window/events.h"
#include "window/modal.h"

using kv::view::S;

namespace {

constexpr int32_t kParts = 250;
constexpr int32_t kFigureWords = 300000;
constexpr const char* kRoutine = "awmvdo";

bool acceptedKind(int32_t kind)
{
    constexpr int32_t kKinds[] = {2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 20, 22, 23, 124};
    return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

int32_t kindOf(const double* word)
{
    int32_t code = 0;
    std::memcpy(&code, word, 4);
    return code >= 10000 ? code - 10000 : code;
}

// One path: the figure picked and its points.
struct Path {
    int32_t key = 0;
    bool lit = false;
    std::vector<double> points;  // 3 doubles a point
};

enum class Pick { Got, Again, Back, End, Fail };

// The work file named when it has none yet.
bool haveWorkFile()
{
    if (walkWorkFile[0] != '\0') return true;
    char folder[260] = {};
    if (S().temporaryFolder(folder, sizeof folder) != 0) folder[0] = '\0';
    folder[259] = '\0';
    char made[300] = {};
    if (m_aigtmp(folder, made) != 0 || std::strlen(made) >= sizeof walkWorkFile) return false;
    std::memcpy(walkWorkFile, made, std::strlen(made) + 1);
    return true;
}

// One pick of a path (second: the target's, other the eye's figure).
Pick pickPath(bool second, const Path* other, Path* path, std::vector<double>& buffer, int32_t workFrame,
              int32_t* source, int32_t* event)
{
    kv::view::guideHooks().guideShow(second ? 3119 : 3118);
    double point[3] = {};
    int32_t keys[1] = {};
    int32_t count = 0;
    const int32_t r = S().pointPick(source, event, point, keys, 1, &count);
    int32_t e = *event;
    if ((e == 30 || e == 307) && *source > 0) {
        int32_t key = 0;
        myEventValue(&key);
        if (key == 27) e = *event = 3;
    }
    // A failed pick asks again; one that brought no event at all has no
    // input left to ask, and ends.
    if (r != 0) return e == -1 || e == 999 ? Pick::End : second ? Pick::Back : Pick::Again;
    if (e == 999 || (*source > 0 && e != 3)) return Pick::End;
    if (e == 3) return second ? Pick::Back : Pick::End;
    if (e != 1 || count < 1 || keys[0] == 0) return Pick::Again;
    if (second && other && keys[0] == other->key) {
        azmShowError(kRoutine, 4103, 1);
        return Pick::Again;
    }
    int32_t target = 0, attributes = 0, words = 0;
    a7GetReadFrame(&target, &attributes);
    a7SetReadFrame(workFrame, 0);
    const int32_t read = kv::view::readFigure(keys[0], buffer.data(), kFigureWords, &words);
    a7SetReadFrame(target, attributes);
    if (read != 0 || words < 1) return Pick::Fail;
    const int32_t kind = kindOf(buffer.data());
    if (!acceptedKind(kind)) {
        azmShowError(kRoutine, 4102, 1);
        return Pick::Again;
    }
    path->key = keys[0];
    aohlsd(&path->key, 1);
    path->lit = true;
    path->points.assign(3 * (kParts + 1), 0.0);
    int32_t got = 0;
    if (kind == 2) {
        if (words < 4) return Pick::Fail;
        for (int32_t k = 0; k < kParts; ++k) std::memcpy(&path->points[3 * k], &buffer[1], 3 * sizeof(double));
        got = kParts;
    } else {
        double pitch = 0.0;
        if (agGenerators().aqgdvn(buffer.data(), kParts, path->points.data(), &pitch, &got) != 0) got = 0;
    }
    if (got <= 0) return Pick::Fail;
    path->points.resize(3 * static_cast<size_t>(std::min(got, kParts + 1)));
    return Pick::Got;
}

void unlight(Path& path)
{
    if (path.lit) aohlrd(&path.key, 1);
    path.lit = false;
}

// The camera records written to a new temporary file and appended.
bool append(const Path& eye, const Path& target)
{
    if (!haveWorkFile()) return false;
    char folder[260] = {};
    if (S().temporaryFolder(folder, sizeof folder) != 0) folder[0] = '\0';
    folder[259] = '\0';
    char temp[300] = {};
    if (m_aigtmp(folder, temp) != 0) return false;
    FILE* out = nullptr;
    if (m_aifopn(&out, temp, "wb") != 0) return false;
    const size_t n = std::min(eye.points.size(), target.points.size()) / 3;
    bool ok = true;
    for (size_t i = 0; i < n && ok; ++i) {
        unsigned char record[56];
        const int32_t header[2] = {52, 6};
        std::memcpy(record, header, 8);
        std::memcpy(record + 8, &eye.points[3 * i], 24);
        std::memcpy(record + 32, &target.points[3 * i], 24);
        ok = std::fwrite(record, 1, sizeof record, out) == sizeof record;
    }
    if (m_aifcls(out) != 0) ok = false;
    return ok && m_aimerge(walkWorkFile, temp) == 0;
}

}  // namespace

int32_t awmvdo(int32_t* sourceOut, int32_t* eventOut)
{
    int32_t dummySource = 0, dummyEvent = 0;
    int32_t* source = sourceOut ? sourceOut : &dummySource;
    int32_t* event = eventOut ? eventOut : &dummyEvent;
    kv::WorkLevel level(kRoutine);
    azmGuidePush();
    std::vector<double> buffer(kFigureWords);
    int32_t workFrame = 0;
    a7GetWorkFrame(&workFrame);
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    const int32_t overlays = aosdmd(0);
    int32_t attrMode = 0;
    a7GetAttrMode(&attrMode);
    a7SetAttrMode(1);

    Path eye, target;
    bool failed = false;
    for (bool done = false; !done;) {
        switch (pickPath(false, nullptr, &eye, buffer, workFrame, source, event)) {
        case Pick::Got: break;
        case Pick::Again: continue;
        case Pick::Back: continue;
        case Pick::Fail: failed = true; [[fallthrough]];
        case Pick::End: done = true; continue;
        }
        for (;;) {
            const Pick p = pickPath(true, &eye, &target, buffer, workFrame, source, event);
            if (p == Pick::Again) continue;
            if (p == Pick::Back) {
                unlight(eye);
                break;
            }
            if (p == Pick::Fail) failed = true;
            if (p == Pick::Got && !append(eye, target)) failed = true;
            done = true;
            break;
        }
    }
    unlight(eye);
    unlight(target);
    if (*source < 0) *event = -1;
    aosdmd(overlays);
    a7SetAttrMode(attrMode);
    S().setCursorShape(cursor);
    azmGuidePop();
    return failed ? kv::fail(1) : 0;
}

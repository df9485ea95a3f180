// A drawing's light sources as it opens: the two light sets, the light
// group, the ambient and default lights of a new drawing, the table loaded
// from an existing one; the table's refresh, a new light's element, a light
// handed to the views and the undo journal's restore step.
//
// Invariants
//  - The set-up writes outside any undo step: it makes what every drawing
//    has, so undo never takes it away.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/altsets.h"
#include "db/coordsys.h"
#include "db/figurewrite.h"
#include "db/schedule.h"
#include "db/stream.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "lightsint.h"
#include "materials/attrsets.h"
#include "materials/lights.h"
#include "materials/lightwin.h"
#include "shell/undo.h"
#include "view/defaultlight.h"
#include "view/winaccess.h"

namespace kv::materials {
namespace {

constexpr char kLightSet[] = "光源";
constexpr char kLightMembers[] = "@@光源";
constexpr int32_t kNamedSet = 10000002;
constexpr int32_t kAttrRoom = 50;

double pairOf(int32_t a, int32_t b) { return kv::db::intPair(a, b); }
double pairOf(int32_t a, float b)
{
    double w = pairOf(a, 0);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &b, 4);
    return w;
}
double pairOf(float a, int32_t b)
{
    double w = pairOf(0, b);
    std::memcpy(&w, &a, 4);
    return w;
}

// The symbols' display attributes when the set "光源" carries none: marker,
// fill, line type, colour, transparency and line width.
void defaultSymbolAttrs(double* out)
{
    const double words[14] = {kv::db::makeHeader(kv::db::EC::Marker, 1),
                              pairOf(1, 0.3f),
                              kv::db::makeHeader(kv::db::EC::Fill, 2),
                              0,
                              0,
                              kv::db::makeHeader(kv::db::EC::LineType, 1),
                              pairOf(1, 0),
                              kv::db::makeHeader(kv::db::EC::Colour, 2),
                              0,
                              0,
                              kv::db::makeHeader(kv::db::EC::Transparency, 1),
                              0,
                              kv::db::makeHeader(kv::db::EC::LineWidth, 1),
                              pairOf(0.3f, 0)};
    std::memcpy(out, words, sizeof words);
}

int32_t findSet(const char* name)
{
    int32_t set = 0;
    if (m_a5iqsi(name, -1, &set) != 0) set = 0;
    return set;
}

int32_t makeSet(const char* name)
{
    int32_t set = 0;
    m_a5cs(name, -1, 2, &set);
    return set;
}

// The group's two attribute records, from the set's stream or the default.
bool storeGroupAttrs(int32_t set, int32_t group)
{
    int64_t stream[kAttrRoom] = {};
    int32_t words = 0;
    bcGetRecordAttrs(set, stream, kAttrRoom, &words);
    if (words <= 0) {
        defaultSymbolAttrs(reinterpret_cast<double*>(stream));
        words = 14;
    }
    for (int32_t relation : {17, 39}) {
        int32_t made = 0;
        if (a7StoreAttrRecord(&made, reinterpret_cast<const double*>(stream), words) != 0 || made == 0) return false;
        m_a4l(group, relation, made, 0);
    }
    return true;
}

// A member figure of the light group: its figure and the words read of it.
struct Member {
    int32_t figure = 0;
    int32_t length = 0;
    double words[kLightRoom] = {};
};

bool readMember(int32_t member, Member& m)
{
    m.figure = lightFigureOf(member);
    return m.figure > 0 && readLightFigure(m.figure, m.words, kLightRoom, &m.length) == 0 && m.length > 0;
}

// The lights of the group into the table, from the chain's far end.
void loadGroup(int32_t group)
{
    LightTable& t = lightTable();
    std::vector<int32_t> members;
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sfh(group, 4, ids, 100, 1, &n, &cursor);
        members.insert(members.end(), ids, ids + std::max(n, 0));
    } while (cursor != 0 && n > 0);
    for (int32_t member : members) {
        Member m;
        if (!readMember(member, m)) continue;
        const int32_t code = kv::db::headerCode16(m.words);
        if (code == 112 && m.length >= 4) {
            t.ambientFigure = m.figure;
            std::memcpy(t.ambient, m.words, sizeof t.ambient);
            continue;
        }
        if (code != 111 || m.length < 24) continue;
        if (t.count >= t.capacity) break;
        const int32_t i = t.count;
        t.figures[i] = m.figure;
        const int32_t kind = kv::db::lowInt(&m.words[23]);
        int32_t state = kv::db::highInt(&m.words[23]);
        t.glNumbers[i] = 0;
        // Cylinder and area lights are never lit in the views.
        const bool unlit = kind >= 3;
        if (state == 1) t.glNumbers[i] = unlit ? 0 : cjFreeGlLight();
        if (state == 1 && t.glNumbers[i] == 0) {
            state = 2;
            kv::db::setHighInt(&m.words[23], state);
            int32_t figure = storedFigureOf(m.figure);
            if (cjcpx(&figure, m.words, m.length) != 0) m_aziout1("cjSetupLights: light not rewritten", m.figure);
        }
        takeElement(i, m.words);
        t.count = i + 1;
    }
}

}  // namespace
}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

void cjSetupLights(void)
{
    LightTable& t = lightTable();
    t = LightTable{};
    int32_t set = findSet(kLightSet), members = set ? findSet(kLightMembers) : 0;
    if (set == 0) set = makeSet(kLightSet);
    if (set != 0 && members == 0) {
        members = makeSet(kLightMembers);
        if (members != 0) m_a4l(set, 7, members, 8);
    }
    if (set == 0 || members == 0) return m_aziout1("cjSetupLights: light sets not made", azerr);
    int32_t group = 0, n = 0, cursor = 0;
    m_a4sgf(set, &group, 1, &n, &cursor);
    if (n < 1) group = 0;
    if (group == 0) {
        if (m_a4ci(set, &group) != 0 || group == 0) return m_aziout1("cjSetupLights: light group not made", azerr);
        t.group = group;
        if (!storeGroupAttrs(set, group)) return m_aziout1("cjSetupLights: light attributes not stored", azerr);
        double ambient[4];
        awDefaultAmbientElement(ambient);
        int32_t figure = 0;
        if (cjcpx(&figure, ambient, 4) != 0 || figure == 0 || newLightMember(figure) == 0)
            return m_aziout1("cjSetupLights: ambient light not made", azerr);
        cjCreateDefaultLight(&figure);
        if (figure == 0) m_aziout1("cjSetupLights: default light not made", azerr);
    }
    t.group = group;
    bcApplyLightFigureColor();
    loadGroup(group);
}

void bcInitLights(void) { cjSetupLights(); }

void cjCreateDefaultLight(int32_t* figure)
{
    *figure = 0;
    if (attachedLightSet(lightTable().group) == 0) return;
    double light[kLightWords];
    awDefaultLightElement(light);
    int32_t made = 0;
    if (cjcpx(&made, light, kLightWords) != 0 || made == 0) return;
    if (newLightMember(made) == 0) return;
    *figure = made;
}

void cjReloadTable(void)
{
    LightTable& t = lightTable();
    double words[kLightRoom];
    for (int32_t i = 0; i < t.count; ++i) {
        int32_t length = 0;
        if (readLightFigure(t.figures[i], words, kLightRoom, &length) != 0 || length < 24) continue;
        if (kv::db::headerCode16(words) == 111) takeElement(i, words);
    }
    int32_t length = 0;
    if (t.ambientFigure > 0 && readLightFigure(t.ambientFigure, words, kLightRoom, &length) == 0 && length >= 4 &&
        kv::db::headerCode16(words) == 112)
        std::memcpy(t.ambient, words, sizeof t.ambient);
}

int32_t cjNewLightElement(double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    if (!buffer || capacity < kLightWords) return kv::fail(1);
    awDefaultLightElement(buffer);
    int32_t work = 0;
    a7GetWorkFrame(&work);
    const int32_t current = a7CurrentCoordSystem();
    const double up[3] = {0, 0, 10000.0};
    double position[3] = {0, 0, 10000.0};
    if (work != 0 && current != 0 && work != current) a7FrameVectors(work, up, 1, current, position);
    std::memcpy(&buffer[1], position, sizeof position);
    *words = kLightWords;
    return 0;
}

void cjApplyLight(int32_t index)
{
    const LightTable& t = lightTable();
    int32_t figure = 0, gl = -1;
    if (index == -1) {
        figure = t.ambientFigure;
    } else {
        if (index < 0 || index >= t.count || t.glNumbers[index] <= 0) return;
        figure = t.figures[index];
        gl = t.glNumbers[index] - 1;
    }
    double words[kLightRoom];
    int32_t length = 0;
    if (figure <= 0 || readLightFigure(figure, words, kLightRoom, &length) != 0) return;
    if (length < (gl < 0 ? 4 : 24)) return;
    cjApplyGlLight(gl, words);
}

int32_t cjUndoRestore(const int32_t* data, int32_t length)
{
    if (!data || length < 1) return 0;
    std::vector<int32_t> saved(data, data + length);
    if (length == 1) {
        cjApplyLight(data[0]);
    } else if (length >= 2 + 2 * 24) {
        // Word 1: the direction flag (0 take the light out, 1 put it back)
        // and the OpenGL light above it.
        const int32_t flag = saved[1] & 0xFF, gl = saved[1] >> 8;
        auto* element = reinterpret_cast<double*>(saved.data() + 2);
        const int32_t state = kv::db::highInt(&element[23]);
        // The journal has put count and figures back; the OpenGL numbers
        // follow the light in or out of its place.
        LightTable& table = lightTable();
        const int32_t index = saved[0];
        if (index >= 0 && index < table.capacity) {
            int32_t* numbers = table.glNumbers;
            if (flag == 1) {
                for (int32_t k = std::min(table.count, table.capacity) - 1; k > index; --k) numbers[k] = numbers[k - 1];
                numbers[index] = state == 1 ? gl : 0;
            } else {
                for (int32_t k = index; k + 1 < table.capacity; ++k) numbers[k] = numbers[k + 1];
                numbers[table.capacity - 1] = 0;
            }
        }
        if (flag == 0 && gl > 0) {
            kv::db::setHighInt(&element[23], 0);
            cjApplyGlLight(gl - 1, element);
            kv::db::setHighInt(&element[23], state);
        } else if (flag == 1) {
            if (gl == 0) kv::db::setHighInt(&element[23], 0);
            else if (state == 1) cjApplyGlLight(gl - 1, element);
        }
        saved[1] = (flag ^ 1) | (gl << 8);
    }
    cjReloadTable();
    // The journal puts the figures and count back, not the OpenGL numbers:
    // lights in state 1 that lost theirs take free ones again.
    LightTable& t = lightTable();
    for (int32_t i = 0; i < t.count; ++i) {
        if (t.states[i] != 1) continue;
        bool taken = t.glNumbers[i] < 1 || t.glNumbers[i] > kGlLights;
        for (int32_t j = 0; j < i && !taken; ++j) taken = t.states[j] == 1 && t.glNumbers[j] == t.glNumbers[i];
        if (taken) {
            t.glNumbers[i] = 0;
            t.glNumbers[i] = cjFreeGlLight();
            cjApplyLight(i);
        }
    }
    awMarkModelWinsDamaged(1);
    awRedraw3DWins();
    undo_add_restore_callback(cjUndoRestore, nullptr, saved.data(), length);
    return 0;
}

}  // extern "C"

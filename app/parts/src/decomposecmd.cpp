// Decomposing placed parts back into elements.
//
// Invariants
//  - Every element abyjin makes is a new entry of a layer-group cell holding
//    one new figure; on a failure the entries it made are deleted again, so
//    a run leaves either all its elements or none.
//  - The placement is only ever read: ABYJIT deletes the placements through
//    the change notice once their elements stand, in the same undo step.
//  - A picked element that is not a placement makes nothing and is kept.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "db/delete.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "db/streamcheck.h"
#include "db/transform.h"
#include "edit/notice.h"
#include "forms/guidance.h"
#include "graphics/expand.h"
#include "graphics/repeat.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "parts/command.h"
#include "parts/decompose.h"
#include "parts/replace.h"
#include "shell/driver.h"
#include "shell/progress.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "view/geometry.h"
#include "view/members.h"

namespace {

namespace db = kv::db;

constexpr const char* kRoutine = "abyjin";
constexpr const char* kCaption = "部品の分解を行っています...";
constexpr int32_t kPlane2D = 10000, kPointMember = 100, kOptionMember = 115, kPitchMember = 132, kSetMember = 133,
                  kCutStructure = 158, kLineMember = 159;
constexpr int32_t kComposite = 48, kSet = 35, kPush = 137, kPull = 138;
constexpr int32_t kFigure = 5, kAttached = 8, kPartWord = 5, kWrappedWord = 2;
constexpr int32_t kMaxPicks = 55000;
constexpr int32_t kFigureWords = 300000;
constexpr int32_t kExpandedWords = 80000;
// The pick's flags: plain point and option members, line, pitch and set
// members and cut structures (never parametric parts).
constexpr int32_t kPickFlags = 2 | 8 | 16 | 32 | 64;
constexpr int32_t kLayerNameBytes = 40;
constexpr int32_t kPassedOverGuide = 775;
constexpr int32_t kFloorQuestion = 789, kUnmatchedFloor = 790;
// Parts options word 7: contained records go to the floors their levels match.
constexpr int32_t kFloorMapping = 7;

using kv::parts::live;

using kv::parts::filedFigure;
using kv::parts::memberWord;
using kv::parts::placementCode;
using kv::parts::plainCode;
using kv::parts::storedCode;

// The element record up a figure's default-owner chain (a type-2 record).
int32_t elementOf(int32_t figure)
{
    int32_t r = figure;
    for (int32_t depth = 0; depth < 100 && live(r); ++depth) {
        if (m_a4gcc(r) == 2 && m_a4sf1(r, kFigure) != 0) return r;
        const int32_t up = m_a4gokk(r);
        if (up == 0 || up == r) break;
        r = up;
    }
    return 0;
}

bool expanded(int32_t code)
{
    return code == kPitchMember || code == kSetMember || code == kCutStructure || code == kLineMember;
}
bool decomposable(int32_t code) { return code == kPointMember || code == kOptionMember || expanded(code); }

// What a run leaves as it was: the read frame, the attribute and compose
// modes and the skip check.
class RunSettings {
public:
    RunSettings()
    {
        a7GetAttrMode(&attrMode_);
        a7GetComposeDirect(&compose_);
    }
    ~RunSettings()
    {
        a7SetAttrMode(attrMode_);
        a7SetComposeDirect(compose_);
    }
    RunSettings(const RunSettings&) = delete;
    RunSettings& operator=(const RunSettings&) = delete;

private:
    kv::parts::ReadFrameScope frame_;
    int32_t attrMode_ = 0, compose_ = 1;
};

// One run's bookkeeping: the elements made and the output list.
struct Run {
    int32_t* out = nullptr;
    int32_t capacity = 0;
    int32_t* count = nullptr;
    std::vector<int32_t> made;
    bool warned = false;          // message 21 once a run
    int32_t floorAnswer = 0;      // 789 asked once a run: 1 yes, 2 no
    bool unmatchedShown = false;  // 790 once a run
    double eps2 = 0;

    bool full() const { return *count >= capacity; }
    void add(int32_t element)
    {
        made.push_back(element);
        out[(*count)++] = element;
    }
    void rollBack()
    {
        if (!made.empty()) b0DeleteCellList(made.data(), static_cast<int32_t>(made.size()));
        *count -= std::min<int32_t>(*count, static_cast<int32_t>(made.size()));
        made.clear();
    }
};

// The figure's whole stream (compose mode 1: a composite's parts directly).
// Most figures fit a small buffer: the full one only when they do not.
int32_t readStream(int32_t figure, std::vector<double>& words)
{
    constexpr int32_t kFirstTry = 4096;
    words.resize(static_cast<size_t>(kFirstTry));
    int32_t length = 0, cursor = 0;
    a7SetComposeDirect(1);
    int32_t r = a7ReadFigure(figure, words.data(), kFirstTry, &length, &cursor);
    if (r == 1 || (r == 0 && cursor != 0)) {
        words.resize(static_cast<size_t>(kFigureWords));
        length = cursor = 0;
        r = a7ReadFigure(figure, words.data(), kFigureWords, &length, &cursor);
    }
    if (r != 0 || cursor != 0 || length < 1) return 170;
    words.resize(static_cast<size_t>(length));
    return 0;
}

// The placement's values: origin, X, Y, Z axes and the three scale factors
// (15 doubles); 2D placements get z 0, the Z axis and scale 1.
bool placementValues(const std::vector<double>& s, double* v, bool* flat)
{
    if (s.empty()) return false;
    const int32_t code = db::headerCode16(s.data());
    const int32_t count = db::headerCount(s.data());
    *flat = code > kPlane2D;
    if (*flat) {
        if (count < 9 || s.size() < 10) return false;
        const double* w = s.data() + 2;
        const double z[15] = {w[0], w[1], 0, w[2], w[3], 0, w[4], w[5], 0, 0, 0, 1, w[6], w[7], 1};
        std::copy(z, z + 15, v);
        return true;
    }
    if (count < 16 || s.size() < 17) return false;
    std::copy(s.begin() + 2, s.begin() + 17, v);
    return true;
}

// The placement matrix: row i the image of the part's axis i (the frame's
// axis times its scale factor, a negative factor mirroring), then the origin.
void placementMatrix(const double* v, double* m)
{
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j) m[3 * i + j] = v[3 + 3 * i + j] * v[12 + i];
    m[9] = v[0];
    m[10] = v[1];
    m[11] = v[2];
}

// 0 unscaled, 1 unevenly scaled, 2 evenly scaled, by the squared tolerance.
int32_t scaleMode(const double* v, bool flat, double eps2)
{
    const double sx = std::fabs(v[12]), sy = std::fabs(v[13]), sz = std::fabs(v[14]);
    const bool scaled = std::fabs(sx - 1) >= eps2 || std::fabs(sy - 1) >= eps2 || (!flat && std::fabs(sz - 1) >= eps2);
    if (!scaled) return 0;
    const bool even = std::fabs(sx - sy) <= eps2 && (flat || std::fabs(sy - sz) <= eps2);
    return even ? 2 : 1;
}

// The stream placed by the matrix; mode 1 streams with size values are
// expanded into primitives first (message 21 once a run).
int32_t placeStream(Run& run, int32_t mode, const double* matrix, std::vector<double>& s)
{
    if (mode == 1 && a7StreamHasSizeValues(s.data(), static_cast<int32_t>(s.size())) == 1) {
        if (!run.warned) {
            run.warned = true;
            b1Report(kRoutine, 21, 1);
        }
        std::vector<double> expanded(static_cast<size_t>(kFigureWords));
        int32_t written = 0;
        if (agExpand(s.data(), static_cast<int32_t>(s.size()), expanded.data(), kFigureWords, &written) != 0 ||
            written < 1)
            return 103;
        expanded.resize(static_cast<size_t>(written));
        s.swap(expanded);
    }
    a7StreamTransform(5, matrix, s.data(), static_cast<int32_t>(s.size()), s.data());
    const double det = matrix[0] * (matrix[4] * matrix[8] - matrix[5] * matrix[7]) -
                       matrix[1] * (matrix[3] * matrix[8] - matrix[5] * matrix[6]) +
                       matrix[2] * (matrix[3] * matrix[7] - matrix[4] * matrix[6]);
    if (det < 0) {
        int64_t pos = 0;
        const int64_t end = static_cast<int64_t>(s.size());
        while (pos < end) {
            int64_t next = pos;
            if (!db::stepElement(s.data(), end, next)) break;
            a7RepairOrientation(s.data() + pos, static_cast<int32_t>(next - pos));
            pos = next;
        }
    }
    return 0;
}

// A new element of the cell holding the stream as its figure. A piece cut
// out of a composite is checked as a stream from outside would be; a whole
// stored figure placed was well formed already.
int32_t fileElement(Run& run, int32_t cell, double* words, int32_t n, bool check = true)
{
    if (run.full()) return 101;
    int32_t figure = 0, position = 0;
    const int32_t stored = check ? a7CheckStream(&figure, words, n) : a7WriteFigure(&figure, words, n, &position);
    if (stored != 0 || !live(figure)) return 170;
    int32_t entry = 0;
    b0NewCellEntry(cell, &entry);
    if (!live(entry)) {
        b4DeleteTree(&figure, 1);
        return 150;
    }
    if (b0FileInCell(entry, figure) != 0) {
        b4DeleteTree(&figure, 1);
        b0DeleteCellList(&entry, 1);
        return 150;
    }
    run.add(entry);
    return 0;
}

// A composite's top-level elements one element each, an attribute bracket
// with what it encloses counting as one; any other stream one element.
int32_t fileSplit(Run& run, int32_t cell, std::vector<double>& s, bool split)
{
    const int64_t end = static_cast<int64_t>(s.size());
    if (!split) return fileElement(run, cell, s.data(), static_cast<int32_t>(end), false);
    int64_t pos = 0, start = 0;
    int32_t depth = 0;
    while (pos < end) {
        const int32_t code = db::kindOf(db::headerCode16(s.data() + pos));
        if (!db::stepElement(s.data(), end, pos, db::StepRule::SkipBrackets)) return 170;
        if (code == kPush) ++depth;
        else if (code == kPull && depth > 0) --depth;
        if (depth != 0) continue;
        const bool whole = start == 0 && pos == end;
        if (const int32_t r = fileElement(run, cell, s.data() + start, static_cast<int32_t>(pos - start), !whole);
            r != 0)
            return r;
        start = pos;
    }
    return start == end ? 0 : fileElement(run, cell, s.data() + start, static_cast<int32_t>(end - start));
}

// The cell an element of the kind goes to: the current one, else the
// cell of the current layer and group, made when missing.
int32_t targetCell(int32_t kind, int32_t* cell)
{
    *cell = 0;
    b0CurCell(kind, cell);
    if (*cell != 0) return 0;
    int32_t layer = 0, group = 0;
    b0GetCurLayerId(kind, &layer);
    b0GetCurGroupId(kind, &group);
    const int32_t r = b0FindOrNewCell(kind, 0, layer, group, cell);
    return (r == 0 || r == 10) && *cell != 0 ? 0 : 150;
}

bool leadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The layer name of kind an element's layer name maps to.
std::string mappedLayerName(int32_t kind, const std::string& name)
{
    const bool st = name.size() >= 2 && name.compare(0, 2, "ST") == 0;
    if (kind == 3) return st ? name.substr(2) : name;
    if (st) return name;
    size_t cut = 0;
    while (cut < name.size()) {
        const size_t step = leadByte(static_cast<unsigned char>(name[cut])) ? 2 : 1;
        if (cut + step > static_cast<size_t>(kLayerNameBytes - 2)) break;
        cut += step;
    }
    return "ST" + name.substr(0, std::min(cut, name.size()));
}

// The floor table: one part's levels and the model groups they map to.
struct Level {
    std::string name;
    double frame[12] = {};
    double height = 0;
    int32_t record = 0;
    int32_t group = 0;
    int32_t met = 0;  // the level record of a contained element that took this entry
};
struct LevelTable {
    int32_t part = 0;
    std::vector<Level> levels;
};
LevelTable gLevels;

kv::parts::DecomposeQuestions gQuestions = nullptr;

// 1 yes; buttons 4 Yes/No, 1 OK.
int32_t ask(int32_t number, int32_t buttons)
{
    if (gQuestions) return gQuestions(number);
    int32_t answer = 0;
    messageBoxByNumber(number, 3, buttons, 1, &answer);
    return answer;
}

constexpr int32_t kLevelRelation = 30, kFloorRecords = 6, kGroupFrame = 10, kSystemCode = 1;
constexpr int32_t kLevelNameBytes = 39;

std::string levelName(int32_t record)
{
    char name[64] = {};
    int32_t n = 0;
    m_a5gnamx(record, 1, name, kLevelNameBytes, &n);
    std::string out(name, static_cast<size_t>(std::clamp(n < 0 ? -n : n, 0, kLevelNameBytes)));
    while (!out.empty() && (out.back() == ' ' || out.back() == '\0')) out.pop_back();
    return out;
}

// A model group's level frame (origin, axes) and floor height. 0; 3 none; 4
// the frame figure is no coordinate system.
int32_t groupLevel(int32_t group, double* frame, double* height)
{
    int32_t figure = 0;
    if (b0GroupCoordSys(3, group, &figure) != 0 || !live(figure)) return 3;
    std::vector<double> s;
    if (readStream(figure, s) != 0 || s.size() < 13 || db::kindOf(db::headerCode16(s.data())) != kSystemCode) return 4;
    std::copy(s.begin() + 1, s.begin() + 13, frame);
    for (const int32_t r : kv::parts::relatedAll(group, kFloorRecords)) {
        if (live(r) && m_a4gci1(r) == 0 && m_a4gdsz(r) >= 2) {
            *height = m_a4gdd(r, 1);
            return 0;
        }
    }
    return 3;
}

// One point or option member placement.
int32_t decomposePlacement(Run& run, int32_t figure, int32_t kind, bool floors)
{
    int32_t member = figure;
    if (placementCode(figure) == kOptionMember) member = m_a4gd(figure, memberWord(figure, kWrappedWord));
    if (!live(member) || placementCode(member) != kPointMember) return 170;
    const int32_t part = m_a4gd(member, memberWord(member, kPartWord));
    if (!live(part)) return 170;

    std::vector<double> s;
    a7SetAttrMode(1);
    if (const int32_t r = readStream(member, s); r != 0) return r;
    // A placement filed from a stream sits inside a composite.
    if (db::kindOf(db::headerCode16(s.data())) == kOptionMember && s.size() > 1) s.erase(s.begin());
    double v[15];
    bool flat = false;
    if (!placementValues(s, v, &flat)) return 170;
    const int32_t mode = scaleMode(v, flat, run.eps2);
    double matrix[12];
    placementMatrix(v, matrix);

    const int32_t own = m_a4sf1(part, kFigure);
    if (live(own)) {
        std::vector<double> f;
        a7SetAttrMode(0);
        if (const int32_t r = readStream(own, f); r != 0) return r;
        const int32_t first = plainCode(m_a4gci2(own));
        if (const int32_t r = placeStream(run, mode, matrix, f); r != 0) return r;
        int32_t cell = 0;
        if (targetCell(kind, &cell) != 0) return 150;
        if (const int32_t r = fileSplit(run, cell, f, first == kComposite || first == kSet); r != 0) return r;
    }
    if (floors && gLevels.part == 0 && abLevelTableBuild(part) == 0) {
        int32_t flags = 0;
        if (abMatchPartLevels(figure, &flags) != 0) {
            abLevelTableFree();
            return 140;
        }
        if ((flags & 2) != 0) {
            abLevelTableFree();
        } else if (flags == 0) {
            if (run.floorAnswer == 0) run.floorAnswer = ask(kFloorQuestion, 4) == 1 ? 1 : 2;
            if (run.floorAnswer != 1) abLevelTableFree();
        } else {
            if (!run.unmatchedShown) ask(kUnmatchedFloor, 1);
            run.unmatchedShown = true;
            abLevelTableFree();
        }
    }
    int32_t group = 0;
    b0GetCurGroupId(kind, &group);
    int32_t n = 0;
    const int32_t r =
        abyjinContained(part, kind, group, matrix, mode, run.out + *run.count, run.capacity - *run.count, &n);
    abLevelTableFree();
    if (r != 0) return r;
    run.made.insert(run.made.end(), run.out + *run.count, run.out + *run.count + n);
    *run.count += n;
    return 0;
}

// A line, pitch or set member or a cut structure: the elements it displays,
// into the element's own cell (else the current one of the kind).
// A pitch member one level down: its item repeated along its path (the
// part's placements, each a part of its own to decompose in turn), the
// attribute records around the member kept. false: it cannot be read or
// repeated within the expanded buffer.
bool pitchItems(int32_t figure, std::vector<double>& out)
{
    std::vector<double> s;
    {
        db::ReadSettingsScope settings;
        a7SetAttrMode(1);
        if (readStream(figure, s) != 0) return false;
    }
    out.clear();
    const int64_t end = static_cast<int64_t>(s.size());
    for (int64_t pos = 0; pos < end;) {
        const int64_t from = pos;
        if (!db::stepElement(s.data(), end, pos, db::StepRule::SkipBrackets)) return false;
        if (db::kindOf(db::headerCode16(s.data() + from)) != kPitchMember) {
            out.insert(out.end(), s.begin() + from, s.begin() + pos);
            continue;
        }
        const int32_t room = kExpandedWords - static_cast<int32_t>(out.size());
        if (room <= 0) return false;
        std::vector<double> copies(static_cast<size_t>(room));
        int32_t written = 0;
        if (agpmvj(0, s.data() + from, copies.data(), room, &written) != 0 || written < 0 || written > room)
            return false;
        out.insert(out.end(), copies.begin(), copies.begin() + written);
    }
    return !out.empty();
}

// The display geometry of the member (view function 5), piece by piece; an
// empty piece with more to come is passed over (the display gives one where
// it opens the level of a part that the part places).
bool displayPieces(int32_t element, std::vector<double>& s)
{
    constexpr int32_t kEmptyPieces = 10000;
    s.assign(static_cast<size_t>(kExpandedWords), 0.0);
    int32_t at = 0, state = 0, empty = 0;
    bool whole = true;
    do {
        int32_t viewFunc = 0, key = 0, written = 0;
        if (aoElemGeom(element, 5, &viewFunc, &key, s.data() + at, kExpandedWords - at, &written, &state) != 0 ||
            written < 0 || written > kExpandedWords - at) {
            whole = false;
            break;
        }
        empty = written == 0 ? empty + 1 : 0;
        if (empty > kEmptyPieces) {
            whole = false;
            break;
        }
        at += written;
    } while (state != 0);
    aoReleaseTempRecs();
    s.resize(static_cast<size_t>(at));
    return whole && at > 0;
}

int32_t decomposeExpanded(Run& run, int32_t element, int32_t figure, int32_t code, int32_t kind)
{
    int32_t cell = element != 0 ? b0EntryCell(element) : 0;
    if (cell == 0 && targetCell(kind, &cell) != 0) return 150;
    std::vector<double> s;
    if (!(code == kPitchMember ? pitchItems(figure, s) : displayPieces(element, s))) return 190;
    // Attribute records outside a bracket say nothing of their own.
    std::vector<double> kept;
    kept.reserve(s.size());
    int64_t pos = 0;
    int32_t depth = 0;
    const int64_t end = static_cast<int64_t>(s.size());
    while (pos < end) {
        const int64_t from = pos;
        const int32_t code = db::kindOf(db::headerCode16(s.data() + pos));
        if (!db::stepElement(s.data(), end, pos, db::StepRule::SkipBrackets)) return 190;
        if (code == kPush) ++depth;
        else if (code == kPull && depth > 0) --depth;
        else if (depth == 0 && db::isAttributeCode(code)) continue;
        kept.insert(kept.end(), s.begin() + from, s.begin() + pos);
    }
    if (kept.empty()) return 190;
    const int32_t r = fileSplit(run, cell, kept, true);
    return r == 170 ? 190 : r;
}

// The guidance telling how many picked elements were no placements and stay.
void showPassedOver(int32_t count)
{
    char text[201] = {};
    int32_t length = 0;
    if (azmsrd2(kPassedOverGuide, text, 200, &length) != 0 || length <= 0) return;
    std::string line(text, static_cast<size_t>(std::min(length, 190)));
    line += std::to_string(count);
    azmGuideText(line.c_str());
}

Run* gContainedRun = nullptr;

void resetDecompose()
{
    gLevels = LevelTable{};
    gQuestions = nullptr;
    gContainedRun = nullptr;
}

}  // namespace

KV_LIBRARY_RESET(kvparts_decompose, 10, resetDecompose)

namespace kv::parts {
void setDecomposeQuestions(DecomposeQuestions sink) { gQuestions = sink; }
}  // namespace kv::parts

extern "C" {

int32_t abMoveToNamedLayer(int32_t kind, int32_t element, int32_t* layer)
{
    *layer = 0;
    if (!live(element)) return kv::fail(2);
    const int32_t set = m_a4gsop(element);
    char buffer[44] = {};
    int32_t length = 0;
    if (!live(set) || m_a5iqsn(set, buffer, 43, &length) > 1 || length < 3 || buffer[0] != '@' || buffer[1] != '@')
        return kv::fail(2);
    std::string name(buffer + 2, static_cast<size_t>(length - 2));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    const std::string target = mappedLayerName(kind, name);
    if (target.empty()) return kv::fail(2);
    int32_t id = 0;
    b0FindLayerByName(kind, target.data(), static_cast<int32_t>(target.size()), &id);
    if (id == 0) {
        const int32_t r = b0NewLayer(kind, 0, target.data(), static_cast<int32_t>(target.size()), &id);
        if ((r != 0 && r != 10) || id == 0) return kv::fail(2);
    }
    *layer = id;
    return azerr = 0;
}

int32_t abLevelTableBuild(int32_t part)
{
    abLevelTableFree();
    std::vector<Level> levels;
    for (const int32_t r : kv::parts::relatedAll(part, kLevelRelation)) {
        if (!live(r) || m_a4gdsz(r) < 26) continue;
        Level l;
        l.record = r;
        l.name = levelName(r);
        for (int32_t i = 0; i < 12; ++i) l.frame[i] = m_a4gdd(r, 1 + 2 * i);
        l.height = m_a4gdd(r, 25);
        levels.push_back(std::move(l));
    }
    if (levels.empty()) return azerr = -1;
    gLevels.part = part;
    gLevels.levels = std::move(levels);
    return azerr = 0;
}

void abLevelTableFree(void) { gLevels = LevelTable{}; }

int32_t abMatchPartLevels(int32_t placement, int32_t* flags)
{
    *flags = 0;
    kv::WorkLevel level("abycrz");
    const RunSettings settings;
    a7SetReadFrame(0, 0);
    a7SetAttrMode(1);
    struct Group {
        int32_t id;
        double frame[12];
        double height;
        bool taken;
    };
    std::vector<Group> groups;
    for (int32_t n = 1;; ++n) {
        const int32_t g = b0GetGroupId(3, n);
        if (g == 0) break;
        Group entry{g, {}, 0, false};
        if (const int32_t r = groupLevel(g, entry.frame, &entry.height); r != 0) {
            b1Report("abycrz", r, g);
            return kv::fail(r);
        }
        groups.push_back(entry);
    }
    int32_t member = placement;
    if (placementCode(member) == kOptionMember) member = m_a4gd(member, memberWord(member, kWrappedWord));
    if (!live(member) || placementCode(member) != kPointMember) return azerr = 0;
    std::vector<double> s;
    double v[15];
    bool flat = false;
    if (readStream(member, s) != 0 || !placementValues(s, v, &flat)) return azerr = 0;
    double eps = 0;
    m_a6z7eg(&eps);
    const double* axes = v + 3;
    for (Level& l : gLevels.levels) {
        const double c = v[2] + l.frame[2];
        // The level's frame as the placement puts it.
        double placed[12];
        for (int32_t j = 0; j < 3; ++j)
            placed[j] = v[j] + l.frame[0] * axes[j] + l.frame[1] * axes[3 + j] + l.frame[2] * axes[6 + j];
        for (int32_t a = 1; a < 4; ++a)
            for (int32_t j = 0; j < 3; ++j)
                placed[3 * a + j] =
                    l.frame[3 * a] * axes[j] + l.frame[3 * a + 1] * axes[3 + j] + l.frame[3 * a + 2] * axes[6 + j];
        Group* chosen = nullptr;
        for (Group& g : groups) {
            if (g.taken || std::fabs(g.frame[2] - c) > eps) continue;
            for (int32_t i = 0; i < 12; ++i)
                if (std::fabs(g.frame[i] - placed[i]) > eps) *flags |= 2;
            if (chosen == nullptr) {
                chosen = &g;
                continue;
            }
            const double mine = std::fabs(g.height - l.height), best = std::fabs(chosen->height - l.height);
            if (mine <= best - eps) {
                chosen = &g;
            } else if (std::fabs(mine - best) <= eps) {
                char name[64] = {};
                int32_t n = 0;
                m_a5gnamx(g.id, 1, name, kLevelNameBytes, &n);
                std::string gname(name, static_cast<size_t>(std::clamp(n, 0, kLevelNameBytes)));
                while (!gname.empty() && gname.back() == ' ') gname.pop_back();
                if (gname == l.name) chosen = &g;
            }
        }
        if (chosen == nullptr) {
            *flags |= 1;
            l.group = 0;
        } else {
            chosen->taken = true;
            l.group = chosen->id;
        }
    }
    return azerr = 0;
}

int32_t abLevelGroupOf(int32_t element, int32_t* group)
{
    *group = 0;
    if (gLevels.part == 0) return azerr = 0;
    if (gLevels.levels.size() == 1) {
        *group = gLevels.levels.front().group;
        return azerr = 0;
    }
    const int32_t record = m_a4sf1(element, kLevelRelation);
    if (!live(record)) return azerr = 0;
    Level* entry = nullptr;
    for (Level& l : gLevels.levels)
        if (l.met == record) entry = &l;
    if (entry == nullptr) {
        const std::string name = record == 0 ? std::string() : levelName(record);
        for (Level& l : gLevels.levels)
            if (l.name == name) {
                entry = &l;
                break;
            }
        if (entry == nullptr || (entry->met != 0 && entry->met != record)) return kv::fail(6);
        entry->met = record;
    }
    *group = entry->group;
    return azerr = 0;
}

int32_t abyjinContained(int32_t part, int32_t kind, int32_t group, const double* matrix, int32_t mode, int32_t* newIds,
                        int32_t capacity, int32_t* newCount)
{
    *newCount = 0;
    Run local;
    Run& run = gContainedRun ? *gContainedRun : local;
    Run own;
    own.out = newIds;
    own.capacity = capacity;
    own.count = newCount;
    own.warned = run.warned;
    own.eps2 = run.eps2;
    const std::vector<int32_t> contents = kv::parts::relatedAll(part, kAttached);
    for (const int32_t u : contents) {
        if (!live(u)) continue;
        const int32_t figure = m_a4sf1(u, kFigure);
        if (!live(figure)) continue;
        int32_t layer = 0;
        if (abMoveToNamedLayer(kind, u, &layer) != 0 || layer == 0) b0GetCurLayerId(kind, &layer);
        int32_t target = group;
        if (kind == 3 && gLevels.part == part) {
            int32_t mapped = 0;
            if (abLevelGroupOf(u, &mapped) != 0) {
                own.rollBack();
                return kv::fail(150);
            }
            if (mapped != 0) target = mapped;
        }
        int32_t cell = 0;
        const int32_t found = b0FindOrNewCell(kind, 0, layer, target, &cell);
        if ((found != 0 && found != 10) || cell == 0) {
            own.rollBack();
            return kv::fail(150);
        }
        std::vector<double> s;
        a7SetAttrMode(0);
        if (const int32_t r = readStream(figure, s); r != 0) {
            own.rollBack();
            return kv::fail(r);
        }
        if (const int32_t r = placeStream(own, mode, matrix, s); r != 0) {
            own.rollBack();
            return kv::fail(r);
        }
        if (const int32_t r = fileElement(own, cell, s.data(), static_cast<int32_t>(s.size()), false); r != 0) {
            own.rollBack();
            return kv::fail(r);
        }
    }
    run.warned = own.warned;
    return azerr = 0;
}

int32_t abyjin(int32_t targetMode, const int32_t* ids, int32_t count, int32_t* newIds, int32_t capacity,
               int32_t* newCount)
{
    (void)targetMode;
    *newCount = 0;
    kv::WorkLevel level(kRoutine);
    const RunSettings settings;
    const bool progress = b1ProgressBegin(kCaption, -1, 0, std::max(count, 1) * 10, 1) == 0;
    struct ProgressEnd {
        bool open;
        ~ProgressEnd()
        {
            if (open) b1ProgressEnd();
        }
    } end{progress};
    a7SetReadFrame(0, 0);
    Run run;
    run.out = newIds;
    run.capacity = capacity;
    run.count = newCount;
    double eps = 0;
    m_a6z7eg(&eps);
    run.eps2 = eps * eps;
    gContainedRun = &run;
    struct Clear {
        ~Clear() { gContainedRun = nullptr; }
    } clear;
    int32_t floors = 0;
    abGetPartsOption(kFloorMapping, &floors);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t f = ids[i];
        if (!live(f)) continue;
        if (progress && b1ProgressStep(10 * i + 1) != 0) {
            run.rollBack();
            return kv::fail(99);
        }
        const int32_t code = placementCode(f);
        if (!decomposable(code)) continue;
        const int32_t e = elementOf(f);
        const int32_t cell = e != 0 ? b0EntryCell(e) : 0;
        int32_t kind = cell != 0 ? b0ElemOwnerInfo(cell) : 0;
        if (kind == 0) kind = storedCode(f) > kPlane2D ? 2 : 3;
        if (kind == 1) kind = 2;
        const int32_t r = expanded(code) ? decomposeExpanded(run, e, f, code, kind)
                                         : decomposePlacement(run, f, kind, floors == 1 && kind == 3);
        if (r != 0) {
            run.rollBack();
            return kv::fail(r);
        }
        if (progress && b1ProgressStep(10 * i + 9) != 0) {
            run.rollBack();
            return kv::fail(99);
        }
    }
    return azerr = 0;
}

int32_t abDecompose(const int32_t* ids, int32_t count, int32_t* newIds, int32_t capacity, int32_t* newCount)
{
    return abyjin(-1, ids, count, newIds, capacity, newCount);
}

int32_t ABYJIT(void)
{
    kv::WorkLevel level("ABYJIT");
    int32_t* picks = nullptr;
    if (m_adgwbi(2 * kMaxPicks, &picks) != 0) return kv::fail(108);
    int32_t* made = picks + kMaxPicks;
    bool open = false;
    auto finish = [&](int32_t status) {
        if (open) undo_abort();
        awSetDrawModeAll14(0);
        azmGuideClear();
        azerr = status;
        return status;
    };
    for (;;) {
        int32_t n = 0;
        azmGuideSet(807);
        const int32_t r = abSelectParts(kPickFlags, picks, kMaxPicks, &n);
        azmGuideClear();
        if (r != 0) {
            if (r > 100) b1Report("ABYJIT", 10009, r);
            return finish(r);
        }
        if (n == 0) {
            azmGuideSet(779);
            azerr = 0;
            return 0;
        }
        open = true;
        undo_begin("部品分解");
        azmGuideSetShow(778);
        int32_t m = 0;
        const int32_t d = abDecompose(picks, n, made, kMaxPicks, &m);
        if (d == 99) return finish(0);
        if (d != 0) {
            b1Report("ABYJIT", 10010, d);
            return finish(d);
        }
        awSetDrawModeAll14(1);
        if (m > 0) {
            if (const int32_t c = b0ceCreated(made, m); c != 0) {
                b1Report("ABYJIT", 10007, c);
                return finish(130);
            }
        }
        // Only the placements that made something go.
        std::vector<int32_t> gone;
        int32_t passed = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (!decomposable(placementCode(picks[i]))) {
                ++passed;
                continue;
            }
            const int32_t e = elementOf(picks[i]);
            if (e != 0 && std::find(gone.begin(), gone.end(), e) == gone.end()) gone.push_back(e);
        }
        if (!gone.empty()) {
            if (const int32_t c = b0ceDeleted(gone.data(), static_cast<int32_t>(gone.size())); c != 0) {
                b1Report("ABYJIT", 10004, c);
                return finish(150);
            }
        }
        undo_end("部品分解");
        open = false;
        awSetDrawModeAll14(0);
        if (passed > 0) showPassedOver(passed);
    }
}

}  // extern "C"

// The SXF predefined symbols and sub-figure placements.
#include "sxf/placements.h"

#include <cmath>
#include <cstring>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "db/transform.h"
#include "frame.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "layers/model.h"
#include "parts/api.h"
#include "sfc/records.h"
#include "sxf/features.h"
#include "sxf/sheet.h"
#include "sxf/state.h"
#include "sxf/subfigures.h"
#include "sxf/symbols.h"
#include "sxf/tables.h"

using namespace kv::sxf::frame;

namespace {

// Turns SXF symbol and sub-figure records into ten-word point members in the caller's stream.
// bkiDEFS looks the symbol up in one class of the parts database, builds and registers it on first
// use, then places it. bkiLocate asks bkiFindTarget for the sub-figure: a part gets a placement,
// while an entry of the assembly list yields no stream words and at most has its own figure
// rescaled. Figures are read and written with the read frame cleared and afterwards put back.
constexpr int32_t kPointMember = 100 + kPlane;
constexpr int32_t kTextNew = 47 + kPlane;
constexpr int32_t kSymbolWords = 20000;
constexpr int32_t kPartFigureWords = 1000;
constexpr int32_t kAssemblyFigureWords = 5000;
// "SXF既定義シンボル" as the parts database holds it (Shift-JIS).
constexpr char kSymbolClass[] = "SXF\x8a\xf9\x92\xe8\x8b\x60\x83\x56\x83\x93\x83\x7b\x83\x8b";

// The point member's header, point and rotation words 2 to 7.
void placement(double* s, double x, double y, double degrees)
{
    // For 90 degrees words 4 to 7 become about 0, 1, -1, 0. The header's count of 9 also covers
    // word 1 and words 8 and 9, which the caller has to fill with target and scales.
    const double t = m_a6fdr(degrees);
    putPair(s, kPointMember, 9);
    s[2] = x;
    s[3] = y;
    s[4] = std::cos(t);
    s[5] = std::sin(t);
    s[6] = -std::sin(t);
    s[7] = std::cos(t);
}

// The read frame kept over one read or write of a figure.
class FrameKept {
public:
    FrameKept()
    {
        // Fetched before it is cleared: the other way round the destructor would put back zeros.
        a7GetReadFrame(&target_, &attr_);
        a7SetReadFrame(0, 0);
    }
    ~FrameKept() { a7SetReadFrame(target_, attr_); }

private:
    int32_t target_ = 0, attr_ = 0;
};

// Scales the figure of an element about the origin by factor, in place.
// false: no figure, or it cannot be read or written.
bool scaleFigure(int32_t element, double factor, int32_t room)
{
    const int32_t figure = m_a4sf1(element, 5);
    if (figure <= 0) return false;
    kv::WorkLevel level("bkiLocate");
    double* s = nullptr;
    if (m_adgwbd(room, &s) != 0) return false;
    int32_t words = 0, cursor = 0;
    {
        const FrameKept kept;
        // A cursor other than 0 counts as a failed read, like an empty figure, so neither is ever
        // written back over the stored one.
        if (a7ReadFigure(figure, s, room, &words, &cursor) != 0 || cursor != 0 || words <= 0) return false;
    }
    const double centreFactor[4] = {0.0, 0.0, 0.0, factor};
    a7Scale(centreFactor, s, words, s);
    const FrameKept kept;
    // Starting from the existing figure writes it in place; bkiDEFS starts from 0 to get a new
    // one.
    int32_t id = figure, position = 0;
    return a7WriteFigure(&id, s, words, &position) == 0;
}

}  // namespace

extern "C" {

// Fails with 1 when the stream is too small, 2 for the colour, 3 when no symbol could be built, 5
// or 6 for the database and 10 without a work buffer; written is then 0.
int32_t bkiDEFS(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    *written = 0;
    const auto& r = *static_cast<const SxfSymbolRecord*>(record);
    kv::WorkLevel level("bkiDEFS");
    double* symbol = nullptr;
    if (m_adgwbd(kSymbolWords, &symbol) != 0) return 10;
    *cell = layerCell(r.layer);
    const PartsApi& parts = kv::parts::api();
    const auto classLength = static_cast<int32_t>(sizeof kSymbolClass - 1);
    int32_t cls = 0;
    parts.abFindClass(kSymbolClass, classLength, &cls);
    if (cls == 0 && (parts.abAddClassName(kSymbolClass, classLength, &cls) != 0 || cls == 0)) return 5;
    // abFindName and abRegisterName take no class, so the class's part file has to be open before
    // either.
    if (parts.abOpenPartFile(cls) != 0) return 5;
    const auto nameLength = static_cast<int32_t>(strnlen(r.name, SXF_TEXT_FIELD - 1));
    int32_t part = 0;
    parts.abFindName(r.name, nameLength, &part);

    Out out(stream, capacity);
    int32_t attrWords = 0;
    if (r.colourFlag == 1) {
        // The attributes go in at word 2 first, because only their length tells whether a header
        // is needed. With 3 words, header and pair fill words 0 and 1 and out moves on to word 5;
        // with none, out still stands at 0.
        if (bkiAttr(r.colour, 0, 0, stream + 2, capacity - 2, &attrWords) != 0) return 2;
        if (attrWords > 0) {
            out.header(kAttrPush, 1);
            out.pair(attrWords, 0);
            out.skip(attrWords);
        }
    }
    if (part == 0) {
        int32_t words = 0;
        if (const int32_t e = bkiSymbolFig(&r, symbol, kSymbolWords, &words)) return e == 1 ? 1 : 3;
        if (words <= 0) return 3;
        if (kv::db::headerCode16(symbol) == kTextNew) {
            // A name the builder does not know stays visible as its text.
            const int32_t n = kv::db::headerCount(symbol) + 1;
            // The count leaves out the header word, hence the + 1 above: a count of 12 copies 13
            // words. This road returns before abRegisterName, so an unknown name never becomes a
            // part.
            if (n > words || !out.fits(n)) return 1;
            std::memcpy(out.at(), symbol, sizeof(double) * static_cast<size_t>(n));
            out.skip(n);
            if (close(out, attrWords) != 0) return 1;
            *written = out.used();
            return 0;
        }
        if (parts.abRegisterName(r.name, nameLength, &part) != 0 || part == 0) return 5;
        const int32_t set = bkiTargetCell(1, 0);
        int32_t member = 0;
        if (set <= 0 || m_a4ci(set, &member) != 0 || member <= 0) return 5;
        int32_t figure = 0;
        {
            const FrameKept kept;
            if (a7StreamHasMembers(symbol, words)) {
                if (a7WriteMemberFigure(&figure, symbol, words) != 0 || figure <= 0) return 6;
            } else {
                int32_t position = 0;
                if (a7WriteFigure(&figure, symbol, words, &position) != 0 || figure <= 0) return 5;
            }
        }
        if (b0FileInCell(member, figure) != 0) return 5;
        // Linked last, once the member holds its figure.
        m_a4l(part, 8, member, 7);
    }
    // placement and the lines after it write through out.at() unchecked, so the room for all ten
    // words is tested here.
    if (!out.fits(10)) return 1;
    placement(out.at(), r.x, r.y, r.angle);
    putPair(out.at() + 1, part, 0);
    out.at()[8] = r.scale;
    out.at()[9] = r.scale;
    out.skip(10);
    if (close(out, attrWords) != 0) return 1;
    *written = out.used();
    return 0;
}

// Gives a part as its positive number and entry p of the assembly list as -1 - p, so entry 0 is -1
// and 0 never means a hit. Returns 3 when a class cannot be opened, 4 when the name is nowhere.
int32_t bkiFindTarget(const char* name, int32_t* target)
{
    *target = 0;
    const auto length = static_cast<int32_t>(strnlen(name, SXF_TEXT_FIELD - 1));
    const auto& entries = kv::sxf::bkiAssemblies().entries;
    auto positionOf = [&]() -> int32_t {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].fullName.size() == static_cast<size_t>(length) &&
                std::memcmp(entries[i].fullName.data(), name, static_cast<size_t>(length)) == 0)
                return static_cast<int32_t>(i);
        return -1;
    };
    const char* lookup = name;
    int32_t lookupLength = length;
    // Longer names are filed under the entry's partName, so the search needs that one; without an
    // entry it cannot go on.
    if (length > kv::sxf::kPartNameWidth) {
        const int32_t p = positionOf();
        if (p < 0) return 4;
        lookup = entries[static_cast<size_t>(p)].partName.data();
        lookupLength = static_cast<int32_t>(entries[static_cast<size_t>(p)].partName.size());
    }
    const PartsApi& parts = kv::parts::api();
    for (const int32_t cls : kv::sxf::bkiState().partClasses) {
        if (cls == 0) continue;
        if (parts.abOpenPartFile(cls) != 0) return 3;
        int32_t id = 0;
        parts.abFindName(lookup, lookupLength, &id);
        if (id > 0) return *target = id, 0;
    }
    const int32_t p = positionOf();
    if (p < 0) return 4;
    *target = -1 - p;
    return 0;
}

// The stream is filled before the target is known, but only written = 10 makes it count. Returns 1
// for too little room and 2 when the target or a scaling fails.
int32_t bkiLocate(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    *written = 0;
    const auto& r = *static_cast<const SxfLocateRecord*>(record);
    *cell = layerCell(r.layer);
    if (capacity < 10) return 1;
    placement(stream, r.x, r.y, r.angle);
    int32_t target = 0;
    if (bkiFindTarget(r.name, &target) != 0) return 2;
    auto& entries = kv::sxf::bkiAssemblies().entries;
    if (target > 0) {
        putPair(stream + 1, target, 0);
        stream[8] = r.scaleX;
        stream[9] = r.scaleY;
        // The images of the part grow with its placement; an entry without
        // an element (-1) has none.
        for (const kv::sxf::AssemblyEntry& e : entries)
            if (e.partId == target && e.figureRef < -1 && !scaleFigure(-e.figureRef, r.scaleX, kPartFigureWords))
                return 2;
        *written = 10;
        return 0;
    }
    // Undoes bkiFindTarget's coding: -3 is entry 2.
    kv::sxf::AssemblyEntry& e = entries[static_cast<size_t>(-1 - target)];
    const int32_t element = -e.figureRef;
    if (element <= 0) return 2;
    if (kv::sxf::bkiPlacement().mode == 0) {
        e.partId = kv::sxf::bkiState().assemblyTarget;
        return 0;
    }
    if (e.figureRef == -1) return 0;  // no element: nothing drawn to bring to scale
    const int32_t scale = kv::sxf::bkiSheetScale();
    if (scale <= 0) return 0;
    // A sheet scale of 100 shrinks the figure by 0.01.
    return scaleFigure(element, 1.0 / scale, kAssemblyFigureWords) ? 0 : 2;
}
}

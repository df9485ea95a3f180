// The sheet pass (name, paper, scale and the placement of the main drawing),
// the sheet's own figures and the classes of sub-figure names.
#include "sxf/sheet.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "db/readsettings.h"
#include "db/transform.h"
#include "hlwa6/matrix.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/libreset.h"
#include "hlwaz/log.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "jww/frame.h"
#include "layers/current.h"
#include "layers/model.h"
#include "layers/sheet.h"
#include "sfc/records.h"
#include "sfc/sxflib.h"
#include "sxf/features.h"
#include "sxf/options.h"
#include "sxf/state.h"
#include "sxf/tables.h"
#include "view/paperframe.h"

namespace kv::sxf {

namespace {

// Filled by bkiSheetPass and read by bkiSheetFigures, so the sheet pass has to run first. Mode 0
// means no placement, -1 one without shift or turn, and 1 one whose frame came from m_a6tim3.
SxfSheetPlacement g_placement;

void resetSheet() { g_placement = SxfSheetPlacement{}; }

constexpr int32_t kFreeSize = 9;
constexpr int32_t kPapers = 22;
// Serves both as the size asked of m_adgwbd and as the limit given to bkiFeature; the two must
// stay equal or a figure could be written past the buffer.
constexpr int32_t kSheetFigureWords = 10000;
constexpr char kRaster[] = "RASTER$$";
constexpr char kUserAttr[] = "ATRU$$";
// "背景色$$色$$" and "画像$$" as the file carries them (Shift-JIS).
constexpr char kBackground[] = "\x94\x77\x8c\x69\x90\x46$$\x90\x46$$";
constexpr char kImage[] = "\x89\xe6\x91\x9c$$";

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Every feature of the current assembly read and released unexamined.
void drainFeatures()
{
    int32_t end = 0;
    while (!end) {
        char kind[SXF_TEXT_FIELD] = {};
        void* record = nullptr;
        SXFread_next_feature(kind, &record, &end);
        if (record) SXFdelete_feature(kind, record);
    }
}

// Withdraws the scale and the placement but leaves paper and orientation in record[1] and
// record[2]. The frame keeps its old numbers, so mode has to be checked before the frame is used.
void clearPlacement(int32_t* record)
{
    g_placement.mode = 0;
    g_placement.name[0] = '\0';
    record[0] = 0;
}

// The first plain placement on the sheet: scale 1/r and the frame that
// carries the sub-figure onto the sheet.
void takePlacement(const SxfLocateRecord& r, int32_t* record)
{
    // Only scaleX decides the scale, and the fraction is dropped: 0.25 gives 4, 0.4 gives 2, and
    // 2.0 gives 0.
    const double ratio = r.scaleX;
    // A ratio whose scale no int holds gives no scale.
    const double scale = ratio != 0.0 ? std::trunc(1.0 / ratio) : 0.0;
    // The range is tested before the cast because converting a double that int32_t cannot hold is
    // undefined behaviour.
    record[0] = std::isfinite(scale) && std::fabs(scale) <= 2147483647.0 ? static_cast<int32_t>(scale) : 0;
    const double a = m_a6fdr(r.angle);
    // Dividing by the ratio expresses the offset in the sub-figure's own units: 50 on the sheet at
    // ratio 0.5 becomes 100. A zero ratio gives a zero offset instead of a division by zero.
    const double x = ratio != 0.0 ? r.x / ratio : 0.0, y = ratio != 0.0 ? r.y / ratio : 0.0;
    // The origin comes first, then the x, y and z axes as unit vectors, turned by a about z.
    const double frame[12] = {x, y, 0, std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1};
    std::memcpy(g_placement.frame, frame, sizeof frame);
    // Without shift or turn the copied matrix is already the identity and stays as it is. The
    // comparison is exact, so even a tiny angle takes the other branch, where m_a6tim3 overwrites
    // the copy.
    if (x == 0.0 && y == 0.0 && r.angle == 0.0) {
        g_placement.mode = -1;
    } else {
        g_placement.mode = 1;
        m_a6tim3(frame, g_placement.frame);
    }
    // bkiSheetFigures compares against this name to leave the recorded sub-figure out.
    std::snprintf(g_placement.name, sizeof g_placement.name, "%s", r.name);
}

// The name cut to at most n bytes without splitting a character.
int32_t cutName(const char* text, int32_t length, int32_t n)
{
    if (length <= n) return length;
    int32_t out = 0;
    m_aambcut(text, length, n, &out);
    return out;
}

// The sheet's name made free among the drawing's sheets: 0, or 2.
int32_t freeSheetName(char* name, int32_t* length)
{
    char base[kSheetNameMax + 1] = {};
    std::memcpy(base, name, static_cast<size_t>(*length));
    const int32_t baseLength = *length;
    // The first round tries the plain name, later ones add a number: PLAN, PLAN_001, up to
    // PLAN_999. If that is taken as well, the search gives up.
    for (int32_t clash = 0;; ++clash) {
        int32_t sheet = 0;
        if (cwgSheetNametoKer(name, *length, &sheet) != 0) return 2;
        if (sheet == 0) return 0;
        if (clash + 1 > 999) return 2;
        // Each round cuts from base, not from name, so suffixes do not pile up. The 4 bytes held
        // back are for the underscore and three digits; the 5 passed to snprintf adds the
        // terminator.
        const int32_t cut = cutName(base, baseLength, kSheetNameMax - 4);
        std::memcpy(name, base, static_cast<size_t>(cut));
        *length = cut + std::snprintf(name + cut, 5, "_%03d", clash + 1);
    }
}

// Paper index and orientation nearest to a free size of width x height mm.
void nearestPaper(int32_t width, int32_t height, int32_t* record)
{
    // A negative best means that nothing has been compared yet. If no paper size can be read,
    // record keeps the values the caller put there.
    double best = -1.0;
    for (int32_t paper = 0; paper < kPapers; ++paper) {
        double size[2] = {};
        if (brPaperSize(paper, 2, size) != 0) continue;
        const double shortSide = size[0], longSide = size[1];
        // d[0] compares upright and d[1] turned. For a 300 x 210 sheet against paper sides 210 and
        // 297, d[0] is 90 + 87 = 177 and d[1] is 3 + 0 = 3, so orientation 2 wins.
        const double d[2] = {std::fabs(shortSide - width) + std::fabs(longSide - height),
                             std::fabs(longSide - width) + std::fabs(shortSide - height)};
        for (int32_t o = 0; o < 2; ++o)
            if (best < 0.0 || d[o] < best) {
                best = d[o];
                record[1] = paper;
                record[2] = o + 1;
                // Nothing can beat an exact fit. Otherwise the strict comparison keeps the earlier
                // paper on a tie.
                if (best == 0.0) return;
            }
    }
}

// The sheet in the import state takes precedence over the current group. The result can still be
// 0, which both callers test before using it.
int32_t importSheet()
{
    int32_t sheet = bkiState().sheet;
    if (sheet == 0) b0GetCurGroupId(1, &sheet);
    return sheet;
}

}  // namespace

SxfSheetPlacement& bkiPlacement() { return g_placement; }

int32_t bkiSheetFrame()
{
    const int32_t sheet = importSheet();
    int32_t frame = 0;
    if (sheet != 0) b0GroupCoordSys(1, sheet, &frame);
    return frame;
}

// Gives 0 both without a sheet and when its view cannot be read, so 0 means that no scale is
// known.
int32_t bkiSheetScale()
{
    int32_t view[7] = {};
    const int32_t sheet = importSheet();
    if (sheet == 0 || cwReadSheetView(sheet, view) != 0) return 0;
    return view[0];
}

}  // namespace kv::sxf

using namespace kv::sxf;

extern "C" {

// Works by moving the library's reader forward: what is read is thrown away, and bkiSheetPass can
// then ask for assemblies of type 1.
void bkiSkipToSheet(void)
{
    for (int32_t type = 1; type <= 7; ++type) {
        int32_t end = 0;
        while (!end) {
            SxfTableRecord record{};
            // The break leaves the loop without relying on end being set for a table that is out
            // of order.
            if (SXFread_table(type, &record, &end) == SXF_OUT_OF_ORDER) break;
        }
    }
    for (const int32_t type : {3, 2}) {
        int32_t end = 0;
        while (!end) {
            void* record = nullptr;
            const int32_t r = SXFread_assembly_name(type, &record, &end);
            if (r == SXF_NO_ASSEMBLY || r == SXF_OUT_OF_ORDER) break;
            if (record) SXFdelete_assembly(type, record);
            // The features belong to the assembly just named, so they are read off before the next
            // name is asked for.
            drainFeatures();
        }
    }
}

// Fills record with scale, paper and orientation, in that order. Name needs room for kSheetNameMax
// + 1 bytes. Failure returns 2 with azerr set to 2; each further sheet overwrites name, paper and
// orientation.
int32_t bkiSheetPass(const char* path, char* name, int32_t* length, int32_t* record)
{
    kv::WorkLevel level("bkiSheet");
    SxfImportState& s = bkiState();
    bkiSkipToSheet();
    // Cleared before anything can fail, so a placement from an earlier import cannot make
    // bkiSheetFigures leave out a sub-figure.
    g_placement = SxfSheetPlacement{};
    record[0] = record[1] = record[2] = 0;
    *length = 0;
    name[0] = '\0';
    int32_t fromFile = 0;
    bkOptionGet(kSxfSheetNameFromFile, &fromFile);
    int32_t end = 0;
    while (!end) {
        void* assembly = nullptr;
        const int32_t r = SXFread_assembly_name(1, &assembly, &end);
        if (r < 0) {
            s.codes.FeatureFailureCode = 43;
            s.codes.lastLibraryCode = r;
            SXF_Error();
            azerr = 2;
            return 2;
        }
        const SxfSheetRecord& sheet = *static_cast<const SxfSheetRecord*>(assembly);
        const char* source = sheet.name;
        int32_t sourceLength = static_cast<int32_t>(strnlen(sheet.name, sizeof sheet.name));
        if (fromFile && path) {
            const char* slash = std::strrchr(path, '/');
            const char* back = std::strrchr(path, '\\');
            // Whichever separator comes last counts, so paths with slashes, backslashes or both
            // work.
            if (!slash || (back && back > slash)) slash = back;
            source = slash ? slash + 1 : path;
            // Takes off a dot and three letters: plan.sfc has 8 bytes and leaves plan. The clamp
            // below matters because a negative length would turn into a huge size_t in memcpy.
            sourceLength = static_cast<int32_t>(std::strlen(source)) - 4;
            if (sourceLength < 0) sourceLength = 0;
        } else if (sourceLength == 0) {
            source = "SHEET";
            sourceLength = 5;
        }
        *length = cutName(source, sourceLength, kSheetNameMax);
        // source may point into the assembly record, so the name is copied before
        // SXFdelete_assembly releases it.
        std::memcpy(name, source, static_cast<size_t>(*length));
        name[*length] = '\0';
        if (freeSheetName(name, length) != 0) {
            SXFdelete_assembly(1, assembly);
            drainFeatures();
            azerr = 2;
            return 2;
        }
        name[*length] = '\0';
        record[1] = sheet.paper;
        // Orientation 0 becomes 1 and 1 becomes 2, the same numbering nearestPaper uses. The
        // unsigned addition avoids signed overflow on an extreme value from the file.
        record[2] = static_cast<int32_t>(static_cast<uint32_t>(sheet.orientation) + 1u);
        if (sheet.paper == kFreeSize) nearestPaper(sheet.width, sheet.height, record);
        SXFdelete_assembly(1, assembly);

        // A placement survives only if the sheet has exactly one plain SFIG_LOCATE and otherwise
        // nothing but attributes and sub-figures with a class. A second plain one or any other
        // kind clears it and ends the examination, yet the loop runs on to read and release the
        // remaining features.
        bool examine = true;
        bool placed = false;
        int32_t featureEnd = 0;
        while (!featureEnd) {
            char kind[SXF_TEXT_FIELD] = {};
            void* feature = nullptr;
            bkiNextFeature(kind, &feature, &featureEnd);
            if (feature && examine) {
                if (std::strcmp(kind, "SFIG_LOCATE") == 0) {
                    const SxfLocateRecord& locate = *static_cast<const SxfLocateRecord*>(feature);
                    char value[SXF_TEXT_FIELD];
                    int32_t cls = 0, valueLength = 0;
                    // A name whose value does not fit the buffer is treated as plain.
                    if (bkiNameClass(locate.name, &cls, value, sizeof value, &valueLength) != 0) cls = 0;
                    if (cls == 0) {
                        if (placed) {
                            clearPlacement(record);
                            examine = false;
                        } else {
                            takePlacement(locate, record);
                            placed = true;
                        }
                    }
                } else if (std::strcmp(kind, "ATTRIBUTE") != 0) {
                    clearPlacement(record);
                    examine = false;
                }
            }
            if (feature) SXFdelete_feature(kind, feature);
        }
    }
    return 0;
}

// Reads the type 1 assemblies and stores their figures. The return value is 0 on every path, even
// without a buffer; reading and storing failures show in s.codes.
int32_t bkiSheetFigures(void)
{
    kv::WorkLevel level("bkiSheFi");
    SxfImportState& s = bkiState();
    s.stage = 32;
    double* stream = nullptr;
    if (m_adgwbd(kSheetFigureWords, &stream) != 0) return 0;
    int32_t keptTarget = 0, keptAttr = 0;
    a7GetReadFrame(&keptTarget, &keptAttr);
    // The previous frame is put back after the loop. A read error therefore leaves by break; a
    // return from inside the loop would keep the sheet's frame in force.
    a7SetReadFrame(bkiSheetFrame(), 0);
    int32_t end = 0;
    while (!end) {
        void* assembly = nullptr;
        const int32_t r = SXFread_assembly_name(1, &assembly, &end);
        if (r < 0) {
            s.codes.FeatureFailureCode = 43;
            SXF_Error();
            break;
        }
        SXFdelete_assembly(1, assembly);
        int32_t featureEnd = 0;
        while (!featureEnd) {
            char kind[SXF_TEXT_FIELD] = {};
            void* feature = nullptr;
            bkiNextFeature(kind, &feature, &featureEnd);
            // There is nothing to release here, and featureEnd still decides whether the loop goes
            // on.
            if (!feature) continue;
            bool skip = std::strcmp(kind, "ATTRIBUTE") == 0;
            if (!skip && std::strcmp(kind, "SFIG_LOCATE") == 0) {
                const SxfLocateRecord& locate = *static_cast<const SxfLocateRecord*>(feature);
                char value[SXF_TEXT_FIELD];
                int32_t cls = 0, valueLength = 0;
                if (bkiNameClass(locate.name, &cls, value, sizeof value, &valueLength) != 0) cls = 0;
                // Every placement with the recorded name is left out, not just the first. With
                // mode 0 no name is compared, so all plain sub-figures go to bkiFeature.
                skip = cls != 0 || (g_placement.mode != 0 && std::strcmp(locate.name, g_placement.name) == 0);
            }
            int32_t cell = 0, written = 0;
            if (!skip && bkiFeature(kind, feature, &cell, stream, kSheetFigureWords, &written) == 0 && written > 0) {
                int32_t element = 0;
                const int32_t stored = b0cokl(bkiTargetCell(0, cell), stream, written, &element);
                // A figure that cannot be stored is logged and the loop continues, unlike a failed
                // assembly read, which ends it.
                if (stored != 0) {
                    m_azLogOutLong("図形の生成に失敗しました。 ST", stored);
                    m_azLogOutFig("", stream, written);
                    s.codes.FeatureFailureCode = 30;
                }
            }
            SXFdelete_feature(kind, feature);
        }
    }
    a7SetReadFrame(keptTarget, keptAttr);
    return 0;
}

// Class 1 is an image and 2 a background colour, both with the text after the prefix as value; 3
// and 4 carry no value, and 0 is a plain name. On failure *cls is not written, so callers have to
// set it themselves.
int32_t bkiNameClass(const char* name, int32_t* cls, char* value, int32_t capacity, int32_t* length)
{
    *length = 0;
    if (value && capacity > 0) value[0] = '\0';
    const size_t n = std::strlen(name);
    int32_t found = 0;
    const char* rest = nullptr;
    // Eight bytes is the length of the shortest accepted prefix, $$ATRF$$.
    if (n >= 8 && startsWith(name, "$$")) {
        const char* p = name + 2;
        if (startsWith(p, kRaster)) {
            rest = p + std::strlen(kRaster);
            // More than 4 bytes must follow: $$RASTER$$a.tif gives class 1 with value a.tif, while
            // $$RASTER$$.tif stays class 0.
            if (std::strlen(rest) > 4) found = 1;
        } else if (startsWith(p, kUserAttr)) {
            // Skips the attribute's first text. A background marker must follow at once, whereas
            // an image marker comes after one more text. Searching bytewise for $$ works in
            // Shift-JIS because the dollar sign never occurs as the second byte of a character.
            const char* q = std::strstr(p + std::strlen(kUserAttr), "$$");
            if (q) {
                q += 2;
                if (startsWith(q, kBackground) && std::strlen(q) > std::strlen(kBackground)) {
                    found = 2;
                    rest = q + std::strlen(kBackground);
                } else if (const char* next = std::strstr(q, "$$")) {
                    next += 2;
                    if (startsWith(next, kImage) && std::strlen(next + std::strlen(kImage)) > 4) {
                        found = 1;
                        rest = next + std::strlen(kImage);
                    }
                }
            }
        } else if (startsWith(p, "ATRF$$")) {
            found = 3;
        } else if (startsWith(p, "ATRS$$")) {
            found = 4;
        }
    }
    // found is tested too, because a raster name that is too short leaves rest set with class 0.
    if (rest && (found == 1 || found == 2)) {
        const int32_t size = static_cast<int32_t>(std::strlen(rest));
        // An equal size is refused as well, since the terminator is copied along: a capacity of 8
        // takes at most 7 bytes. A null value is accepted only for classes that carry none.
        if (!value || size >= capacity) {
            azerr = 1;
            return 1;
        }
        std::memcpy(value, rest, static_cast<size_t>(size) + 1);
        *length = size;
    }
    *cls = found;
    return 0;
}
}

// g_placement outlives a single import, so resetSheet is registered here to return it to its
// defaults.
KV_LIBRARY_RESET(kvsxf_sheet, 2, resetSheet)

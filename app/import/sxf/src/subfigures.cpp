// SXF sub-figures into the sheet, raster images, the background colour and
// parts of the main parts database.
#include "sxf/subfigures.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "db/transform.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/libreset.h"
#include "hlwaz/log.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "layers/model.h"
#include "materials/api.h"
#include "output/api.h"
#include "parts/api.h"
#include "sfc/records.h"
#include "sfc/sxflib.h"
#include "sxf/features.h"
#include "sxf/sheet.h"
#include "sxf/state.h"
#include "sxf/tables.h"

namespace kv::sxf {

namespace {

AssemblyTable g_table;
SxfBackground g_background;

void resetSubFigures()
{
    g_table = AssemblyTable{};
    g_background = SxfBackground{};
}

constexpr int32_t kStreamWords = 20000;
constexpr int32_t kRasterFrameWords = 200;
constexpr int32_t kClassLimit = 99999;
constexpr int32_t kPathField = 257;

// "部分図", "作図グループ" and "作図部品" as the parts database holds them (Shift-JIS).
constexpr const char* kClassSuffix[3] = {"\x95\x94\x95\xaa\x90\x7d", "\x8d\xec\x90\x7d\x83\x4f\x83\x8b\x81\x5b\x83\x76",
                                         "\x8d\xec\x90\x7d\x95\x94\x95\x69"};

int32_t classSlot(int32_t kind) { return kind == 3 ? 1 : kind == 4 ? 2 : 0; }

int32_t className(int32_t n, int32_t slot, char* out, size_t size)
{
    return std::snprintf(out, size, "SXF%d%s", n, kClassSuffix[slot]);
}

// A number counts as taken as soon as one of its three class names exists, so that all classes of
// one import can share a number.
bool classExists(int32_t n)
{
    for (int32_t slot = 0; slot < 3; ++slot) {
        char name[64];
        const int32_t length = className(n, slot, name, sizeof name);
        int32_t id = 0;
        kv::parts::api().abFindClass(name, length, &id);
        if (id != 0) return true;
    }
    return false;
}

void drainFeatures()
{
    // A skipped sub-figure is still read to its end flag and its features deleted, so that the
    // next SXFread_assembly_name meets the following one. Only the flag ends the loop; the status
    // is not looked at.
    int32_t end = 0;
    while (!end) {
        char kind[SXF_TEXT_FIELD] = {};
        void* record = nullptr;
        SXFread_next_feature(kind, &record, &end);
        if (record) SXFdelete_feature(kind, record);
    }
}

bool isAttribute(int32_t code)
{
    // Codes from 10000 up are folded onto the plain ones: 10137 becomes 137 and is an attribute,
    // 10100 becomes 100 and is not.
    const int32_t c = code >= 10000 ? code - 10000 : code;
    return (c >= 70 && c <= 99) || c == 137 || c == 138;
}

// "r_g_b" with three decimal numbers of 0 to 255.
bool parseColour(const char* text, int32_t* rgb)
{
    const char* p = text;
    const char* end = text + std::strlen(text);
    for (int32_t k = 0; k < 3; ++k) {
        // The first two numbers end at an underscore, the third at the end of the text. from_chars
        // must stop exactly there, so "255_128_0" passes while "1_2_3_4" and "12a_0_0" fail. A
        // minus sign gets through it and is caught by the test for v below 0.
        const char* stop = k < 2 ? static_cast<const char*>(std::memchr(p, '_', static_cast<size_t>(end - p))) : end;
        if (!stop) return false;
        int32_t v = -1;
        const auto r = std::from_chars(p, stop, v);
        if (r.ec != std::errc() || r.ptr != stop || v < 0 || v > 255) return false;
        rgb[k] = v;
        p = stop + 1;
    }
    return true;
}

// The pass's stored figure of the sheet, an image or a part; 0 or the
// pass's failure 3.
int32_t storeInPart(int32_t cell, int32_t key, double* stream, int32_t words)
{
    int32_t element = 0;
    if (cell <= 0 || m_a4ci(cell, &element) != 0 || element <= 0) return 3;
    int32_t figure = 0, position = 0;
    if (a7WriteFigure(&figure, stream, words, &position) != 0 || figure <= 0) return 3;
    if (b0FileInCell(element, figure) != 0) return 3;
    // The part key is joined to the element last, after the figure is written and filed, so an
    // earlier failure leaves the key as it was.
    m_a4l(key, 8, element, 7);
    return 0;
}

}  // namespace

AssemblyTable& bkiAssemblies() { return g_table; }
SxfBackground& bkiBackground() { return g_background; }
void bkiAssemblyTableClear() { g_table.entries.clear(); }

}  // namespace kv::sxf

using namespace kv::sxf;

extern "C" {

// A name that fits passes through unchanged; a longer one is cut and ends with the position of its
// entry, which keeps long names with the same beginning apart. When memory runs out the result is
// 1, and part and partLength stay untouched.
int32_t bkiAddSubFigureName(int32_t kind, const char* name, char* part, int32_t width, int32_t* partLength)
{
    const int32_t length = static_cast<int32_t>(std::strlen(name));
    char made[kPartNameWidth + 1] = {};
    int32_t madeLength = 0;
    const bool fits = length <= kPartNameWidth;
    if (fits) {
        std::memcpy(made, name, static_cast<size_t>(length));
        madeLength = length;
    }
    auto give = [&] {
        const int32_t n = madeLength < width ? madeLength : width;
        std::memcpy(part, made, static_cast<size_t>(n));
        if (n < width) part[n] = '\0';
        *partLength = n;
    };
    // A kind 4 name that fits gets no table entry; a shortened one does, because its digits refer
    // to that entry.
    if (fits && kind == 4) return give(), 0;
    try {
        auto& e = g_table.entries;
        if (e.size() == e.capacity()) e.reserve(e.size() + AssemblyTable::kGrowth);
        AssemblyEntry entry;
        entry.fullName = name;
        if (!fits) {
            // The position of the entry behind the cut name: three digits, or
            // as many as it has with the name cut shorter to stay 24 bytes.
            const int32_t index = static_cast<int32_t>(e.size()) + 1;
            char digits[16];
            const int32_t d = std::snprintf(digits, sizeof digits, "%03d", index);
            const int32_t room = kPartNameWidth - d;  // name and "_"
            int32_t cut = 0;
            // At entry 7 the digits are "007" and room is 21: a cut of 21 bytes needs no
            // underscore, a cut of 20 gets one to fill the gap, and both end at 24 bytes. At entry
            // 1234 room is 20, the limit drops to 19 and the underscore always follows.
            m_aambcut(name, length, d > 3 ? room - 1 : room, &cut);
            std::memcpy(made, name, static_cast<size_t>(cut));
            madeLength = cut;
            if (madeLength < room && (d > 3 || madeLength == room - 1)) made[madeLength++] = '_';
            std::memcpy(made + madeLength, digits, static_cast<size_t>(d));
            madeLength += d;
        }
        entry.partName.assign(made, static_cast<size_t>(madeLength));
        e.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        azerr = 1;
        return 1;
    }
    give();
    return 0;
}

// The class number is chosen at the first part and a class is added at the first part of its slot;
// both stay in the import state, where bkiDropPartClasses finds them. The result names the failed
// step: 2 the class, 3 its part file, 4 the name.
int32_t bkiRegisterPart(int32_t kind, const char* name, int32_t length, int32_t* key)
{
    *key = 0;
    SxfImportState& s = bkiState();
    const PartsApi& parts = kv::parts::api();
    if (s.partClassNumber < 0) {
        int32_t n = 0;
        while (n < kClassLimit && classExists(n)) ++n;
        s.partClassNumber = n;
        for (int32_t& c : s.partClasses) c = 0;
    }
    const int32_t slot = classSlot(kind);
    if (s.partClasses[slot] == 0) {
        char cls[64];
        const int32_t clsLength = className(s.partClassNumber, slot, cls, sizeof cls);
        int32_t id = 0;
        if (parts.abAddClassName(cls, clsLength, &id) != 0 || id == 0) return 2;
        s.partClasses[slot] = id;
    }
    if (parts.abOpenPartFile(s.partClasses[slot]) != 0) return 3;
    if (parts.abRegisterName(name, length, key) != 0 || *key == 0) return 4;
    return 0;
}

// Zeroing each slot makes a second call do nothing. partClassNumber must still hold the import's
// number here, because the class names to remove are rebuilt from it.
int32_t bkiDropPartClasses(void)
{
    SxfImportState& s = bkiState();
    const PartsApi& parts = kv::parts::api();
    constexpr int32_t kBatch = 64;
    for (int32_t slot = 0; slot < 3; ++slot) {
        const int32_t cls = s.partClasses[slot];
        if (cls == 0) continue;
        // Batches until the class is empty or refuses to give a part up.
        for (bool gone = true; gone;) {
            int32_t ids[kBatch] = {}, count = 0;
            parts.abGetOwnerSet(cls, ids, kBatch, &count, 0);
            gone = false;
            // The delete stands left of the || so that it runs for each id; with gone first, a
            // batch would stop deleting after its first success. A batch without one success ends
            // the outer loop, which would otherwise fetch the same parts forever.
            for (int32_t i = 0; i < count && i < kBatch; ++i) gone = parts.abDeleteKey(ids[i]) == 0 || gone;
        }
        char name[64];
        const int32_t length = className(s.partClassNumber, slot, name, sizeof name);
        parts.abRemoveCurrentName(name, length);
        s.partClasses[slot] = 0;
    }
    return 0;
}

// Turns the outline of a picture frame into a placed texture. Returns 0, or 22 with written at 0
// when the outline has no usable corners or the conversion fails.
int32_t bkiRasterImage(const double* frameStream, int32_t words, const char* imagePath, double* stream,
                       int32_t capacity, int32_t* written)
{
    *written = 0;
    const PartsApi& parts = kv::parts::api();
    // Selecting the texture database can leave another part file open, so this one is reopened at
    // the end, on success and failure alike.
    const int32_t openFile = parts.abCurrentPartFile();
    kv::materials::api().bcSelectTexDb();
    int32_t result = 22;
    const double* points = nullptr;
    for (int32_t k = 0; k < words;) {
        // The stream is a chain of records, each a header word and count words, so a header at 0
        // with count 1 puts the next at 2. Attributes are stepped over and the first other record
        // decides; with fewer than 8 values it yields no corners.
        const int32_t code = kv::db::headerCode16(frameStream + k), count = kv::db::headerCount(frameStream + k);
        if (count < 0 || k + 1 + count > words) break;
        if (!isAttribute(code)) {
            if (count >= 8) points = frameStream + k + 1;
            break;
        }
        k += 1 + count;
    }
    if (points) {
        const double p0[2] = {points[0], points[1]}, p1[2] = {points[2], points[3]}, p3[2] = {points[6], points[7]};
        // Point 0 is the origin, point 3 lies along the width, point 1 along the height. Corners
        // (0,0), (0,50), (100,50), (100,0) give width 100, height 50 and axes (1,0) and (0,1). A
        // length of zero is refused next, since both are divisors.
        const double width = std::hypot(p3[0] - p0[0], p3[1] - p0[1]);
        const double height = std::hypot(p1[0] - p0[0], p1[1] - p0[1]);
        if (width > 0.0 && height > 0.0) {
            const double frame[12] = {p0[0],
                                      p0[1],
                                      0.0,
                                      (p3[0] - p0[0]) / width,
                                      (p3[1] - p0[1]) / width,
                                      0.0,
                                      (p1[0] - p0[0]) / height,
                                      (p1[1] - p0[1]) / height,
                                      0.0,
                                      0.0,
                                      0.0,
                                      1.0};
            char name[32] = {};
            for (int32_t n = 0; n < kClassLimit; ++n) {
                const int32_t length = std::snprintf(name, sizeof name, "SXF%d", n);
                int32_t found = 0;
                if (parts.abFindKeyPrefix(name, length, &found) != 0 || found == 0) break;
            }
            int32_t ids[128] = {}, idCount = 0;
            if (kv::output::api().biImageToTexture(2, imagePath, name, frame, width, height, stream, capacity, written,
                                                   ids, 128, &idCount) == 0)
                result = 0;
            else *written = 0;
        }
    }
    if (openFile != 0) parts.abOpenPartFile(openFile);
    return result;
}

// Each turn of the outer loop reads one sub-figure, picks a target by its name and stores its
// features there. Target 1 is the sheet, -1 a raster image on the sheet; other values are a part
// key, negated for kind 2. Features and images that cannot be read are only noted in the stage
// codes, while a failed store or part registration makes the result nonzero.
int32_t bkiSubFigures(void)
{
    kv::WorkLevel level("bkiSSc");
    SxfImportState& s = bkiState();
    const PartsApi& parts = kv::parts::api();
    s.stage = 31;
    int32_t database = 0;
    m_a2qvcb(&database);
    int32_t keptTarget = 0, keptAttr = 0;
    a7GetReadFrame(&keptTarget, &keptAttr);
    // finish compares this with the code at the end, so passChange becomes 2 only if the pass
    // altered it.
    const int32_t keptCode = s.codes.FeatureFailureCode;
    const int32_t keptSlot = parts.abGetDbSlot();
    parts.abSetDbSlot(4);
    int32_t result = 0;
    auto finish = [&](int32_t r) {
        if (r != 0) s.codes.FeatureFailureCode = 42;
        if (s.codes.FeatureFailureCode != keptCode) s.codes.passChange = 2;
        parts.abSetDbSlot(keptSlot);
        a7SetReadFrame(keptTarget, keptAttr);
        m_a4svcb(database);
        s.assemblyTarget = 0;
        return r;
    };
    double* stream = nullptr;
    double* frame = nullptr;
    double* outline = nullptr;
    if (m_adgwbd(kStreamWords, &stream) != 0 || m_adgwbd(kRasterFrameWords, &frame) != 0 ||
        m_adgwbd(kRasterFrameWords, &outline) != 0)
        return finish(1);
    a7SetReadFrame(0, 0);
    char imagePath[kPathField] = {};
    // The folder stays at the front of imagePath throughout. bkiNameClass writes its value behind
    // it, so an image name is taken relative to the folder of the SXF file, and the text is cut
    // back to folderLength before the next sub-figure.
    const int32_t folderLength = static_cast<int32_t>(strnlen(s.folder, kPathField - 1));
    std::memcpy(imagePath, s.folder, static_cast<size_t>(folderLength));
    g_background.found = 0;
    bkiAssemblyTableClear();
    const SxfSheetPlacement& placement = bkiPlacement();

    int32_t end = 0;
    while (!end && result == 0) {
        void* assembly = nullptr;
        const int32_t r = SXFread_assembly_name(2, &assembly, &end);
        if (r == SXF_NO_ASSEMBLY || r == SXF_OUT_OF_ORDER) break;
        if (r < 0) {
            // A sub-figure that cannot be read is noted with 42 and skipped; result stays 0, so
            // the next one is still imported.
            s.codes.FeatureFailureCode = 42;
            SXF_Error();
            if (assembly) SXFdelete_assembly(2, assembly);
            drainFeatures();
            continue;
        }
        const SxfSubFigureRecord& a = *static_cast<const SxfSubFigureRecord*>(assembly);
        char name[SXF_TEXT_FIELD] = {};
        std::memcpy(name, a.name, strnlen(a.name, sizeof a.name));
        const int32_t kind = a.kind;
        SXFdelete_assembly(2, assembly);
        int32_t target = 0;
        if (placement.mode != 0 && std::strcmp(name, placement.name) == 0) {
            target = 1;
        } else {
            int32_t cls = 0, valueLength = 0;
            if (bkiNameClass(name, &cls, imagePath + folderLength, kPathField - folderLength, &valueLength) != 0)
                cls = 0;
            if (cls == 2) {
                int32_t rgb[3] = {};
                if (parseColour(imagePath + folderLength, rgb)) {
                    g_background = {1, rgb[0], rgb[1], rgb[2]};
                }
            }
            // Class 2 supplies only the background colour and higher classes are not imported, so
            // their features are just read away. A colour that does not parse keeps the background
            // found before it.
            if (cls >= 2) {
                imagePath[folderLength] = '\0';
                drainFeatures();
                continue;
            }
            char part[kPartNameWidth + 1] = {};
            int32_t partLength = 0;
            if (cls == 1) {
                // Kind -1 always gets a table entry, which makes entries.back() further down the
                // entry of this image.
                if (bkiAddSubFigureName(-1, name, part, kPartNameWidth, &partLength) != 0) {
                    result = 2;
                    break;
                }
                target = -1;
            } else {
                int32_t key = 0;
                if (bkiAddSubFigureName(kind, name, part, kPartNameWidth, &partLength) != 0 ||
                    bkiRegisterPart(kind, part, partLength, &key) != 0) {
                    result = 2;
                    break;
                }
                // The sign belongs to the target only; storing a figure and deleting an empty part
                // turn it back into the key.
                target = kind == 2 ? -key : key;
            }
        }
        s.assemblyTarget = target;
        const bool onSheet = target == 1 || target == -1;
        a7SetReadFrame(onSheet ? bkiSheetFrame() : 0, 0);
        const int32_t mode = onSheet ? 0 : 1;
        int32_t stored = 0;
        int32_t featureEnd = 0;
        while (!featureEnd) {
            char kindName[SXF_TEXT_FIELD] = {};
            void* feature = nullptr;
            bkiNextFeature(kindName, &feature, &featureEnd);
            if (!feature) continue;
            int32_t layerCell = 0, words = 0;
            const int32_t c = bkiFeature(kindName, feature, &layerCell, stream, kStreamWords, &words);
            SXFdelete_feature(kindName, feature);
            // After a failed store the loop still reads and deletes the remaining features, but
            // stores none of them.
            if (c != 0 || words <= 0 || result != 0) continue;
            const int32_t cell = bkiTargetCell(mode, layerCell);
            if (target == 1) {
                if (placement.mode == 1) a7TransformMatrix(placement.frame, stream, words, stream);
                int32_t element = 0;
                if (b0cokl(cell, stream, words, &element) != 0) result = 3;
            } else if (target == -1) {
                if (words > kRasterFrameWords) continue;
                std::memcpy(frame, stream, sizeof(double) * static_cast<size_t>(words));
                std::memcpy(outline, stream, sizeof(double) * static_cast<size_t>(words));
                if (placement.mode != 0) {
                    // The centre is the origin and the factor the sheet scale: at scale 50 a
                    // corner at (2,1) moves to (100,50). The outline copy stays unscaled for the
                    // fallback below.
                    const double centreFactor[4] = {0.0, 0.0, 0.0, static_cast<double>(bkiSheetScale())};
                    a7Scale(centreFactor, frame, words, frame);
                }
                int32_t pictureWords = 0;
                if (bkiRasterImage(frame, words, imagePath, stream, kStreamWords, &pictureWords) != 0) {
                    // The frame outline keeps the place of an image that
                    // could not be read.
                    std::memcpy(stream, outline, sizeof(double) * static_cast<size_t>(words));
                    pictureWords = words;
                    // This leads to a warning at the end of the import, not to an abort.
                    s.codes.FeatureFailureCode = 22;
                    m_azLogOutNoCR("画像を読み込めません：");
                    m_azLogOut(imagePath);
                }
                int32_t element = 0;
                if (b0cokl(cell, stream, pictureWords, &element) != 0) {
                    result = 3;
                } else if (!g_table.entries.empty()) {
                    g_table.entries.back().figureRef = -element;
                }
            } else {
                if (storeInPart(cell, target < 0 ? -target : target, stream, words) != 0) result = 3;
                else ++stored;
            }
        }
        // A part left without a figure is taken out again. After a failure this is skipped,
        // because the import command then drops the part classes as a whole.
        if (!onSheet && stored == 0 && result == 0) {
            parts.abDeleteKey(target < 0 ? -target : target);
            m_azLogOutNoCR("削除した部品：");
            m_azLogOut(name);
        }
        imagePath[folderLength] = '\0';
        s.assemblyTarget = 0;
    }
    return finish(result);
}
}

KV_LIBRARY_RESET(kvsxf_subfigures, 2, resetSubFigures)

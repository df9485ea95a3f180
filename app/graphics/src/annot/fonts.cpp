// Text fonts: the stroke font or a TrueType face, selected per text.
//
// Invariants
//  - One memory DC for the process; it holds exactly one font created here,
//    the previous one deleted when the next is selected.
//  - TrueType faces are created at their em square (negative height: the
//    character height), so outlines come in design units.
//  - The stroke-font database is opened through a temporary work copy made
//    exclusively in the TEMPORARY folder; a failure is logged once and stroke
//    texts then fail with 5.
#include <cctype>
#include <cstring>
#include <string>

#include "annot.h"
#include "graphics/services.h"
#include "graphics/text.h"
#include "graphics/textfont.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/latebound.h"
#include "hlwaz/log.h"
#include "hlwcn/vecfont.h"
#include "kvui/font.h"
#include "shell/api.h"

// Selects the font for a text and keeps its metrics in agTextFontState and agTextMetrics, which
// all the functions here share. selectElementFont sets the kind first, then sets or forgets the
// TrueType face. Kind 2 leads to the stroke store, found through the installed text services;
// other kinds take the em size from the font in the memory DC. The kind must be set first because
// agTrueTypeFontSet leaves emSize alone while kind 2 is active.
TextMetricsState agTextMetrics{63, 12, -2, 0, 0, 0, -1};
char TextDefaultFace[64] = "ＭＳ ゴシック";

namespace {

// The fallback key of -1 makes openStrokeStore return before it settles a mode.
int32_t noKey(const char*, int32_t) { return -1; }
int32_t noValueAt(int32_t, int32_t, char*, int32_t, int32_t* length) {
    if (length) *length = 0;
    return 5;
}
int32_t noSetValue(int32_t, int32_t, const char*, int32_t) { return 2; }
int32_t noFileName(char* buffer, int32_t capacity) {
    if (buffer && capacity > 0) buffer[0] = 0;
    return 0;
}
const TextServices kNone{noKey, noValueAt, noSetValue, noFileName};

// Each entry with the subsystem that fills it.
#define KV_TEXT_ENTRIES(X) \
    X(configKeyIndex, 7)   \
    X(configValueAt, 7)    \
    X(setConfigValueAt, 7) \
    X(drawingFileName, 7)

// Owned here and normally selected in the DC, so it may be deleted only after another font has
// replaced it there.
kvui::HFONT createdFont = nullptr;
// One flag serves all the messages, so after the first one a different failure is not logged
// either.
bool loggedStore = false;

void logOnce(const char* what) {
    if (loggedStore) return;
    loggedStore = true;
    m_azLogOut(what);
}

// 0 means no DC or a font without outline metrics; callers then keep the em size they have.
int32_t emSquare(kvui::HDC dc) {
    kvui::OUTLINETEXTMETRICA m;
    if (!dc || kvui::GetOutlineTextMetricsA(dc, sizeof m, &m) == 0) return 0;
    return static_cast<int32_t>(m.otmEMSquare);
}

void selectFont(kvui::HDC dc, const kvui::LOGFONTA& lf) {
    kvui::HFONT font = kvui::CreateFontIndirectA(&lf);
    // When creation fails, the previous font stays both selected and owned.
    if (!font) return;
    // The new font is selected before the old one is deleted, since GDI does not delete a font
    // still selected in a DC.
    kvui::SelectObject(dc, font);
    if (createdFont && createdFont != font) kvui::DeleteObject(createdFont);
    createdFont = font;
}

// openMode 0 means undecided, 1 a plain file and 2 a font database. The mode is settled from the
// configured name once, while a handle still 0 lets a later switch to kind 2 try the opening
// again.
void openStrokeStore() {
    TextFontState& s = agTextFontState;
    TextMetricsState& m = agTextMetrics;
    if (s.openMode == 0) {
        const int32_t key = agTextServices().configKeyIndex("VECFONT", 7);
        if (key < 0) return;
        char value[261] = {};
        int32_t length = 0;
        if (agTextServices().configValueAt(key, 0, value, 260, &length) != 0) length = 0;
        while (length > 0 && (value[length - 1] == ' ' || value[length - 1] == 0)) --length;
        if (length <= 0) return;
        m.vecfontKey = key;
        // Only the last three letters count, in either case: a name ending in "vec" gives mode 1,
        // one ending in "dat" mode 2. The length test comes first so that a short name is not read
        // before its start.
        s.openMode = length >= 3 && std::toupper(static_cast<unsigned char>(value[length - 3])) == 'V' &&
                             std::toupper(static_cast<unsigned char>(value[length - 2])) == 'E' &&
                             std::toupper(static_cast<unsigned char>(value[length - 1])) == 'C'
                         ? 1
                         : 2;
    }
    char name[261] = {};
    int32_t length = 0;
    if (agTextServices().configValueAt(m.vecfontKey, 0, name, 260, &length) != 0) length = 0;
    // The clamp keeps the terminator written next inside the 261 bytes.
    if (length < 0 || length > 260) length = 0;
    name[length] = 0;
    while (length > 0 && name[length - 1] == ' ') name[--length] = 0;
    if (s.openMode == 1 && s.handle == 0) {
        int32_t number = 0;
        if (m_aicopn0(name, "I", "INTO", &number) == 0 && number > 0) s.handle = number;
        // A plain file is held but never read: glyphs come only from a font database.
        logOnce("VECFONT names a plain .VEC file; stroke texts are drawn empty");
    } else if (s.openMode == 2 && s.handle == 0) {
        char folder[262] = {};
        int32_t folderLength = 0;
        if (kv::shell::api().configValue("TEMPORARY", 9, folder, 261, &folderLength) != 0) return;
        if (folderLength < 0 || folderLength > 260) return;
        folder[folderLength] = 0;
        char work[261] = {};
        if (m_aigtmp(folder, work) != 0) {
            logOnce("stroke font: no temporary work copy can be made");
            return;
        }
        // The work copy's name goes to value 1 of the key; value 0, read above, still names the
        // database.
        agTextServices().setConfigValueAt(m.vecfontKey, 1, work, static_cast<int32_t>(std::strlen(work)));
        // The handle is the key plus one, so key 0 gives 1 and is not taken for the 0 that means
        // not open.
        if (m_befopn(name, work, "I", "INTO") == 0)
            s.handle = m.vecfontKey + 1;
        else
            logOnce("stroke font: the VECFONT font database cannot be opened");
    }
}

}  // namespace

// An empty entry answers as "missing".
KV_LATE_TABLE(TextServices, 27, KV_TEXT_ENTRIES, kNone);

void agSetTextServices(const TextServices* t) { kv::lateTable<TextServices>().install(t); }
const TextServices& agTextServices() { return kv::lateTable<TextServices>().get(); }

extern "C" {

KV_EXPORT void agTextDefaultFaceReset(void)
{
    static constexpr char kStart[] = "ＭＳ ゴシック";
    std::memset(TextDefaultFace, 0, sizeof TextDefaultFace);
    // The terminator is left out of the copy because the cleared buffer already supplies it.
    std::memcpy(TextDefaultFace, kStart, sizeof kStart - 1);
}

KV_EXPORT void agFontSelect(int32_t kind) {
    TextFontState& s = agTextFontState;
    if (kind == s.fontKind) return;
    s.fontKind = kind;
    if (kind != 2) {
        // After a stroke text emSize may be 63, and agTrueTypeFontSet returns early for an
        // unchanged face, so the em size is read again here.
        if (const int32_t em = emSquare(s.fontDc)) agTextMetrics.emSize = em;
        return;
    }
    openStrokeStore();
    if (s.openMode != 0) agTextMetrics.emSize = 63;
}

// Returns 0 on every path, so the result does not tell whether the face was set. A length of 32 or
// more, or a null face with a positive length, leaves the current font as it is.
KV_EXPORT int32_t agTrueTypeFontSet(const char* face, int32_t n, int32_t italic, int32_t weight) {
    TextFontState& s = agTextFontState;
    TextMetricsState& m = agTextMetrics;
    if (n < 0 || n > 65 || n >= 32 || (n > 0 && !face)) return 0;
    // Length 0 marks a forgotten or empty face, which never matches and is built again.
    if (s.faceNameLength != 0 && n == s.faceNameLength && italic == m.italic && weight == m.weight &&
        std::memcmp(face, s.faceName, static_cast<size_t>(n)) == 0)
        return 0;
    std::memset(s.faceName, 0, sizeof s.faceName);
    if (n > 0) std::memcpy(s.faceName, face, static_cast<size_t>(n));
    s.faceNameLength = n;
    m.italic = italic;
    m.weight = weight;
    m.proportional = 0;
    if (!s.fontDc) {
        s.fontDc = kvui::CreateCompatibleDC(nullptr);
        createdFont = nullptr;
    }
    if (!s.fontDc) return 0;
    kvui::LOGFONTA lf;
    // This first font serves to ask for the metrics. Ascent and descent therefore belong to height
    // 12, not to the em-square font selected at the end.
    lf.lfHeight = 12;
    lf.lfQuality = kvui::PROOF_QUALITY;
    lf.lfCharSet = kvui::DEFAULT_CHARSET;
    if (n > 0) std::memcpy(lf.lfFaceName, face, static_cast<size_t>(n));
    lf.lfItalic = static_cast<uint8_t>(italic & 0xFF);
    lf.lfWeight = weight;
    selectFont(s.fontDc, lf);
    kvui::OUTLINETEXTMETRICA otm;
    // Without outline metrics the height-12 font stays selected and the earlier ascent, descent
    // and em size remain.
    if (kvui::GetOutlineTextMetricsA(s.fontDc, sizeof otm, &otm) == 0) return 0;
    const int32_t em = static_cast<int32_t>(otm.otmEMSquare);
    m.ascent = otm.otmAscent;
    m.descent = otm.otmDescent;
    if (s.fontKind != 2 && em > 0) m.emSize = em;
    // In GDI this bit set means variable pitch, despite its name TMPF_FIXED_PITCH.
    if (otm.otmTextMetrics.tmPitchAndFamily & 1) m.proportional = 1;
    // The em square as character height: outlines then come in design units.
    lf.lfHeight = -em;
    selectFont(s.fontDc, lf);
    return 0;
}

KV_EXPORT int32_t agSelectTrueTypeFace(const char* face, int32_t length, int32_t italic, int32_t weight) {
    return agTrueTypeFontSet(face, length, italic, weight);
}

KV_EXPORT int32_t agFontEmSize(void) { return agTextMetrics.emSize; }

// Leaves the face selected as a side effect; the values are for height 12.
KV_EXPORT int32_t agTrueTypeFontMetrics(const char* face, int32_t length, int32_t italic, int32_t weight,
                                        int32_t* ascent, int32_t* descent) {
    agTrueTypeFontSet(face, length, italic, weight);
    if (ascent) *ascent = agTextMetrics.ascent;
    if (descent) *descent = agTextMetrics.descent;
    return 0;
}

// Only the remembered name and metrics are reset; the DC keeps its font, and the next face set is
// built anew.
KV_EXPORT void agForgetTrueTypeFace(void) {
    agTextFontState.faceNameLength = 0;
    agTextMetrics.ascent = 12;
    agTextMetrics.descent = -2;
}

}  // extern "C"

namespace kv::annot {
void selectElementFont(const TextElem& t) {
    agFontSelect(t.flags & 3);
    if (t.flags & 1)
        agTrueTypeFontSet(t.font, t.fontLength, t.italic, t.weight);
    else
        agForgetTrueTypeFace();
}
}  // namespace kv::annot

// Fonts of the window database: definitions in memory, loaded from the
// font table when missing, and their cached handles.
#include "forms/fonts.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "forms/pool.h"
#include "hlwa4/record.h"
#include "hlwaz/numtext.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "window/gditext.h"
#include "state.h"

namespace {

// Keeps numbered font definitions and the handles built from them in the shared forms state. A
// handle request tries the cached handle first, then the definition in memory, then the font
// table, and builds a font from what it finds. Defining or deleting a font drops its handle, so
// the next request builds from the current text. A definition is two characters of height followed
// by the face name.
constexpr size_t kDefinitionBytes = kv::forms::kFontDefinitionBytes;
constexpr size_t kFaceBytes = 31;  // a native face name holds 31 bytes and a terminator


bool inRange(int32_t n) { return n >= 1 && n <= kBxFonts; }
size_t slot(int32_t n) { return static_cast<size_t>(n - 1); }
// A first byte of zero, a control character or a blank counts as no definition, which sends load
// to the font table.
bool inMemory(int32_t n) { return static_cast<unsigned char>(kv::forms::formsState().fonts.definitions[slot(n)][0]) > 0x20; }

void dropHandle(int32_t n) {
    if (kv::forms::formsState().fonts.handles[slot(n)]) ajwDeleteObject(kv::forms::formsState().fonts.handles[slot(n)]);
    // The slot is cleared after the delete, so a deleted handle is neither returned nor deleted
    // again.
    kv::forms::formsState().fonts.handles[slot(n)] = nullptr;
}

// The definition without trailing blanks (and without what follows a zero byte).
std::string definitionText(int32_t n) {
    const char* d = kv::forms::formsState().fonts.definitions[slot(n)].data();
    size_t len = strnlen(d, kDefinitionBytes);
    while (len > 0 && d[len - 1] == ' ') --len;
    return std::string(d, len);
}

// Loads definition n from the window database when it is not in memory.
bool load(int32_t n) {
    if (inMemory(n)) return true;
    BxWindowDbScope scope;
    if (bxEnsureWindowRoots() != 0) return false;
    const int32_t record = m_a4gd(bxWindowRoots().fonts, n);
    if (record <= 1 || m_a4vc(record) != 1) return false;
    auto& d = kv::forms::formsState().fonts.definitions[slot(n)];
    // Cleared before the read, so nothing of a former definition stays behind the new text if
    // fewer bytes arrive.
    d.fill(0);
    m_a4gdcn(record, 1, static_cast<int32_t>(kDefinitionBytes), d.data());
    return inMemory(n);
}

kvui::HFONT make(int32_t n, int32_t angle) {
    // With "12Courier" the height is 12 and the face "Courier". Text shorter than two characters,
    // or two characters that are no number, gives height 0.
    const std::string text = definitionText(n);
    int32_t height = 0;
    const int32_t saved = azerr;  // fonts fail silently
    if (text.size() >= 2 && m_aaatoi(text.data(), 2, &height) != 0) height = 0;
    azerr = saved;
    const std::string face = text.size() > 2 ? text.substr(2) : std::string();
    // The cut falls between whole characters, so a double-byte character at byte 31 is left out
    // rather than split.
    const std::string cut = face.substr(0, static_cast<size_t>(kv::sjis::wholeCharacters(face, kFaceBytes)));
    kvui::HFONT font = nullptr;
    ajwCreateFont(cut.c_str(), 0, height, angle, &font);
    return font;
}

}  // namespace

std::string bxFontDefinition(int32_t n) { return inRange(n) ? definitionText(n) : std::string(); }

void bxFreeFontHandles() {
    for (int32_t n = 1; n <= kBxFonts; ++n) dropHandle(n);
}

bool bxFontCached(int32_t n) { return inRange(n) && kv::forms::formsState().fonts.handles[slot(n)] != nullptr; }

void bxResetFonts() {
    bxFreeFontHandles();
    for (auto& d : kv::forms::formsState().fonts.definitions) d.fill(0);
}

extern "C" {

KV_EXPORT void bxFontHandle(int32_t n, kvui::HFONT* handle) { bxFontHandleRotated(n, 0, handle); }

KV_EXPORT void bxFontHandleRotated(int32_t n, int32_t angle, kvui::HFONT* handle) {
    if (!handle) return;
    *handle = nullptr;
    if (!inRange(n)) return;
    // A font with another angle is built on each call and stored nowhere here, so
    // bxFreeFontHandles does not release it.
    if (angle == 0 && kv::forms::formsState().fonts.handles[slot(n)]) {
        *handle = kv::forms::formsState().fonts.handles[slot(n)];
        return;
    }
    if (!load(n)) return;
    kvui::HFONT font = make(n, angle);
    if (angle == 0) kv::forms::formsState().fonts.handles[slot(n)] = font;
    *handle = font;
}

KV_EXPORT int32_t bxDefineFont(int32_t n, const char* text, int32_t length) {
    if (!inRange(n)) return kv::fail(1);
    auto& d = kv::forms::formsState().fonts.definitions[slot(n)];
    d.fill(0);
    size_t len = text ? strnlen(text, static_cast<size_t>(std::max(length, 0))) : 0;
    // One byte stays free, so the stored text ends in a zero byte even at full length.
    len = std::min<size_t>(len, kDefinitionBytes - 1);
    while (len > 0 && text[len - 1] == ' ') --len;
    if (len) std::memcpy(d.data(), text, len);
    dropHandle(n);
    return 0;
}

KV_EXPORT int32_t bxDeleteFont(int32_t n) {
    if (!inRange(n)) return 0;
    kv::forms::formsState().fonts.definitions[slot(n)].fill(0);
    dropHandle(n);
    BxWindowDbScope scope;
    if (bxEnsureWindowRoots() != 0) return azerr;
    const int32_t table = bxWindowRoots().fonts;
    const int32_t record = m_a4gd(table, n);
    if (record != 0) {
        // The record is freed only when it passes these tests and is not the table itself; the
        // table entry is cleared either way.
        if (record > 1 && m_a4vc(record) == 1 && m_a4gcc(record) == 11 && record != table) m_a4finf(record);
        m_a4pd(table, n, 0);
    }
    return 0;
}

KV_EXPORT int32_t bxFontText(int32_t n, char* buffer, int32_t capacity, int32_t* length) {
    if (length) *length = 0;
    if (!inRange(n) || !load(n)) return kv::fail(2);
    const std::string text = definitionText(n);
    // Set before the capacity test, so a refused caller learns the size. For 9 bytes of text,
    // capacity 8 fails, 9 copies without a terminator and 10 adds one.
    if (length) *length = static_cast<int32_t>(text.size());
    if (!buffer || capacity < static_cast<int32_t>(text.size())) return kv::fail(1);
    std::memcpy(buffer, text.data(), text.size());
    if (static_cast<int32_t>(text.size()) < capacity) buffer[text.size()] = '\0';
    return 0;
}

}  // extern "C"

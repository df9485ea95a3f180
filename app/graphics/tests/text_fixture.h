// Shared set-up of the text geometry tests: a fake configuration naming a
// three-glyph stroke font written with the font store, the engine's options
// at their load values, and builders of text elements.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/agoptions.h"
#include "graphics/generators.h"
#include "graphics/render.h"
#include "graphics/text.h"
#include "graphics/textfont.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "hlwcn/vecfont.h"
#include "kvtest/tempdir.h"
#include "shell/api.h"

namespace texttest {

using Words = std::vector<double>;

// Supplies the text code with a configuration held in memory and builds the binary elements it
// reads. Config is one shared object: the fixtures fill it, and the callbacks, handed over through
// agSetTextServices and the shell table, answer from it. TextTest installs these and the generator
// table around each test, leaving it to derived fixtures or tests to start the fonts and write the
// stroke font. TextSpec describes a text in plain fields, and textElement packs it into 8-byte
// words whose paired integers code and count read back.
struct Config {
    std::string vecfont, work, temporary;
    static Config& get() {
        static Config c;
        return c;
    }
};

// An empty font path makes the key look absent (-1). The name comes with its length and is not
// taken to be terminated.
inline int32_t keyIndex(const char* name, int32_t length) {
    if (std::string(name, static_cast<size_t>(length)) == "VECFONT" && !Config::get().vecfont.empty()) return 0;
    return -1;
}
// Selector 0 gives the font path, any other the work path. A value longer than capacity is refused
// with 5 and length 0 instead of being cut; one that fits exactly is copied without a terminator.
inline int32_t valueAt(int32_t index, int32_t which, char* buffer, int32_t capacity, int32_t* length) {
    const std::string& v = which == 0 ? Config::get().vecfont : Config::get().work;
    *length = 0;
    if (index != 0 || static_cast<int32_t>(v.size()) > capacity) return 5;
    std::memcpy(buffer, v.data(), v.size());
    *length = static_cast<int32_t>(v.size());
    return 0;
}
// Stores the work path alone; a write to another selector reports success and changes nothing.
inline int32_t setValueAt(int32_t, int32_t which, const char* text, int32_t length) {
    if (which == 1) Config::get().work.assign(text, static_cast<size_t>(length));
    return 0;
}
// An unknown key is no error: the status is 0 with an empty value. The status 5 is left for a
// TEMPORARY value that does not fit.
inline int32_t value(const char* key, int32_t keyLength, char* buffer, int32_t capacity, int32_t* length) {
    *length = 0;
    if (std::string(key, static_cast<size_t>(keyLength)) != "TEMPORARY") return 0;
    const std::string& v = Config::get().temporary;
    if (static_cast<int32_t>(v.size()) > capacity) return 5;
    std::memcpy(buffer, v.data(), v.size());
    *length = static_cast<int32_t>(v.size());
    return 0;
}
inline std::string& drawingName() {
    static std::string n;
    return n;
}
inline int32_t fileName(char* buffer, int32_t capacity) {
    const std::string& n = drawingName();
    const int32_t k = static_cast<int32_t>(n.size()) < capacity ? static_cast<int32_t>(n.size()) : capacity;
    std::memcpy(buffer, n.data(), static_cast<size_t>(k));
    return k;
}

// One stroke of points (x, y ...).
inline void stroke(Words& g, std::initializer_list<double> xy) {
    double head = 0;
    // The head word packs two integers, 0 and the number of coordinates, not of points: A's two
    // points give 4, and the glyph takes 5 words.
    const int32_t h[2] = {0, static_cast<int32_t>(xy.size())};
    std::memcpy(&head, h, 8);
    g.push_back(head);
    g.insert(g.end(), xy.begin(), xy.end());
}

// The stroke font of the tests: "A" one 2-point stroke, "-" one stroke,
// "H" three strokes, the long-vowel mark one stroke; "B" has no glyph.
inline void writeStrokeFont(const std::string& font, const std::string& work) {
    // The temporary stream closes at the end of this statement, so an empty work file exists
    // before m_befopn is given its name.
    std::ofstream(work, std::ios::binary);
    ASSERT_EQ(m_befopn(font.c_str(), work.c_str(), "OI", "OVER"), 0);
    Words a, dash, h;
    stroke(a, {0, 0, 31.5, 63});
    stroke(dash, {10, 30, 50, 30});
    stroke(h, {0, 0, 0, 63});
    stroke(h, {40, 0, 40, 63});
    stroke(h, {0, 30, 40, 30});
    ASSERT_EQ(m_bemput("A", a.data(), static_cast<int32_t>(a.size())), 0);
    ASSERT_EQ(m_bemput("-", dash.data(), static_cast<int32_t>(dash.size())), 0);
    ASSERT_EQ(m_bemput("H", h.data(), static_cast<int32_t>(h.size())), 0);
    Words bar;
    // Lies flat at y 30, so a test can tell a turned mark from an unturned one by its end points.
    stroke(bar, {5, 30, 58, 30});
    ASSERT_EQ(m_bemput("\x81\x5b", bar.data(), static_cast<int32_t>(bar.size())), 0);  // the long-vowel mark
    ASSERT_EQ(m_befcls(1, 1), 0);
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_adinit();
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        agResetEngine();
        ajResetState();
        azerr = 0;
        // Stopped before the state is overwritten, so the stop still works on what an earlier user
        // left.
        agTextFontStop();
        agTextFontState = TextFontState{};
        agTextMetrics = TextMetricsState{63, 12, -2, 0, 0, 0, -1};
        Config& c = Config::get();
        c = Config{};
        c.temporary = dir_.path().string() + "/";
        drawingName().clear();
        TextServices s{keyIndex, valueAt, setValueAt, fileName};
        agSetTextServices(&s);
        // A copy of the real shell table with one entry replaced, so calls other than configValue
        // keep their normal behaviour.
        ShellApi shell = kv::shell::api();
        shell.configValue = value;
        kv::lateTable<ShellApi>().install(&shell);
        AgGenerators g{};
        g.agmojn = agmojn;
        g.agTextBox = agTextBox;
        g.agmojnTwin = agmojnTwin;
        g.agfmjn = agfmjn;
        g.agTrueTypeFontSet = agTrueTypeFontSet;
        agSetGenerators(&g);
    }
    void TearDown() override {
        agTextFontStop();
        agSetTextServices(nullptr);
        kv::lateTable<ShellApi>().install(nullptr);
        agSetGenerators(nullptr);
        agResetEngine();
        ajResetState();
        m_befcls(0, 1);
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
        m_adterm();
    }
    // The stroke font written and named by VECFONT.
    void useStrokeFont() {
        const std::string font = dir_.path().string() + "/strokes.vfd";
        writeStrokeFont(font, dir_.path().string() + "/strokes.wrk");
        Config::get().vecfont = font;
    }
    // IPA Gothic as the default TrueType face, as the start-up selects it.
    void startFonts() { agTextFontStart(); }
    kvtest::TempDir dir_;
};

// A text element: code, flags, direction, reference point, height, width,
// spacing, line spacing, rotation, frame (12 or 6 doubles), text, and for
// code 44 the box (w, h) and halign, valign, fit.
struct TextSpec {
    int32_t code = 47;
    // In these tests flag 1 picks a TrueType face and 2 the stroke font; 4 adds a background and
    // 16 a circle.
    uint8_t flags = 2, dir = 0, ref = 1, italic = 0;
    float height = 63, width = 63, spacing = 0, lineSpacing = 0, rotation = 0;
    int32_t weight = 0;
    std::string font;
    std::vector<double> frame;
    double boxW = 0, boxH = 0;
    uint8_t halign = 0, valign = 0, fit = 1;
    std::string text;
    int32_t textLength = -1000;  // the text's length unless set
};

// Appends head, font block, frame, optional box, text head and text in that order. A default "A"
// takes 6 words up to the frame, 12 for the frame, 1 for the text head and 1 for the text, 20 in
// all; the head's count leaves out the head itself and is 19.
inline Words textElement(const TextSpec& s) {
    const bool twoD = s.code > 10000;
    const bool boxed = s.code == 44 || s.code == 10044;
    Words e;
    auto pair = [&](int32_t a, int32_t b) {
        double w;
        const int32_t v[2] = {a, b};
        std::memcpy(&w, v, 8);
        e.push_back(w);
    };
    auto bytes = [&](const void* p, size_t n) {
        // Rounds up to whole words and zeroes the rest, so 9 bytes take 2 words. An index is kept,
        // not a pointer, since resize may move the storage.
        const size_t words = (n + 7) / 8;
        const size_t at = e.size();
        e.resize(at + words, 0.0);
        std::memcpy(&e[at], p, n);
    };
    pair(s.code, 0);
    const int32_t nameWords = static_cast<int32_t>((s.font.size() + 7) / 8);
    // The count covers the four fixed words that follow plus the name: IPAGothic has 9 letters,
    // takes 2 words and gives 6. The name is padded with blanks, but the stored length stays 9.
    pair(twoD ? 10046 : 46, 4 + nameWords);
    char w2[8] = {static_cast<char>(s.flags), static_cast<char>(s.dir), static_cast<char>(s.ref),
                  static_cast<char>(s.italic)};
    std::memcpy(w2 + 4, &s.height, 4);
    bytes(w2, 8);
    char w3[8];
    std::memcpy(w3, &s.width, 4);
    std::memcpy(w3 + 4, &s.spacing, 4);
    bytes(w3, 8);
    std::memcpy(w3, &s.lineSpacing, 4);
    std::memcpy(w3 + 4, &s.rotation, 4);
    bytes(w3, 8);
    pair(s.weight, static_cast<int32_t>(s.font.size()));
    std::string name = s.font;
    name.resize(static_cast<size_t>(nameWords) * 8, ' ');
    if (!name.empty()) bytes(name.data(), name.size());
    std::vector<double> frame = s.frame;
    if (frame.empty())
        frame = twoD ? std::vector<double>{0, 0, 1, 0, 0, 1} : std::vector<double>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    e.insert(e.end(), frame.begin(), frame.end());
    if (boxed) e.push_back(s.boxW), e.push_back(s.boxH);
    char tw[8] = {static_cast<char>(s.halign), static_cast<char>(s.valign), static_cast<char>(s.fit), 0};
    // The length may differ from the bytes stored, which lets a test build a box with length -3
    // and no text.
    const int32_t length = s.textLength == -1000 ? static_cast<int32_t>(s.text.size()) : s.textLength;
    std::memcpy(tw + 4, &length, 4);
    bytes(tw, 8);
    if (!s.text.empty()) bytes(s.text.data(), s.text.size());
    const int32_t count = static_cast<int32_t>(e.size()) - 1;
    std::memcpy(reinterpret_cast<char*>(&e[0]) + 4, &count, 4);
    return e;
}

inline int32_t code(const double* w) {
    int32_t c;
    std::memcpy(&c, w, 4);
    return c;
}
inline int32_t count(const double* w) {
    int32_t c;
    std::memcpy(&c, reinterpret_cast<const char*>(w) + 4, 4);
    return c;
}

}  // namespace texttest

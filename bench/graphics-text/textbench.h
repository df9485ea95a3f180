// Shared by the text benchmarks: a text element, and the text geometry
// started on a stroke font of their choice.
#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/generators.h"
#include "graphics/text.h"
#include "graphics/textfont.h"
#include "shell/api.h"

namespace textbench {

using Words = std::vector<double>;

inline std::string& strokeFontPath()
{
    static std::string p;
    return p;
}
inline int32_t keyIndex(const char* name, int32_t length)
{
    return std::string(name, static_cast<size_t>(length)) == "VECFONT" ? 0 : -1;
}
inline int32_t valueAt(int32_t, int32_t which, char* buffer, int32_t capacity, int32_t* length)
{
    static std::string work;
    const std::string& v = which == 0 ? strokeFontPath() : work;
    *length = static_cast<int32_t>(v.size()) <= capacity ? static_cast<int32_t>(v.size()) : 0;
    std::memcpy(buffer, v.data(), static_cast<size_t>(*length));
    return 0;
}
inline int32_t temporary(const char* key, int32_t n, char* buffer, int32_t capacity, int32_t* length)
{
    const std::string dir = std::filesystem::temp_directory_path().string() + "/";
    *length = std::string(key, static_cast<size_t>(n)) == "TEMPORARY" && static_cast<int32_t>(dir.size()) <= capacity
                  ? static_cast<int32_t>(dir.size())
                  : 0;
    std::memcpy(buffer, dir.data(), static_cast<size_t>(*length));
    return 0;
}

// The text geometry started with VECFONT naming font (its work copies in the
// temporary folder) and TrueType faces set up by agTrueTypeFontSet.
inline void useStrokeFont(const std::string& font)
{
    strokeFontPath() = font;
    agResetEngine();
    AgGenerators g{};
    g.agTrueTypeFontSet = agTrueTypeFontSet;
    agSetGenerators(&g);
    TextServices s{};
    s.configKeyIndex = keyIndex;
    s.configValueAt = valueAt;
    agSetTextServices(&s);
    ShellApi shell = kv::shell::api();
    shell.configValue = temporary;
    kv::lateTable<ShellApi>().install(&shell);
    agTextFontStart();
}

// A text element of code 47, 3D, in the XY plane, height and width 10, the
// font kind in its flags (1 TrueType IPA Gothic, 2 the stroke font).
inline Words element(uint8_t flags, const std::string& text)
{
    Words e;
    auto pair = [&](int32_t a, int32_t b) {
        double w;
        const int32_t v[2] = {a, b};
        std::memcpy(&w, v, 8);
        e.push_back(w);
    };
    const std::string face = "IPAGothic";
    pair(47, 0);
    pair(46, 6);
    double w;
    char b[8] = {static_cast<char>(flags), 0, 1, 0};
    const float h = 10, wd = 10, sp = 1, ls = 2, rot = 0;
    std::memcpy(b + 4, &h, 4);
    std::memcpy(&w, b, 8);
    e.push_back(w);
    std::memcpy(b, &wd, 4), std::memcpy(b + 4, &sp, 4), std::memcpy(&w, b, 8), e.push_back(w);
    std::memcpy(b, &ls, 4), std::memcpy(b + 4, &rot, 4), std::memcpy(&w, b, 8), e.push_back(w);
    pair(0, static_cast<int32_t>(face.size()));
    std::string name = face;
    name.resize(16, ' ');
    for (int i = 0; i < 2; ++i) std::memcpy(&w, name.data() + 8 * i, 8), e.push_back(w);
    e.insert(e.end(), {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    pair(0, static_cast<int32_t>(text.size()));
    std::string t = text;
    t.resize((t.size() + 7) / 8 * 8, ' ');
    for (size_t i = 0; i < t.size(); i += 8) std::memcpy(&w, t.data() + i, 8), e.push_back(w);
    const int32_t count = static_cast<int32_t>(e.size()) - 1;
    std::memcpy(reinterpret_cast<char*>(&e[0]) + 4, &count, 4);
    return e;
}

}  // namespace textbench

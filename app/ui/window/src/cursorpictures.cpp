// Cursor pictures from their text maps.
#include "window/cursorpictures.h"

#include <charconv>
#include <string>
#include <vector>

// Parses a text of character maps into cursor images keyed by number, and serves the program's own
// set from a table built at first use. A header line "cursor id x y" opens a picture, and the
// lines after it are its pixel rows until the next header or the end of the text. The parser works
// on a local map and hands it over only when the whole text was good.
extern const char kCursorPictureText[];

namespace {

// Pixels carry alpha in the top byte: black and white are opaque, and zero is fully transparent.
constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kClear = 0;

bool number(std::string_view word, int32_t* value)
{
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), *value);
    // The whole word must be used up, so "12" is accepted and "12x" is not.
    return ec == std::errc() && end == word.data() + word.size();
}

std::vector<std::string_view> words(std::string_view line)
{
    // The pieces are views into the line, not copies, so they are valid only as long as the parsed
    // text.
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        if (at > start) out.push_back(line.substr(start, at - start));
    }
    return out;
}

bool finish(int32_t id, kvui::CursorImage& image, std::map<int32_t, kvui::CursorImage>& out)
{
    // The height is known only once the last row is read, so the hot spot's y is checked here,
    // while its x is checked at the first row. An id seen before is refused too.
    if (image.height == 0 || image.hotSpot.y >= image.height || out.count(id) != 0) return false;
    out[id] = std::move(image);
    return true;
}

}  // namespace

int32_t myParseCursorPictures(std::string_view text, std::map<int32_t, kvui::CursorImage>* out)
{
    std::map<int32_t, kvui::CursorImage> pictures;
    int32_t id = 0;
    bool open = false;
    kvui::CursorImage image;
    size_t at = 0;
    // The <= admits one last, empty line when the text ends in a line break; it is skipped, and at
    // then passes the size and ends the loop.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == ';') continue;
        if (line.rfind("cursor", 0) == 0) {
            // A new header closes the picture before it. This must happen before id and image are
            // overwritten below.
            if (open && !finish(id, image, pictures)) return 1;
            const auto w = words(line);
            image = kvui::CursorImage{};
            // The prefix test above also lets in words such as "cursors"; comparing the first word
            // refuses them here.
            if (w.size() != 4 || w[0] != "cursor" || !number(w[1], &id) || !number(w[2], &image.hotSpot.x) ||
                !number(w[3], &image.hotSpot.y) || id <= 0 || image.hotSpot.x < 0 || image.hotSpot.y < 0)
                return 1;
            open = true;
            continue;
        }
        if (!open) return 1;
        const int32_t width = static_cast<int32_t>(line.size());
        // The first row fixes the width. After "cursor 5 1 0", the rows ".#." and "#o#" give a
        // picture of 3 by 2 with six pixels, hot spot in column 1 of row 0.
        if (image.height == 0) {
            if (width < 1 || width > kMostCursorSide || image.hotSpot.x >= width) return 1;
            image.width = width;
        }
        if (width != image.width || image.height >= kMostCursorSide) return 1;
        for (const char c : line) {
            switch (c) {
            case '.': image.argb.push_back(kClear); break;
            case '#': image.argb.push_back(kBlack); break;
            case 'o': image.argb.push_back(kWhite); break;
            default: return 1;
            }
        }
        ++image.height;
    }
    if (open && !finish(id, image, pictures)) return 1;
    *out = std::move(pictures);
    return 0;
}

int32_t myCursorPicture(int32_t resourceId, kvui::CursorImage* out)
{
    // The program's own maps are read once; should they ever be damaged the
    // cursors go without pictures rather than with half of them.
    static const std::map<int32_t, kvui::CursorImage> pictures = [] {
        std::map<int32_t, kvui::CursorImage> p;
        if (myParseCursorPictures(kCursorPictureText, &p) != 0) p.clear();
        return p;
    }();
    const auto it = pictures.find(resourceId);
    if (it == pictures.end()) return 1;
    *out = it->second;
    return 0;
}

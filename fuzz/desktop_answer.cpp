// Fuzz entry point: a desktop file chooser's answer (the portal's response
// code, the URIs it chose and the filter it ended on), as the desktop
// backend hands it to the file chooser, for a save and for an open of
// several files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kvui/filechooser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536) return 0;
    // The first byte is the response; the rest lines: the filter's name,
    // then one URI a line.
    const uint32_t response = data[0] % 4;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string> lines;
    size_t from = 0;
    while (from <= rest.size()) {
        const size_t end = rest.find('\n', from);
        lines.emplace_back(rest.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    const std::string filter = lines.empty() ? std::string() : lines.front();
    const std::vector<std::string> uris(lines.empty() ? lines.end() : lines.begin() + 1, lines.end());
    for (const std::string& uri : uris) {
        std::string native;
        kvui::nativePathOfFileUri(uri, &native);
    }
    kvui::FileDialogOptions save;
    save.save = true;
    save.defaultExtension = "klv3";
    save.filters = {{"Data Base Files(*.KLV3)", "*.klv3"}};
    kvui::FileDialogOptions open;
    open.multiple = true;
    open.filters = {{"QVB(Binary) Files(*.QVB)", "*.qvb"}, {"QVT(Text) Files(*.QVT)", "*.qvt"}};
    kvui::FileDialogChoice choice;
    kvui::choiceOfDesktopAnswer(save, response, uris, filter, &choice);
    kvui::choiceOfDesktopAnswer(open, response, uris, filter, &choice);
    return 0;
}

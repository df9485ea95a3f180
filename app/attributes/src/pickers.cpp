// The file pickers of the linked-file kinds.
#include <strings.h>

#include <initializer_list>
#include <string>

#include "attributes/editors.h"
#include "attributes/links.h"
#include "forms/messages.h"
#include "hlwaz/status.h"
#include "shell/dialogs.h"

namespace {

// Runs the file dialog for each linked-file kind and accepts only names with one of that kind's
// endings. The entry points differ just in error name, dialog kind and endings; pick does the
// work. It starts in the remembered folder and hands an accepted path back to update it.
constexpr int32_t kNameBytes = 259;

// Ignores case, so "A.JPG" matches ".jpg".
bool endsWith(const std::string& name, const char* ending)
{
    const size_t n = std::char_traits<char>::length(ending);
    return name.size() >= n && strcasecmp(name.c_str() + name.size() - n, ending) == 0;
}

int32_t pick(const char* routine, int32_t kind, std::initializer_list<const char*> endings, char* name,
             int32_t capacity, int32_t* length)
{
    char folder[kNameBytes + 2] = {};
    int32_t folderLength = 0;
    arFileFolder(folder, kNameBytes + 1, &folderLength);
    folder[folderLength] = '\0';
    // On entry *length is the current name's length; outside 1 to 259 the dialog starts without a
    // name.
    const int32_t given = length ? *length : 0;
    const std::string initial = given >= 1 && given <= kNameBytes && name ? std::string(name, size_t(given)) : "";
    for (;;) {
        char chosen[kNameBytes + 1] = {};
        int32_t got = 0;
        if (openFileDialog(kind, "", initial.c_str(), 0, folder, chosen, kNameBytes, &got) != 0) return 1;
        const std::string path(chosen, size_t(got));
        bool accepted = false;
        for (const char* e : endings) accepted = accepted || endsWith(path, e);
        // A wrong ending shows an error and reopens the dialog; cancelling is the way out.
        if (!accepted) {
            azmShowError(routine, 2803, 0);
            continue;
        }
        // Tested before copying, so a path that does not fit leaves name and *length untouched. No
        // terminator is written.
        if (got > capacity) return kv::fail(1);
        std::copy(path.begin(), path.end(), name);
        *length = got;
        const int32_t saved = azerr;
        arSetFileFolder(path.data(), got);  // a bare name leaves the folder as it was
        azerr = saved;
        return 0;
    }
}

}  // namespace

extern "C" {

int32_t ARFTXT(char* name, int32_t capacity, int32_t* length)
{
    return pick("ARFTXT", 6, {".txt"}, name, capacity, length);
}
int32_t ARFAPP(char* name, int32_t capacity, int32_t* length)
{
    return pick("ARFAPP", 11, {".exe"}, name, capacity, length);
}
int32_t ARFBMP(char* name, int32_t capacity, int32_t* length)
{
    return pick("ARFBMP", 20, {".bmp", ".jpg", ".png", ".tif"}, name, capacity, length);
}
int32_t ARFWAV(char* name, int32_t capacity, int32_t* length)
{
    return pick("ARFWAV", 7, {".wav"}, name, capacity, length);
}
int32_t ARFWWW(char* name, int32_t capacity, int32_t* length)
{
    // Both endings are listed because "x.html" does not end in ".htm".
    return pick("ARFWWW", 15, {".htm", ".html"}, name, capacity, length);
}

}  // extern "C"

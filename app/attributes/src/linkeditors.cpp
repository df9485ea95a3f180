// The editors of linked values: sounds, programs, web pages and files.
// A stored link comes from drawings made elsewhere, so it is acted on only
// when it is an existing regular file of the kind (never a program or a
// desktop launcher for a document), always through an argument vector.
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "attributes/editors.h"
#include "attributes/items.h"
#include "attributes/links.h"
#include "attributes/valueeditors.h"
#include "edit/attrs.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "kvsys/path.h"
#include "layers/model.h"
#include "shell/dialogs.h"
#include "state.h"
#include "window/modal.h"
#include "window/process.h"
#include "window/process_sound.h"

namespace {

// Counts text bytes without a terminator, so the buffers below are declared one byte longer and
// lengths reported by the pickers are capped to it.
constexpr int32_t kLinkBytes = 259;

enum class Link { Sound, App, Web, File };

// Null means the real player. A function set through setSoundPlayerForTest takes over in play, and
// setting null brings ajwPlaySound back.
int32_t (*gPlayer)(const char*) = nullptr;
int32_t gPlays = 0;

int32_t play(const std::string& path)
{
    // Counted before the player runs, so a sound that fails to play still adds one to soundPlays
    // and arSoundPlayCount.
    ++gPlays;
    if (gPlayer) return gPlayer(path.c_str());
    return ajwPlaySound(path.c_str(), 0, 0);
}

// An existing regular file that is neither a program nor a launcher.
bool isDocument(const std::string& path)
{
    struct stat st {};
    // The stored path is translated first, so stat and the extension test both see the native
    // name.
    const std::string native = kvsys::resolve(path);
    if (path.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // One execute bit for owner, group or others is enough to refuse: mode 0644 passes, 0744 does
    // not.
    if ((st.st_mode & 0111) != 0) return false;
    // The size test keeps the pointer from stepping before the start of a short name. "a.desktop"
    // has 9 bytes, so the comparison starts at offset 1, and case is ignored.
    return !(native.size() >= 8 && strcasecmp(native.c_str() + native.size() - 8, ".desktop") == 0);
}

// Looks at the scheme alone. Anything else stored under a web item is handled by editLink as a
// local file.
bool isWebAddress(const std::string& v)
{
    return strncasecmp(v.c_str(), "http://", 7) == 0 || strncasecmp(v.c_str(), "https://", 8) == 0;
}

// The open-file dialog of any file, in the shared last-used folder, which
// then becomes the chosen file's. 0 chosen; 1 cancelled.
int32_t chooseFile(std::string* path)
{
    char folder[kLinkBytes + 2] = {};
    int32_t folderLength = 0;
    // azerr is put back on both ways out, so neither a cancelled dialog nor a refused folder
    // change shows up as an error of the edit.
    const int32_t saved = azerr;
    arFileFolder(folder, kLinkBytes + 1, &folderLength);
    // arFileFolder writes no terminator. The largest length is 260 and the buffer has 261 bytes,
    // so the terminator fits, and a failed read gives an empty folder.
    folder[std::clamp(folderLength, 0, kLinkBytes + 1)] = '\0';
    char chosen[kLinkBytes + 1] = {};
    int32_t got = 0;
    if (openFileDialog(0, "", "", 0, folder, chosen, kLinkBytes, &got) != 0 || got <= 0) {
        azerr = saved;
        return 1;
    }
    *path = std::string(chosen, size_t(std::min(got, kLinkBytes)));
    arSetFileFolder(path->data(), int32_t(path->size()));
    azerr = saved;
    return 0;
}

// Returns 0 with a non-empty path, or 1 with the path untouched when the picker fails, is
// cancelled or gives no text.
int32_t choose(Link link, std::string* path)
{
    if (link == Link::File) return chooseFile(path);
    char name[kLinkBytes + 1] = {};
    int32_t length = 0;
    const int32_t saved = azerr;
    int32_t r = 1;
    switch (link) {
    case Link::Sound: r = ARFWAV(name, kLinkBytes, &length); break;
    case Link::App: r = ARFAPP(name, kLinkBytes, &length); break;
    default: r = ARFWWW(name, kLinkBytes, &length); break;
    }
    azerr = saved;
    if (r != 0 || length <= 0) return 1;
    *path = std::string(name, size_t(std::min(length, kLinkBytes)));
    return 0;
}

// Settles the path first, by reading the stored value or asking for one, then tries it out, and
// writes it to the records last. Returns 0 when stored, 1 when nothing was to be done or the
// choice was cancelled, -3 for an item of another type, -10 when the link could not be played or
// opened, and -2 when a write failed.
int32_t editLink(Link link, int32_t* window, int32_t* event, int32_t* count, int32_t item, int32_t occurrence,
                 const int32_t* records, int32_t recordCount)
{
    *window = 0;
    *event = -1;
    *count = 0;
    if (!records || recordCount <= 0) return 1;
    kv::attributes::ensureLoaded();
    // A negative item carries the item number with its sign turned and forces a new choice: -12
    // means item 12, with the picker shown even if a value exists.
    const bool fresh = item < 0;
    const int32_t id = fresh ? -item : item;
    const int32_t type = kv::attributes::itemType(id);
    const bool typeFits = (link == Link::Sound && (type == 8 || type == 9)) || (link == Link::App && type == 10) ||
                          (link == Link::Web && type == 11) || (link == Link::File && type == 17);
    if (!typeFits) return -3;
    // An embedded sound is played by the panel, not edited here.
    if (link == Link::Sound && type == 8) return 1;
    std::string path;
    if (occurrence > 0) {
        char buffer[kLinkBytes + 1] = {};
        int32_t length = 0;
        const int32_t saved = azerr;
        // Only the first record is read. Its value stands for the whole selection and is written
        // to the others below.
        const int32_t st = arGetAttrValue(records[0], id, occurrence, buffer, kLinkBytes, &length);
        azerr = saved;
        // Status 1 is accepted as well as 0. The reported length can exceed the buffer, so the
        // copy stops at 259 bytes.
        if ((st == 0 || st == 1) && length > 0) path.assign(buffer, size_t(std::min(length, kLinkBytes)));
    }
    bool chosen = false;
    if (fresh || path.empty()) {
        if (choose(link, &path) != 0) return 1;
        chosen = true;
    }
    switch (link) {
    case Link::Sound:
        // Playing comes before the write, so a sound that does not play is not stored.
        if (play(path) != 0) return -10;
        break;
    case Link::Web:
        if (isWebAddress(path)) {
            if (myStartDocument({kDocumentOpener, path}) != 0) return -10;
        } else if (!isDocument(path) || ajwOpenWithProgram(path.c_str()) != 0) {
            return -10;
        }
        break;
    case Link::File:
        // A file picked just now is only stored. A file already linked is opened, after the
        // document test.
        if (!chosen) {
            if (!isDocument(path)) return -10;
            ajwShellOpenQuiet(path.c_str(), int32_t(path.size()));
        }
        break;
    // A program link is chosen and stored but not started here.
    case Link::App: break;
    }
    // Record numbers of zero or less are skipped. The first failed write ends the loop, and
    // records written before it keep the new value.
    for (int32_t i = 0; i < recordCount; ++i)
        if (records[i] > 0 && b0CellSetOp(records[i], id, occurrence, path.data(), int32_t(path.size())) != 0)
            return kv::fail(-2);
    return 0;
}

}  // namespace

namespace kv::attributes {
void setSoundPlayerForTest(int32_t (*player)(const char*)) { gPlayer = player; }
int32_t soundPlays() { return gPlays; }
}  // namespace kv::attributes

extern "C" {

int32_t arSoundPlayCount(void) { return gPlays; }

int32_t arEditSound(int32_t* window, int32_t* event, double*, int32_t*, int32_t, int32_t* count, int32_t item,
                    int32_t occurrence, const int32_t* records, int32_t recordCount)
{
    kv::WorkLevel level("arEditSound");
    return editLink(Link::Sound, window, event, count, item, occurrence, records, recordCount);
}
int32_t arEditApp(int32_t* window, int32_t* event, double*, int32_t*, int32_t, int32_t* count, int32_t item,
                  int32_t occurrence, const int32_t* records, int32_t recordCount)
{
    kv::WorkLevel level("arEditApp");
    return editLink(Link::App, window, event, count, item, occurrence, records, recordCount);
}
int32_t arEditWeb(int32_t* window, int32_t* event, double*, int32_t*, int32_t, int32_t* count, int32_t item,
                  int32_t occurrence, const int32_t* records, int32_t recordCount)
{
    kv::WorkLevel level("arEditWeb");
    return editLink(Link::Web, window, event, count, item, occurrence, records, recordCount);
}
int32_t arEditFile(int32_t* window, int32_t* event, double*, int32_t*, int32_t, int32_t* count, int32_t item,
                   int32_t occurrence, const int32_t* records, int32_t recordCount)
{
    kv::WorkLevel level("arEditFile");
    return editLink(Link::File, window, event, count, item, occurrence, records, recordCount);
}

}  // extern "C"

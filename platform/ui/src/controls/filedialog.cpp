// The file chooser: a modal dialog listing the subfolders of a folder and the
// files its chosen filter matches, with a name field and the filter list.
//
// A name typed into the field may be a path (kvui/filechooser.h): a folder
// it names is entered, a file it names is chosen there. The dialog opens in
// the folder asked for, else the last one chosen in, else the home folder,
// and is as wide as its caption needs. Where the desktop offers a chooser of
// its own, that one is shown instead.
//
// Invariants
//  - The caller's choice is written only when the user chose a file.
//  - The owner's top-level window is disabled while the dialog is up and
//    enabled again on every way out.
//  - A typed path is chosen only when its folder exists; open wants the file.
#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "controls/ctlcommon.h"
#include "controls/filechooser_internal.h"
#include "kvsys/path.h"
#include "kvui/backend.h"
#include "kvui/font.h"
#include "kvui/gdi.h"

namespace kvui::controls {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kMsgAnswer = WM_USER + 0x7A3;
constexpr const char* kParent = "[..]";

struct FileDialog {
    const FileDialogOptions* options = nullptr;
    FileDialogChoice* choice = nullptr;
    fs::path folder;  // native
    int filter = 0;   // 0-based
    bool done = false;
    bool chosen = false;
};
Records<FileDialog>& fileDialogs() {
    static Records<FileDialog> r;
    return r;
}

std::vector<std::string> patternsOf(const std::string& list) {
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= list.size()) {
        const size_t semi = list.find(';', from);
        const std::string p = list.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
        if (!p.empty()) out.push_back(p == "*.*" ? "*" : p);
        if (semi == std::string::npos) break;
        from = semi + 1;
    }
    return out;
}

bool matches(const FileDialog& d, const std::string& name) {
    if (d.options->filters.empty()) return true;
    for (const std::string& p : patternsOf(d.options->filters[static_cast<size_t>(d.filter)].second))
        if (fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    return false;
}

void fill(Hwnd h, FileDialog& d) {
    Hwnd list = getDlgItem(h, kFileList);
    sendMessage(list, LB_RESETCONTENT, 0, 0);
    if (d.folder.has_parent_path() && d.folder != d.folder.root_path())
        sendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LParam>(kParent));
    std::vector<std::string> folders, files;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(d.folder, ec)) {
        const std::string name = kvsys::programPath(e.path().filename().string());
        if (e.is_directory(ec)) folders.push_back("[" + name + "]");
        else if (matches(d, e.path().filename().string())) files.push_back(name);
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    for (const std::string& f : folders) sendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LParam>(f.c_str()));
    for (const std::string& f : files) sendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LParam>(f.c_str()));
    setWindowText(getDlgItem(h, kFileFolderLabel), kvsys::programPath(d.folder.string()).c_str());
}

std::string listText(Hwnd list, int index) {
    char text[1024] = {};
    sendMessage(list, LB_GETTEXT, static_cast<WParam>(index), reinterpret_cast<LParam>(text));
    return text;
}

// Enters a folder entry of the list ("[..]" the parent); false for a file.
bool enter(Hwnd h, FileDialog& d, const std::string& entry) {
    if (entry.size() < 2 || entry.front() != '[' || entry.back() != ']') return false;
    d.folder = entry == kParent ? d.folder.parent_path() : d.folder / kvsys::nativePath(entry.substr(1, entry.size() - 2));
    fill(h, d);
    return true;
}

// A native file name with the default extension added when it has none.
std::string withExtension(const FileDialogOptions& o, const std::string& name) {
    const std::string& ext = o.defaultExtension;
    if (ext.empty() || ext == "*" || fs::path(name).has_extension()) return name;
    return name + "." + kvsys::nativePath(ext);
}

void warn(Hwnd h, const FileDialog& d, const std::string& text) {
    messageBox(h, text.c_str(), d.options->title.c_str(), MB_OK | MB_ICONWARNING);
}

void accept(Hwnd h, FileDialog& d) {
    Hwnd list = getDlgItem(h, kFileList);
    std::string name = windowText(getDlgItem(h, kFileName));
    const std::string folder = kvsys::programPath(d.folder.string());
    if (d.options->multiple && name.empty()) {
        const int count = static_cast<int>(sendMessage(list, LB_GETSELCOUNT, 0, 0));
        std::vector<int> items(static_cast<size_t>(std::max(count, 0)));
        if (count > 0) sendMessage(list, LB_GETSELITEMS, static_cast<WParam>(count), reinterpret_cast<LParam>(items.data()));
        std::vector<std::string> names;
        for (int i : items)
            if (const std::string t = listText(list, i); !t.empty() && t.front() != '[') names.push_back(t);
        if (names.size() > 1) {
            std::string result = folder;
            for (const std::string& n : names) result.append(1, '\0').append(n);
            d.choice->result = result;
            d.chosen = d.done = true;
            return;
        }
        if (names.size() == 1) name = names[0];
    }
    if (name.empty()) return;
    if (name.size() > 2 && name.front() == '[' && name.back() == ']' && enter(h, d, name)) return;
    const TypedPath typed = resolveTypedPath(d.folder.string(), name, homeFolder());
    if (!typed.valid) return;
    std::error_code ec;
    if (typed.folder) {
        // A folder typed is entered, as a double click on it enters it.
        if (!fs::is_directory(typed.native, ec)) {
            warn(h, d, "フォルダーが見つかりません。\n" + kvsys::programPath(typed.native));
            return;
        }
        d.folder = typed.native;
        fill(h, d);
        setWindowText(getDlgItem(h, kFileName), "");
        return;
    }
    const fs::path typedFile(typed.native);
    const fs::path into = typedFile.parent_path();
    if (!fs::is_directory(into, ec)) {
        warn(h, d, "フォルダーが見つかりません。\n" + kvsys::programPath(into.string()));
        return;
    }
    std::string leaf = typedFile.filename().string();
    if (d.options->save || !fs::exists(into / leaf, ec)) leaf = withExtension(*d.options, leaf);
    const fs::path file = into / leaf;
    if (!d.options->save && !fs::is_regular_file(file, ec)) {
        warn(h, d, "ファイルが見つかりません。");
        return;
    }
    if (d.options->save && fs::is_directory(file, ec)) {
        warn(h, d, "フォルダーと同じ名前では保存できません。");
        return;
    }
    if (d.options->save && d.options->overwritePrompt && fs::exists(file, ec) &&
        messageBox(h, (kvsys::programPath(leaf) + " は既に存在します。\n上書きしますか？").c_str(),
                   d.options->title.c_str(), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    d.choice->result = kvsys::programPath(file.string());
    d.chosen = d.done = true;
}

LResult fileDialogProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    if (m == WM_NCCREATE) {
        fileDialogs().make(h);
        return defWindowProc(h, m, w, l);
    }
    FileDialog* d = fileDialogs().get(h);
    if (!d || !d->options) return defWindowProc(h, m, w, l);
    switch (m) {
    case WM_NCDESTROY: fileDialogs().drop(h); return defWindowProc(h, m, w, l);
    case WM_COMMAND: {
        const int id = loWord(w), code = hiWord(w);
        Hwnd list = getDlgItem(h, kFileList);
        if (id == IDOK && code == BN_CLICKED) accept(h, *d);
        else if (id == IDCANCEL && code == BN_CLICKED) d->done = true;
        else if (id == kFileFilter && code == CBN_SELCHANGE) {
            d->filter = std::max(0, static_cast<int>(sendMessage(getDlgItem(h, kFileFilter), CB_GETCURSEL, 0, 0)));
            fill(h, *d);
        } else if (id == kFileList && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            const int at = static_cast<int>(sendMessage(list, LB_GETCURSEL, 0, 0));
            const std::string entry = at >= 0 ? listText(list, at) : std::string();
            if (code == LBN_DBLCLK && enter(h, *d, entry)) return 0;
            if (!entry.empty() && entry.front() != '[') setWindowText(getDlgItem(h, kFileName), entry.c_str());
            if (code == LBN_DBLCLK && !entry.empty() && entry.front() != '[') accept(h, *d);
        }
        return 0;
    }
    case kMsgAnswer:
        if (w == IDOK) accept(h, *d);
        if ((d = fileDialogs().get(h))) d->done = true;
        return 0;
    case WM_CLOSE: d->done = true; return 0;
    case WM_KEYDOWN:
        if (w == VK_ESCAPE) d->done = true;
        else if (w == VK_RETURN) accept(h, *d);
        return 0;
    default: return defWindowProc(h, m, w, l);
    }
}

Hwnd fileItem(Hwnd parent, const char* cls, const char* text, uint32_t style, int x, int y, int w, int h, int id) {
    Hwnd c = createWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, static_cast<uintptr_t>(id), 0, nullptr);
    if (c) sendMessage(c, WM_SETFONT, reinterpret_cast<WParam>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    return c;
}

// The width the dialog needs to show its caption whole: the text in the
// caption's font, with room for the icon and the buttons, and for a window
// manager whose title font runs half as wide again and grows with the
// screen's resolution (the window system's own font does not).
int captionWidth(const std::string& title) {
    Surface scratch(1, 1);
    HDC dc = CreateSurfaceDC(&scratch);
    if (!dc) return 0;
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE text{};
    GetTextExtentPoint32A(dc, title.data(), static_cast<int>(title.size()), &text);
    DeleteDC(dc);
    const ScreenInfo screen = screenInfo();
    const double dpi = screen.widthMm > 0 ? screen.width / (screen.widthMm / 25.4) : 96.0;
    const double grow = std::clamp(dpi / 96.0, 1.0, 4.0);
    const int buttons = 3 * (getSystemMetrics(SM_CXSIZE) + 2);
    const int frame = 2 * getSystemMetrics(SM_CXDLGFRAME);
    return static_cast<int>(text.cx * 1.5 * grow) + getSystemMetrics(SM_CXSMICON) + buttons + frame + 24;
}

// Runs the window system's message loop until answered() or the input ends.
void runUntil(const std::function<bool()>& answered) {
    for (;;) {
        if (answered()) return;
        Msg msg;
        if (!peekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!waitMessage()) return;
            continue;
        }
        if (msg.message == WM_QUIT) {
            postQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        translateMessage(&msg);
        dispatchMessage(&msg);
    }
}

// The desktop's chooser, when it is installed and takes the request: 1
// chosen (choice filled), 0 cancelled, -1 not used (the own dialog shows).
int askDesktop(const FileDialogOptions& options, FileDialogChoice* choice) {
    const DesktopFileChooser& chooser = installedDesktopChooser();
    if (!chooser) return -1;
    struct Answer {
        bool given = false;
        DesktopChoice how = DesktopChoice::Failed;
        FileDialogChoice choice;
    };
    // The answer may come after this call gave up waiting (the input ended):
    // it lands in a record that outlives the call.
    auto answer = std::make_shared<Answer>();
    const bool started = chooser(options, [answer](DesktopChoice how, const FileDialogChoice& c) {
        if (answer->given) return;
        answer->given = true;
        answer->how = how;
        answer->choice = c;
    });
    if (!started) return -1;
    runUntil([&] { return answer->given; });
    if (!answer->given || answer->how == DesktopChoice::Cancelled) return 0;
    if (answer->how == DesktopChoice::Failed) return -1;
    *choice = answer->choice;
    return 1;
}

}  // namespace

void registerFileDialogClass() {
    WndClass c;
    c.className = kFileDialogClass;
    c.wndProc = fileDialogProc;
    c.background = COLOR_BTNFACE + 1;
    c.cursor = IDC_ARROW;
    registerClass(c);
    registerStandardClass({kFileDialogClass, fileDialogProc, 0, IDC_ARROW, [](Hwnd h) { fileDialogs().drop(h); },
                           [] {
                               fileDialogs().clear();
                               forgetFileDialogFolder();
                           }});
}

}  // namespace kvui::controls

namespace kvui {

namespace fs = std::filesystem;

bool fileDialog(const FileDialogOptions& options, FileDialogChoice* choice) {
    if (!choice) return false;
    startWindowSystem();
    Hwnd ownerRoot = options.owner && isWindow(options.owner) ? getAncestor(options.owner, GA_ROOT) : nullptr;
    const bool disabled = ownerRoot && isWindowEnabled(ownerRoot);
    if (disabled) enableWindow(ownerRoot, false);
    const std::string title = options.title.empty() ? (options.save ? "名前を付けて保存" : "開く") : options.title;
    FileDialogOptions asked = options;
    asked.title = title;
    asked.folder = kvsys::programPath(fileDialogStartFolder(options.folder));
    bool chosen = false;
    FileDialogChoice result;
    const int desktop = controls::askDesktop(asked, &result);
    Hwnd h = nullptr;
    if (desktop >= 0) {
        chosen = desktop == 1;
    } else {
        Rect area = screenInfo().workArea;
        const int width = std::clamp(controls::captionWidth(title), 440, std::max(440, area.width())), height = 360;
        h = createWindowEx(WS_EX_DLGMODALFRAME, kFileDialogClass, title.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU,
                           area.left + (area.width() - width) / 2, area.top + (area.height() - height) / 2, width,
                           height, ownerRoot, 0, 0, nullptr);
    }
    if (h) {
        controls::FileDialog* d = controls::fileDialogs().get(h);
        if (d) {
            d->options = &asked;
            d->choice = &result;
            d->folder = kvsys::nativePath(asked.folder);
        }
        // The items laid out for the width: the list and the fields take what
        // the caption adds, the buttons keep to the right edge.
        Rect client;
        getClientRect(h, &client);
        const int inner = client.width() - 18, buttons = client.width() - 90, fields = buttons - 114;
        using controls::fileItem;
        fileItem(h, kStaticClass, "", 0, 8, 8, inner, 16, kFileFolderLabel);
        fileItem(h, kListBoxClass, "",
                 LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | uint32_t{WS_VSCROLL} | uint32_t{WS_BORDER} |
                     (options.multiple ? LBS_EXTENDEDSEL : 0u),
                 8, 28, inner, 200, kFileList);
        fileItem(h, kStaticClass, "ファイル名(&N):", 0, 8, 240, 90, 16, kFileNameLabel);
        Hwnd name = fileItem(h, kEditClass, options.initialName.c_str(), uint32_t{WS_BORDER} | ES_AUTOHSCROLL, 100, 238,
                             fields, 22, kFileName);
        Hwnd filter = fileItem(h, kComboBoxClass, "", CBS_DROPDOWNLIST | uint32_t{WS_VSCROLL}, 100, 268, fields, 120,
                               kFileFilter);
        fileItem(h, kButtonClass, options.save ? "保存(&S)" : "開く(&O)", BS_DEFPUSHBUTTON, buttons, 238, 80, 24, IDOK);
        fileItem(h, kButtonClass, "キャンセル", BS_PUSHBUTTON, buttons, 268, 80, 24, IDCANCEL);
        for (const auto& f : options.filters) sendMessage(filter, CB_ADDSTRING, 0, reinterpret_cast<LParam>(f.first.c_str()));
        if (!options.filters.empty()) sendMessage(filter, CB_SETCURSEL, 0, 0);
        if (d) controls::fill(h, *d);
        showWindow(h, SW_SHOW);
        setFocus(name);
        controls::runModalDialog(h, controls::kMsgAnswer, [&] {
            const auto* open = controls::fileDialogs().get(h);
            return !open || open->done;
        });
        d = controls::fileDialogs().get(h);
        chosen = d && d->chosen;
        if (d) result.filterIndex = d->filter + 1;
    }
    if (disabled) enableWindow(ownerRoot, true);
    if (h && isWindow(h)) destroyWindow(h);
    if (chosen) {
        // A list of several files starts with their folder.
        const size_t nul = result.result.find('\0');
        rememberFileDialogFolder(nul == std::string::npos ? result.result : result.result.substr(0, nul) + "/");
        *choice = result;
    }
    return chosen;
}

}  // namespace kvui

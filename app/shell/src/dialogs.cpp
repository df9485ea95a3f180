// File dialogs by kind code.
//
// Invariants
//  - The program's frames are disabled only while a dialog is open, and the
//    current folder is the same after the dialog as before it, on every path.
//  - Nothing is copied into the caller's buffer unless the whole result fits.
#include "shell/dialogs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "kvui/controls.h"
#include "window/frames.h"
#include "window/modal.h"

namespace {

// Each row is code, title, filters as description and pattern, then the default extension without
// its dot. Codes 8, 22, 29 and 30 have no row here, so openDialogKind answers null for them.
const std::vector<FileDialogKind>& openKinds()
{
    // Built on the first call and kept until exit, so the row pointers that findKind hands out
    // stay valid.
    static const std::vector<FileDialogKind> kinds = {
        {0, "ファイルを開く", {{"All Files(*.*)", "*.*"}}, "*"},
        {1, "データベースを開く",
         {{"DataBase Files(*.KLV3;*.KLV)", "*.klv3;*.klv"}, {"KLV3 Files(*.KLV3)", "*.klv3"}, {"KLV Files(*.KLV)", "*.klv"}},
         "klv"},
        {2, "イメージファイルを開く", {{"Bitmap Files(*.BMP)", "*.bmp"}}, "bmp"},
        {3, "ＤＸＦファイルを開く", {{"DXF Files(*.DXF)", "*.dxf"}}, "dxf"},
        {4, "イメージファイルを開く", {{"Image Files(*.BMP;*.JPG;*.TIF)", "*.bmp;*.jpg;*.tif"}}, "bmp"},
        {5, "ソースファイルを開く", {{"SRC Files(*.SRC)", "*.src"}}, "src"},
        {6, "テキストファイルを開く", {{"TXT Files(*.TXT)", "*.txt"}}, "txt"},
        {7, "音声ファイルを開く",
         {{"WAV Files(*.WAV)", "*.wav"}, {"MP3 Files(*.MP3)", "*.mp3"}, {"MIDI Files(*.MID)", "*.mid"}, {"All Files(*.*)", "*.*"}},
         "wav"},
        {9, "CSVファイルを開く", {{"CSV Files(*.CSV)", "*.csv"}}, "csv"},
        {10, "環境ファイルを開く", {{"ENV Files(*.ENV)", "*.env"}}, "env"},
        {11, "実行ファイルを開く", {{"EXE Files(*.EXE)", "*.exe"}}, "exe"},
        {12, "QVF(Quorvane format)ファイルを開く", {{"QVB(Binary) Files(*.QVB)", "*.qvb"}, {"QVT(Text) Files(*.QVT)", "*.qvt"}},
         "qvb"},
        {13, "AVBファイルを開く", {{"AVB Files(*.AVB)", "*.avb"}}, "avb"},
        {14, "データベースを開く",
         {{"Data Base Files(*.KLV3;*.KLV)", "*.klv3;*.klv"}, {"KLV3 Files(*.KLV3)", "*.klv3"}, {"KLV Files(*.KLV)", "*.klv"},
          {"DXF Files(*.DXF)", "*.dxf"}},
         "klv"},
        {15, "HTMLファイルを開く", {{"HTML Files(*.HTM;*.HTML)", "*.htm;*.html"}}, "htm"},
        {16, "ＪＷＣファイルを開く", {{"JWC Files(*.JWC)", "*.jwc"}}, "jwc"},
        {17, "MDBファイルを開く", {{"ACCESS Data Files(*.MDB)", "*.mdb"}}, "mdb"},
        {18, "ファイルを開く",
         {{"AVB Files(*.AVB)", "*.avb"}, {"QVB(Binary) Files(*.QVB)", "*.qvb"}, {"QVT(Text) Files(*.QVT)", "*.qvt"},
          {"WAV Files(*.WAV)", "*.wav"}, {"All Files(*.*)", "*.*"}},
         "avb"},
        {19, "ＤＸＦファイルを開く", {{"POV Files(*.POV)", "*.pov"}}, "pov"},
        {20, "イメージファイルを開く", {{"Image Files(*.BMP;*.JPG;*.TIF;*.PNG)", "*.bmp;*.jpg;*.tif;*.png"}}, "bmp"},
        {21, "ＪＷＷファイルを開く", {{"JWW Files(*.JWW)", "*.jww"}}, "jww"},
        {23, "ロボットファイルを開く", {{"R Files(*.R)", "*.R"}, {"P Files(*.P)", "*.P"}}, "R"},
        {24, "GFNファイルを開く", {{"GFN Files(*.gfn)", "*.gfn"}}, "gfn"},
        {25, "MPXファイルを開く", {{"MPX Files(*.mpx)", "*.mpx"}}, "mpx"},
        {26, "SFCファイルを開く", {{"SXF Files(*.SFC)", "*.sfc"}}, "sfc"},
        {27, "ＤＸＦファイルを開く",
         {{"DXF Files(*.DXF)", "*.dxf"}, {"Image Files(*.BMP;*.JPG;*.TIF;*.PNG)", "*.bmp;*.jpg;*.tif;*.png"}}, "dxf"},
        {28, "部品ファイルを開く", {{"部品ファイル(*.KLV)", "*.klv"}}, "klv"},
        {31, "ＧＤＳファイルを開く", {{"GDS2ファイル(*.GDS)", "*.gds"}}, "gds"},
        {32, "ＳＴＬファイルを開く", {{"STLファイル(*.STL)", "*.stl"}}, "stl"},
        {33, "ＰＬＹファイルを開く", {{"PLYファイル(*.ply)", "*.ply"}}, "ply"},
        {34, "iniファイルを開く", {{"INIファイル(*.ini)", "*.ini"}}, "ini"},
    };
    return kinds;
}

// The codes are numbered apart from the opening ones: 17 is MDB when opening but AVI when saving,
// and 25 is MPX when opening but DXF when saving. Both filters of kind 25 have the pattern *.dxf,
// so only the filter index tells the 2000 format from R12.
const std::vector<FileDialogKind>& saveKinds()
{
    static const std::vector<FileDialogKind> kinds = {
        // "klv3": the drawing save takes only that extension, so a typed name gets it.
        {1, "データベース 名前を付けて保存", {{"Data Base Files(*.KLV3)", "*.klv3"}}, "klv3"},
        {2, "イメージファイル 名前を付けて保存", {{"Bitmap Files(*.BMP)", "*.bmp"}}, "bmp"},
        {3, "ＤＸＦファイル 名前を付けて保存", {{"DXF Files(*.DXF)", "*.dxf"}}, "dxf"},
        {4, "イメージファイル 名前を付けて保存",
         {{"JPEG Files(*.JPG)", "*.jpg"}, {"Bitmap Files(*.BMP)", "*.bmp"}, {"TIFF Files(*.TIF)", "*.tif"}}, "jpg"},
        {6, "テキストファイル 名前を付けて保存", {{"TXT Files(*.TXT)", "*.txt"}}, "txt"},
        {8, "材質ファイル 名前を付けて保存", {{"ZAI Files(*.ZAI)", "*.zai"}}, "zai"},
        {9, "CSVファイル 名前を付けて保存", {{"CSV Files(*.CSV)", "*.csv"}}, "csv"},
        {10, "環境ファイル 名前を付けて保存", {{"ENV Files(*.ENV)", "*.env"}}, "env"},
        {12, "QVF(Quorvane Format)ファイル 名前を付けて保存", {{"QVB(Binary) Files(*.QVB)", "*.qvb"}}, "qvb"},
        {13, "AVBファイル 名前を付けて保存", {{"AVB Files(*.AVB)", "*.avb"}}, "avb"},
        {17, "AVIファイル 名前を付けて保存", {{"AVI Files(*.AVI)", "*.avi"}}, "avi"},
        {19, "POV-RAYファイル 名前を付けて保存", {{"POV Files(*.POV)", "*.pov"}}, "pov"},
        {20, "イメージファイル 名前を付けて保存",
         {{"JPEG Files(*.JPG)", "*.jpg"}, {"Bitmap Files(*.BMP)", "*.bmp"}, {"TIFF Files(*.TIF)", "*.tif"},
          {"PNG Files(*.PNG)", "*.png"}},
         "jpg"},
        {21, "ＪＷＷファイル 名前を付けて保存", {{"JWW Files(*.JWW)", "*.jww"}}, "jww"},
        {22, "XLSファイル 名前を付けて保存", {{"XLS Files(*.XLS;*.XLSX)", "*.xls;*.xlsx"}}, "xls"},
        {23, "ロボットファイル 名前を付けて保存", {{"R Files(*.R)", "*.R"}, {"P Files(*.P)", "*.P"}}, "R"},
        {25, "ＤＸＦファイル 名前を付けて保存", {{"2000 DXF Files(*.DXF)", "*.dxf"}, {"R12 DXF Files(*.DXF)", "*.dxf"}}, "dxf"},
        {26, "SFCファイル 名前を付けて保存", {{"SXF Files(*.SFC)", "*.sfc"}}, "sfc"},
        {28, "部品ファイル 名前を付けて保存", {{"部品ファイル(*.KLV)", "*.klv"}}, "klv"},
        {29, "PDFファイル 名前を付けて保存", {{"PDF Files(*.PDF)", "*.pdf"}}, "pdf"},
        {30, "データベース 名前を付けて保存", {{"KLV Files(*.KLV)", "*.klv"}}, "klv"},
        {31, "ＧＤＳファイル 名前を付けて保存", {{"GDS2ファイル(*.GDS)", "*.gds"}}, "gds"},
    };
    return kinds;
}

// Returns the first row with this code as a pointer into the table, which the caller must not
// free, or null when no row has it.
const FileDialogKind* findKind(const std::vector<FileDialogKind>& kinds, int32_t kind)
{
    for (const FileDialogKind& k : kinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// The one place that holds the replacement dialog. It is handed out by reference because run reads
// it and setFileDialogBackend writes it; while it is empty, run uses ownDialog.
FileDialogBackend& backend()
{
    static FileDialogBackend b;
    return b;
}

// Frames disabled and the current folder kept for the life of a dialog.
class DialogScope {
public:
    DialogScope()
    {
        std::error_code ec;
        // With an error code the call does not throw for a folder that cannot be read; it gives an
        // empty path, which the destructor takes as nothing to restore.
        folder_ = std::filesystem::current_path(ec);
        myEnableFrames(0);
    }
    ~DialogScope()
    {
        myEnableFrames(1);
        std::error_code ec;
        // The error code keeps a folder that has since disappeared from throwing out of a
        // destructor.
        if (!folder_.empty()) std::filesystem::current_path(folder_, ec);
    }
    // A copy would enable the frames and set the folder a second time, possibly while the dialog
    // is still open.
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;

private:
    std::filesystem::path folder_;
};

// The request of a dialog: the kind's row (kind less its 1000), the given
// title over the kind's, the initial name and folder.
FileDialogRequest requestFor(bool save, int32_t kind, const char* title, const char* initialName, const char* folder)
{
    FileDialogRequest r;
    r.save = save;
    r.overwritePrompt = save;
    // The limits differ because opening has a kind 0 and saving has none: opening with 1000 means
    // kind 0 with multiple choice, while saving with 1000 stays 1000 and finds no row. Opening
    // with 1007 becomes kind 7 with multiple choice; saving with 1004 becomes kind 4 without the
    // overwrite question.
    if (save ? kind > 1000 : kind >= 1000) {
        if (save)
            r.overwritePrompt = false;
        else
            r.multiple = true;
        kind -= 1000;
    }
    r.kind = kind;
    const FileDialogKind* row = save ? saveDialogKind(kind) : openDialogKind(kind);
    // An unknown kind is no error: the request keeps its default title, filters and extension, and
    // the dialog still runs.
    if (row) {
        r.title = row->title;
        r.filters = row->filters;
        r.defaultExtension = row->defaultExtension;
    }
    // Only null falls back to the row's title; an empty string replaces it.
    if (title) r.title = title;
    // At most 260 bytes are read, so a fixed buffer of that size needs no NUL. The title and the
    // folder have no such limit and must end in one.
    if (initialName) r.initialName.assign(initialName, strnlen(initialName, 260));
    if (folder) r.folder = folder;
    return r;
}

// The program's own dialog of the window system.
FileDialogAnswer ownDialog(const FileDialogRequest& r)
{
    kvui::FileDialogOptions options;
    options.save = r.save;
    options.multiple = r.multiple;
    options.overwritePrompt = r.overwritePrompt;
    options.title = r.title;
    // The filters keep the row's order, which a caller relies on when it matches a filter index to
    // a row.
    for (const FileDialogFilter& f : r.filters) options.filters.emplace_back(f.description, f.pattern);
    options.defaultExtension = r.defaultExtension;
    options.folder = r.folder;
    options.initialName = r.initialName;
    options.owner = myMainFrame();
    kvui::FileDialogChoice choice;
    // On a false return nothing from choice is passed on, so a cancelled dialog leaves no
    // half-filled result.
    if (!kvui::fileDialog(options, &choice)) return {};
    return {true, choice.result, choice.filterIndex};
}

FileDialogAnswer run(const FileDialogRequest& request)
{
    // Made before the backend is looked at, so a replacement dialog runs under the same conditions
    // as the program's own. The answer is complete before the scope ends and the frames come back.
    DialogScope scope;
    return backend() ? backend()(request) : ownDialog(request);
}

// The answer into the caller's buffer: 0, 1 or 2 as the dialogs report.
int32_t deliver(const FileDialogAnswer& answer, size_t length, char* buffer, int32_t capacity, int32_t* outLength)
{
    // Here outLength is left as it was; the callers have already set it to 0.
    if (!answer.chosen) return 1;
    *outLength = static_cast<int32_t>(length);
    // The length is stored before this test, so a caller given 2 knows how much room is needed: 20
    // bytes into a capacity of 16 gives 2 with outLength 20 and an untouched buffer. The
    // comparison is made in 64 bits, so a negative capacity gives 2 as well.
    if (static_cast<int64_t>(length) > capacity) return 2;
    // No NUL is added; the caller has to go by the length.
    if (length > 0) std::memcpy(buffer, answer.result.data(), length);
    return 0;
}

}  // namespace

// Takes the plain code, with the 1000 already removed as requestFor does; 1007 would find nothing.
const FileDialogKind* openDialogKind(int32_t kind) { return findKind(openKinds(), kind); }
const FileDialogKind* saveDialogKind(int32_t kind) { return findKind(saveKinds(), kind); }

// Hands back the backend that was set before, so a caller can put it in for a while and restore it
// afterwards. An empty one brings back the program's own dialog.
FileDialogBackend setFileDialogBackend(FileDialogBackend b)
{
    FileDialogBackend previous = std::move(backend());
    backend() = std::move(b);
    return previous;
}

extern "C" {

int32_t openFileDialog(int32_t kind, const char* title, const char* initialName, int32_t, const char* folder,
                       char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    // Kept in a variable because its multiple flag also decides how the answer's length is
    // measured.
    const FileDialogRequest r = requestFor(false, kind, title, initialName, folder);
    const FileDialogAnswer a = run(r);
    size_t n = a.result.size();
    if (r.multiple) {
        // The platform's list ends in a double NUL; its length is where that
        // falls within the first 260 bytes, 0 when it falls beyond them.
        const std::string list = a.result + std::string(2, '\0');
        // The two NULs added above make sure the search succeeds. For "dir", NUL, "a.bmp" it finds
        // 9, the whole list without its end; for an empty answer it finds 0.
        const size_t at = list.find(std::string(2, '\0'));
        // Both NULs must lie within the 260 bytes, so 258 is the longest list reported. From 259
        // on the length is 0, and a chosen answer still returns 0.
        n = at + 1 < 260 ? at : 0;
    }
    return deliver(a, n, buffer, capacity, length);
}

int32_t openFileDialogDefault(int32_t kind, int32_t reserved, const char* folder, char* buffer, int32_t capacity,
                              int32_t* length)
{
    // With null for title and name, the kind's own title is shown and no name is suggested.
    return openFileDialog(kind, nullptr, nullptr, reserved, folder, buffer, capacity, length);
}

int32_t saveFileDialog(int32_t kind, const char* title, int32_t, const char* folder, const char* initialName,
                       char* buffer, int32_t capacity, int32_t* length, int32_t* filterIndex)
{
    *length = 0;
    // The folder comes before the initial name here, the reverse of openFileDialog; both are plain
    // strings, so a mix-up would compile.
    const FileDialogAnswer a = run(requestFor(true, kind, title, initialName, folder));
    // Written even when the name then turns out not to fit, and left alone when the dialog is
    // cancelled.
    if (a.chosen && filterIndex) *filterIndex = a.filterIndex;
    // A saved name is one path, so it is cut at the first NUL inside the result.
    return deliver(a, strnlen(a.result.c_str(), a.result.size()), buffer, capacity, length);
}

int32_t saveFileDialogDefault(int32_t kind, int32_t reserved, const char* folder, const char* initialName, char* buffer,
                              int32_t capacity, int32_t* length)
{
    // The null title makes requestFor take the kind's own.
    return saveFileDialogTitled(kind, nullptr, reserved, folder, initialName, buffer, capacity, length);
}

int32_t saveFileDialogTitled(int32_t kind, const char* title, int32_t reserved, const char* folder,
                             const char* initialName, char* buffer, int32_t capacity, int32_t* length)
{
    // This form does not report the filter. A caller that must tell the two DXF formats of kind 25
    // apart needs saveFileDialog itself.
    int32_t ignored = 0;
    return saveFileDialog(kind, title, reserved, folder, initialName, buffer, capacity, length, &ignored);
}

}  // extern "C"

// The standard controls of the window system: "edit", "static", "button",
// "listbox", "combobox", "ComboBoxEx32", "msctls_progress32",
// "msctls_trackbar32", "msctls_updown32", "SysMonthCal32",
// "SysDateTimePick32", and the font chooser. Messages, styles and
// notification codes keep their customary numbers, so a program written
// against the usual controls (and procedures that subclass them) finds the
// messages it expects in the order it expects them.
//
// Notifications go to the control's parent: WM_COMMAND with
// wParam = id | code << 16 and lParam = the control, or WM_NOTIFY with an
// NmHdr-headed record. The controls draw themselves; their look is their own.
//
// Texts: every control but the edit keeps Shift-JIS texts. An edit keeps
// UTF-16 and answers both forms: WM_GETTEXT / WM_SETTEXT in Shift-JIS and
// WM_KV_GETTEXTW / WM_KV_SETTEXTW in UTF-16 (the core's windowTextW and
// setWindowTextW use them when a window answers). An edit made through
// createWindowExW is a Unicode edit: it takes every character and counts its
// limit in UTF-16 units; any other edit keeps what Shift-JIS can hold (a
// character it cannot becomes '?') and counts its limit in Shift-JIS bytes.
// Character positions (EM_GETSEL, EM_SETSEL, EM_LINEINDEX ...) count UTF-16
// units in every edit.
#pragma once
#include <utility>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kvui/gdi.h"
#include "kvui/tooltip.h"
#include "kvui/window.h"

namespace kvui {

// ---- texts in UTF-16 ---------------------------------------------------------
// WM_KV_GETTEXTW: wParam capacity in units, lParam char16_t buffer; returns
// the units copied (terminated) plus 1, so 0 means "not answered".
// WM_KV_GETTEXTLENGTHW: the length in units plus 1. WM_KV_SETTEXTW: lParam a
// terminated char16_t text; returns 2 when set, 1 refused, 0 not answered.
enum : uint32_t { WM_KV_GETTEXTW = 0x0390, WM_KV_GETTEXTLENGTHW = 0x0391, WM_KV_SETTEXTW = 0x0392 };

// Creates a window as createWindowEx does, as a Unicode window where the
// class knows the difference (the edit).
Hwnd createWindowExW(uint32_t exStyle, std::string_view className, const char16_t* name, uint32_t style, int x,
                     int y, int width, int height, Hwnd parent, uintptr_t menuOrId, uintptr_t instance,
                     void* createParams);
bool isWindowUnicode(Hwnd hwnd);
// The child with this id; null when none.
Hwnd getDlgItem(Hwnd dialog, int id);

// ---- edit ----------------------------------------------------------------------
inline constexpr const char* kEditClass = "edit";
inline constexpr uint32_t ES_LEFT = 0x0000, ES_CENTER = 0x0001, ES_RIGHT = 0x0002, ES_MULTILINE = 0x0004,
    ES_UPPERCASE = 0x0008, ES_LOWERCASE = 0x0010, ES_PASSWORD = 0x0020, ES_AUTOVSCROLL = 0x0040,
    ES_AUTOHSCROLL = 0x0080, ES_NOHIDESEL = 0x0100, ES_READONLY = 0x0800, ES_WANTRETURN = 0x1000,
    ES_NUMBER = 0x2000;
enum : uint32_t {
    EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_GETRECT = 0x00B2, EM_SCROLLCARET = 0x00B7,
    EM_GETMODIFY = 0x00B8, EM_SETMODIFY = 0x00B9, EM_GETLINECOUNT = 0x00BA, EM_LINEINDEX = 0x00BB,
    EM_LINELENGTH = 0x00C1, EM_REPLACESEL = 0x00C2, EM_GETLINE = 0x00C4, EM_SETLIMITTEXT = 0x00C5,
    EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7, EM_LINEFROMCHAR = 0x00C9, EM_GETFIRSTVISIBLELINE = 0x00CE,
    EM_SETREADONLY = 0x00CF, EM_GETLIMITTEXT = 0x00D5,
};
enum : uint32_t { WM_UNDO = 0x0304 };
enum : int { EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400, EN_MAXTEXT = 0x0501 };
// The edit's limit when none is set: in units (Unicode) or bytes.
inline constexpr int kEditDefaultLimit = 30000;

// ---- static ----------------------------------------------------------------------
inline constexpr const char* kStaticClass = "static";
inline constexpr uint32_t SS_LEFT = 0x0000, SS_CENTER = 0x0001, SS_RIGHT = 0x0002, SS_NOTIFY = 0x0100;

// ---- button ----------------------------------------------------------------------
inline constexpr const char* kButtonClass = "button";
inline constexpr uint32_t BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2,
    BS_AUTOCHECKBOX = 0x3, BS_RADIOBUTTON = 0x4, BS_3STATE = 0x5, BS_AUTO3STATE = 0x6, BS_GROUPBOX = 0x7,
    BS_AUTORADIOBUTTON = 0x9, BS_TYPEMASK = 0xF, BS_BITMAP = 0x0080, BS_LEFT = 0x0100, BS_RIGHT = 0x0200,
    BS_CENTER = 0x0300, BS_TOP = 0x0400, BS_BOTTOM = 0x0800, BS_VCENTER = 0x0C00, BS_MULTILINE = 0x2000,
    BS_NOTIFY = 0x4000;
enum : uint32_t {
    BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2, BM_SETSTATE = 0x00F3, BM_SETSTYLE = 0x00F4,
    BM_CLICK = 0x00F5, BM_GETIMAGE = 0x00F6, BM_SETIMAGE = 0x00F7,
};
enum : int { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2, BST_PUSHED = 4, BST_FOCUS = 8 };
enum : int { IMAGE_BITMAP = 0 };
enum : int { BN_CLICKED = 0, BN_DOUBLECLICKED = 5, BN_SETFOCUS = 6, BN_KILLFOCUS = 7 };

// ---- list box ---------------------------------------------------------------------
inline constexpr const char* kListBoxClass = "listbox";
inline constexpr uint32_t LBS_NOTIFY = 0x0001, LBS_SORT = 0x0002, LBS_MULTIPLESEL = 0x0008,
    LBS_NOINTEGRALHEIGHT = 0x0100, LBS_EXTENDEDSEL = 0x0800;
enum : uint32_t {
    LB_ADDSTRING = 0x0180, LB_INSERTSTRING = 0x0181, LB_DELETESTRING = 0x0182, LB_RESETCONTENT = 0x0184,
    LB_SETSEL = 0x0185, LB_SETCURSEL = 0x0186, LB_GETSEL = 0x0187, LB_GETCURSEL = 0x0188, LB_GETTEXT = 0x0189,
    LB_GETTEXTLEN = 0x018A, LB_GETCOUNT = 0x018B, LB_SELECTSTRING = 0x018C, LB_GETTOPINDEX = 0x018E,
    LB_FINDSTRING = 0x018F, LB_GETSELCOUNT = 0x0190, LB_GETSELITEMS = 0x0191, LB_SETTOPINDEX = 0x0197,
    LB_GETITEMRECT = 0x0198, LB_GETITEMDATA = 0x0199, LB_SETITEMDATA = 0x019A, LB_SELITEMRANGE = 0x019B,
    LB_SETANCHORINDEX = 0x019C, LB_GETANCHORINDEX = 0x019D, LB_SETCARETINDEX = 0x019E,
    LB_GETCARETINDEX = 0x019F, LB_SETITEMHEIGHT = 0x01A0, LB_GETITEMHEIGHT = 0x01A1,
    LB_FINDSTRINGEXACT = 0x01A2,
};
enum : int { LB_ERR = -1, LB_ERRSPACE = -2 };
enum : int { LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5 };

// ---- combo box -------------------------------------------------------------------
inline constexpr const char* kComboBoxClass = "combobox";
inline constexpr const char* kComboListClass = "ComboLBox";  // the list of a combo box
inline constexpr uint32_t CBS_SIMPLE = 0x0001, CBS_DROPDOWN = 0x0002, CBS_DROPDOWNLIST = 0x0003,
    CBS_AUTOHSCROLL = 0x0040, CBS_SORT = 0x0100, CBS_HASSTRINGS = 0x0200;
enum : uint32_t {
    CB_GETEDITSEL = 0x0140, CB_LIMITTEXT = 0x0141, CB_SETEDITSEL = 0x0142, CB_ADDSTRING = 0x0143,
    CB_DELETESTRING = 0x0144, CB_GETCOUNT = 0x0146, CB_GETCURSEL = 0x0147, CB_GETLBTEXT = 0x0148,
    CB_GETLBTEXTLEN = 0x0149, CB_INSERTSTRING = 0x014A, CB_RESETCONTENT = 0x014B, CB_FINDSTRING = 0x014C,
    CB_SELECTSTRING = 0x014D, CB_SETCURSEL = 0x014E, CB_SHOWDROPDOWN = 0x014F, CB_GETITEMDATA = 0x0150,
    CB_SETITEMDATA = 0x0151, CB_GETDROPPEDCONTROLRECT = 0x0152, CB_SETITEMHEIGHT = 0x0153,
    CB_GETITEMHEIGHT = 0x0154, CB_GETDROPPEDSTATE = 0x0157, CB_FINDSTRINGEXACT = 0x0158,
};
enum : int { CB_ERR = -1, CB_ERRSPACE = -2 };
enum : int {
    CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4, CBN_EDITCHANGE = 5,
    CBN_EDITUPDATE = 6, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8, CBN_SELENDOK = 9, CBN_SELENDCANCEL = 10,
};
// The id of the edit inside an editable combo box.
inline constexpr int kComboEditId = 1001;

// ---- extended combo box -----------------------------------------------------------
inline constexpr const char* kComboBoxExClass = "ComboBoxEx32";
enum : uint32_t {
    CBEM_INSERTITEMA = 0x0401, CBEM_SETIMAGELIST = 0x0402, CBEM_GETIMAGELIST = 0x0403, CBEM_GETITEMA = 0x0404,
    CBEM_SETITEMA = 0x0405, CBEM_GETCOMBOCONTROL = 0x0406, CBEM_GETEDITCONTROL = 0x0407,
    CBEM_DELETEITEM = CB_DELETESTRING,
};
inline constexpr uint32_t CBEIF_TEXT = 0x01, CBEIF_IMAGE = 0x02, CBEIF_SELECTEDIMAGE = 0x04,
    CBEIF_OVERLAY = 0x08, CBEIF_INDENT = 0x10, CBEIF_LPARAM = 0x20;
struct ComboBoxExItemA {
    uint32_t mask = 0;
    intptr_t item = 0;        // index; -1 appends
    char* text = nullptr;     // Shift-JIS; in CBEM_GETITEMA a buffer of textMax bytes
    int textMax = 0;
    int image = 0;
    int selectedImage = 0;
    int overlay = 0;
    int indent = 0;
    LParam lParam = 0;
};
// WM_NOTIFY codes of the extended combo box.
inline constexpr int CBEN_ENDEDITA = -805, CBEN_ENDEDITW = -806;
enum : int32_t { CBENF_KILLFOCUS = 1, CBENF_RETURN = 2, CBENF_ESCAPE = 3, CBENF_DROPDOWN = 4 };
struct NmCbeEndEditA {
    NmHdr hdr;
    int32_t changed = 0;
    int32_t newSelection = 0;
    char text[260] = {};
    int32_t why = 0;
};
// Image lists live above the window system; their owner tells the
// extended combo box how to find an image: the bitmap of image index of the
// list handle given with CBEM_SETIMAGELIST (null when none).
using ImageListResolver = HBITMAP (*)(uintptr_t list, int index);
void setImageListResolver(ImageListResolver resolver);

// ---- progress bar, trackbar, up-down --------------------------------------------
inline constexpr const char* kProgressClass = "msctls_progress32";
inline constexpr uint32_t PBS_SMOOTH = 0x01, PBS_VERTICAL = 0x04;
enum : uint32_t {
    PBM_SETRANGE = 0x0401, PBM_SETPOS = 0x0402, PBM_DELTAPOS = 0x0403, PBM_SETSTEP = 0x0404, PBM_STEPIT = 0x0405,
    PBM_SETRANGE32 = 0x0406, PBM_GETRANGE = 0x0407, PBM_GETPOS = 0x0408,
};

inline constexpr const char* kTrackbarClass = "msctls_trackbar32";
inline constexpr uint32_t TBS_AUTOTICKS = 0x0001, TBS_VERT = 0x0002;
enum : uint32_t {
    TBM_GETPOS = 0x0400, TBM_GETRANGEMIN = 0x0401, TBM_GETRANGEMAX = 0x0402, TBM_SETPOS = 0x0405,
    TBM_SETRANGE = 0x0406, TBM_SETRANGEMIN = 0x0407, TBM_SETRANGEMAX = 0x0408, TBM_SETTICFREQ = 0x0414,
    TBM_SETPAGESIZE = 0x0415, TBM_GETPAGESIZE = 0x0416, TBM_SETLINESIZE = 0x0417, TBM_GETLINESIZE = 0x0418,
};
enum : uint32_t {
    TB_LINEUP = 0, TB_LINEDOWN = 1, TB_PAGEUP = 2, TB_PAGEDOWN = 3, TB_THUMBPOSITION = 4, TB_THUMBTRACK = 5,
    TB_TOP = 6, TB_BOTTOM = 7, TB_ENDTRACK = 8,
};

inline constexpr const char* kUpDownClass = "msctls_updown32";
inline constexpr uint32_t UDS_WRAP = 0x01, UDS_SETBUDDYINT = 0x02, UDS_ALIGNRIGHT = 0x04,
    UDS_ALIGNLEFT = 0x08, UDS_AUTOBUDDY = 0x10, UDS_ARROWKEYS = 0x20, UDS_HORZ = 0x40,
    UDS_NOTHOUSANDS = 0x80;
enum : uint32_t {
    UDM_SETRANGE = 0x0465, UDM_GETRANGE = 0x0466, UDM_SETPOS = 0x0467, UDM_GETPOS = 0x0468, UDM_SETBUDDY = 0x0469,
    UDM_GETBUDDY = 0x046A, UDM_SETRANGE32 = 0x046F, UDM_GETRANGE32 = 0x0470, UDM_SETPOS32 = 0x0471,
    UDM_GETPOS32 = 0x0472,
};
inline constexpr int UDN_DELTAPOS = -722;
struct NmUpDown {
    NmHdr hdr;
    int pos = 0;
    int delta = 0;
};

// ---- month calendar and date/time picker ----------------------------------------
struct SYSTEMTIME {
    uint16_t wYear = 0, wMonth = 0, wDayOfWeek = 0, wDay = 0, wHour = 0, wMinute = 0, wSecond = 0,
             wMilliseconds = 0;
};
// The date of today and the time now, local, from the window system's clock source.
SYSTEMTIME localTimeNow();

inline constexpr const char* kMonthCalClass = "SysMonthCal32";
enum : uint32_t { MCM_GETCURSEL = 0x1001, MCM_SETCURSEL = 0x1002, MCM_SETTODAY = 0x100C, MCM_GETTODAY = 0x100D };
inline constexpr int MCN_SELCHANGE = -749, MCN_SELECT = -746;
struct NmSelChange {
    NmHdr hdr;
    SYSTEMTIME selStart;
    SYSTEMTIME selEnd;
};

inline constexpr const char* kDateTimeClass = "SysDateTimePick32";
inline constexpr uint32_t DTS_UPDOWN = 0x0001, DTS_SHOWNONE = 0x0002, DTS_SHORTDATEFORMAT = 0x0000,
    DTS_LONGDATEFORMAT = 0x0004, DTS_TIMEFORMAT = 0x0009;
enum : uint32_t { DTM_GETSYSTEMTIME = 0x1001, DTM_SETSYSTEMTIME = 0x1002, DTM_SETFORMATA = 0x1005 };
// DTM_GETSYSTEMTIME's answers and DTM_SETSYSTEMTIME's wParam. A picker may
// hold no date (GDT_NONE) whatever its style.
enum : int { GDT_ERROR = -1, GDT_VALID = 0, GDT_NONE = 1 };
inline constexpr int DTN_DATETIMECHANGE = -759;
struct NmDateTimeChange {
    NmHdr hdr;
    uint32_t flags = 0;  // GDT_VALID or GDT_NONE
    SYSTEMTIME st;
};

// ---- font chooser ------------------------------------------------------------------
struct LOGFONTA;
using FontHookProc = uintptr_t (*)(Hwnd dialog, uint32_t message, WParam wParam, LParam lParam);
struct CHOOSEFONTA {
    uint32_t lStructSize = sizeof(CHOOSEFONTA);
    Hwnd hwndOwner = nullptr;
    HDC hDC = nullptr;
    LOGFONTA* lpLogFont = nullptr;
    int iPointSize = 0;     // tenths of a point
    uint32_t Flags = 0;
    uint32_t rgbColors = 0;
    LParam lCustData = 0;
    FontHookProc lpfnHook = nullptr;
    int nSizeMin = 0, nSizeMax = 0;
};
inline constexpr uint32_t CF_SCREENFONTS = 0x00000001, CF_ENABLEHOOK = 0x00000008,
    CF_INITTOLOGFONTSTRUCT = 0x00000040, CF_EFFECTS = 0x00000100, CF_TTONLY = 0x00040000,
    CF_NOSTYLESEL = 0x00100000, CF_NOSIZESEL = 0x00200000;
// The items of the font chooser, by their customary ids.
enum : int {
    kFontFaceLabel = 1088, kFontStyleLabel = 1089, kFontSizeLabel = 1090, kFontColourLabel = 1091,
    kFontSampleText = 1092, kFontSampleLabel = 1093, kFontScriptLabel = 1094, kFontFaceList = 1136,
    kFontStyleList = 1137, kFontSizeList = 1138, kFontColourList = 1139, kFontScriptList = 1140,
    kFontEffectsGroup = 1072, kFontSampleGroup = 1073, kFontStrikeOut = 1040, kFontUnderline = 1041,
    kFontApply = 1026, kFontHelp = 1038,
};
inline constexpr const char* kFontDialogClass = "KvFontDialog";
// Runs the font chooser as a modal dialog owned by hwndOwner (disabled while
// it is up). The hook, when enabled, sees WM_INITDIALOG (lParam = the
// record) and every later message of the dialog first. True when the user
// chose a font (the record is then filled), false when cancelled. A scripted
// modal answer (IDOK, IDCANCEL) answers it at once; a headless run without
// input cancels it.
bool chooseFontA(CHOOSEFONTA* choose);
// ---- file chooser ------------------------------------------------------------------
// A modal file dialog of the program's own: the folder, a list of its
// subfolders and of the files the chosen filter matches, a name field and the
// filter list. Texts and paths are Shift-JIS program paths.
struct FileDialogOptions {
    bool save = false;
    bool multiple = false;         // open: several files may be chosen
    bool overwritePrompt = false;  // save: ask before replacing a file
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;  // description, patterns ("*.a;*.b")
    std::string defaultExtension;  // added to a typed name without one ("*": none)
    std::string folder;            // empty: the current folder
    std::string initialName;
    Hwnd owner = nullptr;
};
struct FileDialogChoice {
    std::string result;  // full path; with several files the folder, NUL, the names separated by NUL
    int filterIndex = 1;
};
enum : int { kFileFolderLabel = 1120, kFileList = 1121, kFileNameLabel = 1122, kFileName = 1123, kFileFilter = 1124 };
inline constexpr const char* kFileDialogClass = "KvFileDialog";
// Runs the dialog; true with the choice, false when cancelled. Open wants an
// existing file; save asks before replacing one when told to. A scripted
// modal answer (IDOK, IDCANCEL) answers it at once with what it shows; a
// headless run without input cancels it.
bool fileDialog(const FileDialogOptions& options, FileDialogChoice* choice);
// The faces the chooser lists (Shift-JIS), sorted.
std::vector<std::string> fontFaceNames(bool trueTypeOnly);

}  // namespace kvui

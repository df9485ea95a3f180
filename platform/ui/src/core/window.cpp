// Windows: classes, creation and destruction, the tree and z-order,
// geometry, showing, minimizing and maximizing, styles and texts.
//
// Invariants
//  - rect is in the parent's client coordinates; the surface is always
//    rect.width() x rect.height(); client lies inside (0, 0, width, height).
//  - WS_MINIMIZE / WS_MAXIMIZE in style are the window's state; restore
//    holds the normal rectangle while either is set.
//  - Every change of position, size, z-order or visibility goes through
//    setWindowPos, which sends WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED
//    (and through the default procedure WM_MOVE / WM_SIZE).
#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/state.h"
#include "kvui/controls.h"
#include "menu/hooks.h"
#include "hlwaz/codepage.h"
#include "kvsys/prompt.h"

namespace kvui {
namespace core {

namespace {
// Lowercases byte by byte so that class names match without regard to case: "BUTTON" and "Button"
// both become "button". The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which bytes above 0x7F give where char is signed.
std::string lowerName(std::string_view name) {
    std::string key(name);
    for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}
}  // namespace

// The state is built on first use and lives until the program ends. The colours are filled inside
// the initializer, so they are ready even if desktopWindow runs before startWindowSystem. The
// initializer has to pass its own State along, since calling state() from within it would re-enter
// the static's initialization.
State& state() {
    static State s = [] {
        State fresh;
        resetSysColors(fresh);
        return fresh;
    }();
    return s;
}

// The low 16 bits of a handle are an index into slots; the full handle is then compared with the
// one stored there. A freed slot is reused with a new serial, so an old handle to it fails the
// comparison and gives nullptr. The pointer is good only until the window is destroyed, which any
// sendMessage may cause, so callers look the window up again after sending.
Window* find(Hwnd hwnd) {
    auto v = reinterpret_cast<uintptr_t>(hwnd);
    uint16_t slot = static_cast<uint16_t>(v & 0xFFFF);
    State& s = state();
    if (slot == 0 || slot >= s.slots.size()) return nullptr;
    Window* w = s.slots[slot].get();
    if (!w || w->handle != hwnd) return nullptr;
    return w;
}

// Falls back to the headless backend when none has been set, so callers always get an object to
// talk to.
Backend& backend() {
    State& s = state();
    if (!s.backend) s.backend = headlessBackendInstance();
    return *s.backend;
}

// Keeps the low 32 bits of the backend's clock, so the value wraps from 4294967295 to 0. Intervals
// should be taken as unsigned differences, which stay right across the wrap.
uint32_t nowMs() { return static_cast<uint32_t>(backend().now()); }

// Creates the desktop on demand. It cannot go through createWindowEx, which needs a desktop as the
// default parent, so its record is filled in by hand and no creation messages are sent.
Window& desktopWindow() {
    State& s = state();
    if (Window* d = find(s.desktop)) return *d;
    // Slot 0 stays empty for good; find rejects it, so a null handle can never resolve to a
    // window.
    if (s.slots.empty()) s.slots.resize(1);
    auto w = std::make_unique<Window>();
    uint16_t slot = static_cast<uint16_t>(s.slots.size());
    s.slots.push_back(nullptr);
    w->handle = makeHandle(s.nextSerial++, slot);
    w->style = WS_VISIBLE | WS_CLIPCHILDREN;
    w->rect = {0, 0, s.screen.width, s.screen.height};
    w->client = {0, 0, s.screen.width, s.screen.height};
    w->created = true;
    w->proc = defWindowProc;
    // This class record is not entered in s.classes, so createWindowEx cannot find it by name, yet
    // className and findWindow can read w->cls here as for other windows.
    auto cls = std::make_shared<ClassRec>();
    cls->info.className = "#32769";
    // A class background given as a system colour is stored as the index plus one, which leaves 0
    // free to mean no background.
    cls->info.background = COLOR_BACKGROUND + 1;
    cls->key = "#32769";
    w->cls = cls;
    w->surface.resize(s.screen.width, s.screen.height, pixelFromColorRef(s.sysColors[COLOR_BACKGROUND]));
    s.desktop = w->handle;
    s.slots[slot] = std::move(w);
    return *s.slots[slot];
}

// Top-level means that the parent is the desktop. Owned windows count too, because the owner is
// kept apart from the parent. The WS_CHILD bit is not consulted here, so whoever changes the
// parent must keep that bit in step.
bool isTopLevel(const Window& w) { return w.parent == state().desktop; }

// A window rectangle from a position and size given in any range, within the
// window system's limits, so that no later sum of its edges overflows.
Rect limitedWindowRect(int64_t x, int64_t y, int64_t width, int64_t height) {
    // The arguments are 64-bit so that callers can pass sums and differences that would overflow
    // an int. Here they are cut to the limits first and narrowed afterwards; a negative width or
    // height becomes 0.
    const int left = static_cast<int>(std::clamp<int64_t>(x, -kMaxWindowCoord, kMaxWindowCoord));
    const int top = static_cast<int>(std::clamp<int64_t>(y, -kMaxWindowCoord, kMaxWindowCoord));
    const int w = static_cast<int>(std::clamp<int64_t>(width, 0, kMaxWindowExtent));
    int h = static_cast<int>(std::clamp<int64_t>(height, 0, kMaxWindowExtent));
    // When the area is still too large the width is kept and the height gives way. The division
    // rounds down, so the product does not exceed kMaxSurfacePixels, and the 64-bit product keeps
    // the test itself from overflowing.
    if (w > 0 && int64_t{w} * h > kMaxSurfacePixels) h = static_cast<int>(kMaxSurfacePixels / w);
    return {left, top, left + w, top + h};
}

// The result is four thicknesses and not a rectangle, so width() or empty() mean nothing on it.
// For WS_CAPTION | WS_THICKFRAME with a menu, top is 19 + 19 + 4 = 42 and the other sides are 4.
Rect nonClientInsets(uint32_t style, uint32_t exStyle, bool menu) {
    Rect in;  // amounts to add on each side
    auto inflate = [&](int n) { in.left += n; in.top += n; in.right += n; in.bottom += n; };
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the test asks for both.
    // Testing for a nonzero result would give a caption to a window that has just a border.
    if ((style & WS_CAPTION) == WS_CAPTION)
        in.top += (exStyle & WS_EX_TOOLWINDOW) ? getSystemMetrics(SM_CYSMCAPTION) : getSystemMetrics(SM_CYCAPTION);
    if (menu) in.top += getSystemMetrics(SM_CYMENU);
    if (exStyle & WS_EX_CLIENTEDGE) inflate(getSystemMetrics(SM_CXEDGE));
    if (exStyle & WS_EX_STATICEDGE) inflate(getSystemMetrics(SM_CXBORDER));
    // Just one kind of outer frame counts, and the thickest wins. As WS_CAPTION contains
    // WS_DLGFRAME, a captioned window without WS_THICKFRAME gets the dialog frame of 3.
    if (style & WS_THICKFRAME) inflate(getSystemMetrics(SM_CXFRAME));
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) inflate(getSystemMetrics(SM_CXDLGFRAME));
    else if (style & WS_BORDER) inflate(getSystemMetrics(SM_CXBORDER));
    // Scroll bars take their room on the right and bottom only, inside the frame amounts already
    // added above.
    if (style & WS_VSCROLL) in.right += getSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) in.bottom += getSystemMetrics(SM_CYHSCROLL);
    return in;
}

// Masks off the scroll bars and inner edges and passes no menu, which leaves the caption and the
// outer frame.
Rect frameInsets(const Window& w) {
    return nonClientInsets(w.style & ~(WS_VSCROLL | WS_HSCROLL), w.exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), false);
}

// Walks up recursively, adding at each level the window's place in its parent's client area and
// then its own client offset. With a top-level window at left 100 whose client starts at 4, and a
// child at left 10 with no border, the child's client origin is 100 + 4 + 10 = 114.
Point clientScreenOrigin(const Window& w) {
    if (w.handle == state().desktop) return {0, 0};
    Point base{0, 0};
    if (Window* p = find(w.parent)) base = clientScreenOrigin(*p);
    return {base.x + w.rect.left + w.client.left, base.y + w.rect.top + w.client.top};
}

// Gives the outer rectangle, so the parent's client origin is added but not the window's own
// client offset. Use clientScreenOrigin for points inside the client area.
Rect windowScreenRect(const Window& w) {
    if (w.handle == state().desktop) return w.rect;
    Point base{0, 0};
    if (Window* p = find(w.parent)) base = clientScreenOrigin(*p);
    return offset(w.rect, base.x, base.y);
}

// Climbs until the parent is the desktop. The desktop answers with itself, and a broken chain
// gives nullptr. createWindowEx uses this to replace a control passed as owner by the top-level
// window that holds it.
Hwnd rootOf(Hwnd hwnd) {
    Window* w = find(hwnd);
    while (w && !isTopLevel(*w) && w->handle != state().desktop) w = find(w->parent);
    return w ? w->handle : nullptr;
}

// A window shows only if it and each ancestor below the desktop has WS_VISIBLE. The desktop ends
// the walk without its style being looked at, and a chain that ends before reaching it counts as
// hidden.
bool visibleChain(const Window& w) {
    const Window* c = &w;
    while (c) {
        if (c->handle == state().desktop) return true;
        if (!(c->style & WS_VISIBLE)) return false;
        c = find(c->parent);
    }
    return false;
}

// Brings the surface to the size of rect; it has to run after each change of the window's size to
// keep the two equal. New pixels start white. With equal sizes it returns early and leaves the
// content alone, whatever keepContent says.
void resizeSurface(Window& w, bool keepContent) {
    int nw = std::max(0, w.rect.width()), nh = std::max(0, w.rect.height());
    if (w.surface.width == nw && w.surface.height == nh) return;
    // Asked for before the old pixels are read or replaced, as passesMouse also does before it
    // reads a pixel.
    glSurfaceWanted(w.handle);
    Surface fresh(nw, nh, 0xFFFFFF);
    if (keepContent) {
        // Only the overlap of the old and new sizes is copied, row by row because the rows differ
        // in length. Going from 300 x 200 to 400 x 150 copies 300 pixels of each of the first 150
        // rows.
        int cw = std::min(nw, w.surface.width), ch = std::min(nh, w.surface.height);
        if (cw > 0)
            for (int y = 0; y < ch; ++y) std::memcpy(fresh.row(y), w.surface.row(y), sizeof(uint32_t) * static_cast<size_t>(cw));
    }
    w.surface = std::move(fresh);
}

// Takes the window out of the parent's child list but leaves w.parent as it was. The caller must
// either set a new parent and insert the window there, as setParent does, or free it.
void removeFromParent(Window& w) {
    if (Window* p = find(w.parent)) {
        auto& c = p->children;
        c.erase(std::remove(c.begin(), c.end(), w.handle), c.end());
    }
}

namespace {
// Inserts a window among its siblings, keeping the topmost band first.
void insertInZOrder(Window& w, Hwnd after) {
    Window* p = find(w.parent);
    if (!p) return;
    auto& c = p->children;
    // The window is taken out before the positions are worked out, so the band limits and the
    // index of the sibling are counted in a list without it and need no correction when it moves
    // down.
    c.erase(std::remove(c.begin(), c.end(), w.handle), c.end());
    bool top = (w.exStyle & WS_EX_TOPMOST) != 0;
    auto bandStart = c.begin();
    auto bandEnd = c.begin();
    if (isTopLevel(w)) {
        // The front of the list is the top of the z-order. The topmost windows are kept together
        // there, so the first one without WS_EX_TOPMOST marks where the ordinary band begins.
        auto firstNonTop = std::find_if(c.begin(), c.end(), [](Hwnd h) {
            Window* x = find(h);
            return !x || !(x->exStyle & WS_EX_TOPMOST);
        });
        bandStart = top ? c.begin() : firstNonTop;
        bandEnd = top ? firstNonTop : c.end();
    } else {
        // Children have no topmost band; the whole list is open to them.
        bandEnd = c.end();
    }
    size_t startIdx = static_cast<size_t>(bandStart - c.begin());
    size_t endIdx = static_cast<size_t>(bandEnd - c.begin());
    // The start of the band is the default. It serves HWND_TOP, HWND_TOPMOST and HWND_NOTOPMOST,
    // and also a sibling handle that is not in the list.
    size_t at = startIdx;
    if (after == HWND_BOTTOM) {
        at = endIdx;
    } else if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
        auto it = std::find(c.begin(), c.end(), after);
        // The clamp keeps a window in its own band. With topmost A, B and ordinary C, D, an
        // ordinary window put after A would get index 1; it is raised to 2 and the order becomes
        // A, B, window, C, D.
        if (it != c.end()) at = std::clamp(static_cast<size_t>(it - c.begin()) + 1, startIdx, endIdx);
    }
    c.insert(c.begin() + static_cast<std::ptrdiff_t>(at), w.handle);
}

// Follows the chain of owners, so a dialog owned by another dialog also counts as owned by the
// first one's owner. A window is not reported as owned by itself unless the chain leads back to
// it.
bool isOwnedBy(Hwnd h, Hwnd owner) {
    Window* w = find(h);
    while (w && w->owner) {
        if (w->owner == owner) return true;
        w = find(w->owner);
    }
    return false;
}
}  // namespace

void raiseOwnedAbove(Hwnd owner) {
    Window* o = find(owner);
    if (!o || !isTopLevel(*o)) return;
    Window& d = desktopWindow();
    // The handles are collected first because insertInZOrder rearranges the list being walked.
    // With owner, X, Y, Z and X and Z owned, putting Z and then X at the top gives X, Z, owner, Y.
    // Each window reaches the front of its own band only, so an ordinary one stays below the
    // topmost windows.
    std::vector<Hwnd> owned;
    for (Hwnd h : d.children)
        if (h != owner && isOwnedBy(h, owner)) owned.push_back(h);
    // Keep their relative order: insert from the bottom-most up, each at the top.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        if (Window* w = find(*it)) insertInZOrder(*w, HWND_TOP);
}

// Fills in the limits before WM_GETMINMAXINFO is sent, so the window procedure sees the defaults
// and may change them. Nothing is written if the window is unknown.
void defaultMinMax(Hwnd hwnd, MinMaxInfo* info) {
    Window* w = find(hwnd);
    if (!w) return;
    Rect area;
    if (isTopLevel(*w)) area = state().screen.workArea;
    else if (Window* p = find(w->parent)) area = {0, 0, p->client.width(), p->client.height()};
    // A maximized top-level window keeps its caption on screen and puts only
    // its border outside the area; a maximized child hides its whole frame.
    Rect in = isTopLevel(*w) ? nonClientInsets(w->style & (WS_THICKFRAME | WS_DLGFRAME | WS_BORDER), w->exStyle & WS_EX_DLGMODALFRAME, false)
                             : nonClientInsets(w->style, w->exStyle, false);
    // WS_DLGFRAME and WS_BORDER together are WS_CAPTION, so for a captioned window nonClientInsets
    // has added the caption height to top. Copying left over it leaves the bare frame thickness.
    if (isTopLevel(*w)) in.top = in.bottom = in.left;
    // A top-level window with a thick frame and a work area of 1024 x 738 gets 1032 x 746 at (-4,
    // -4). A captioned child with the same frame in a 500 x 400 client area has insets 4, 23, 4, 4
    // and gets 508 x 427 at (-4, -23), so its client area fills the parent's exactly.
    info->maxSize = {area.width() + in.left + in.right, area.height() + in.top + in.bottom};
    info->maxPosition = {area.left - in.left, area.top - in.top};
    info->minTrackSize = {getSystemMetrics(SM_CXMINTRACK), getSystemMetrics(SM_CYMINTRACK)};
    info->maxTrackSize = {getSystemMetrics(SM_CXMAXTRACK), getSystemMetrics(SM_CYMAXTRACK)};
}

}  // namespace core

using namespace core;

// Rectangles that do not overlap would give crossed edges; these are turned into the zero
// rectangle, so the result never has a negative width or height.
Rect intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.empty()) return {};
    return r;
}
// An empty rectangle is left out of the union. Otherwise a zero rectangle would stretch the result
// to the origin: uniting {0,0,0,0} with {50,50,60,60} gives the second one and not {0,0,60,60}.
Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
Rect offset(const Rect& r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// ---- classes ----------------------------------------------------------

uint16_t registerClass(const WndClass& cls) {
    // Returns the class atom, or 0 for an empty name, a missing procedure or a name that is
    // already taken.
    if (cls.className.empty() || !cls.wndProc) return 0;
    // Comes before the lookup so that the built-in classes hold their names first.
    // startWindowSystem sets its started flag before it registers anything, so a registerClass
    // call made from there returns at once from this line and does not recurse.
    startWindowSystem();  // the program's first class registration starts the window system
    State& s = state();
    std::string key = lowerName(cls.className);
    if (s.classes.count(key)) return 0;
    // The record is shared: each window of the class keeps its own reference to it in cls, which
    // also lets unregisterClass recognize those windows by comparing pointers.
    auto rec = std::make_shared<ClassRec>();
    rec->info = cls;
    rec->key = key;
    rec->atom = s.nextAtom++;
    s.classes[key] = rec;
    return rec->atom;
}

// Refuses while any window still uses the class, counting hidden windows and windows in the middle
// of destruction as long as their slot is filled. The second parameter is ignored.
bool unregisterClass(std::string_view className, uintptr_t) {
    State& s = state();
    std::string key = lowerName(className);
    auto it = s.classes.find(key);
    if (it == s.classes.end()) return false;
    for (auto& w : s.slots)
        if (w && w->cls == it->second) return false;  // windows of the class still exist
    s.classes.erase(it);
    return true;
}

// out may be null, which turns the call into a plain test of whether the class exists.
bool getClassInfo(std::string_view className, WndClass* out) {
    State& s = state();
    auto it = s.classes.find(lowerName(className));
    if (it == s.classes.end()) return false;
    if (out) *out = it->second->info;
    return true;
}

std::string className(Hwnd hwnd) {
    Window* w = find(hwnd);
    return w ? w->cls->info.className : std::string();
}

int getClassName(Hwnd hwnd, char* buffer, int capacity) {
    if (!buffer || capacity < 1) return 0;
    std::string name = className(hwnd);
    // One byte is reserved for the terminator, and the count returned leaves it out. "Button" with
    // a capacity of 4 gives "But" and 3.
    int n = std::min<int>(static_cast<int>(name.size()), capacity - 1);
    std::memcpy(buffer, name.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

// ---- creation and destruction -----------------------------------------

bool isWindow(Hwnd hwnd) { return find(hwnd) != nullptr; }

namespace {
// WM_SIZE of the window's state and WM_MOVE of its client origin.
void sendSizeAndMove(Hwnd hwnd) {
    Window* w = find(hwnd);
    if (!w) return;
    // Minimized is tested before maximized, so it wins should both bits ever be set.
    const uint32_t type = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    sendMessage(hwnd, WM_SIZE, type, makeLParam(w->client.width(), w->client.height()));
    // Looks the window up again because the WM_SIZE handler may have destroyed it. The position
    // sent is that of the client area in the parent's coordinates, not of the outer corner.
    if ((w = find(hwnd))) sendMessage(hwnd, WM_MOVE, 0, makeLParam(w->rect.left + w->client.left, w->rect.top + w->client.top));
}
}  // namespace

Hwnd getDesktopWindow() { return desktopWindow().handle; }

// Sends WM_GETMINMAXINFO to windows that can be sized, then WM_NCCREATE, WM_NCCALCSIZE and
// WM_CREATE, then the size and position and the notice to the parent, and shows the window last.
// Each message may destroy the window, so references taken before a message must not be used after
// it without a new find.
Hwnd createWindowEx(uint32_t exStyle, std::string_view clsName, const char* name, uint32_t style, int x, int y,
                    int width, int height, Hwnd parentOrOwner, uintptr_t menuOrId, uintptr_t instance,
                    void* createParams) {
    startWindowSystem();
    State& s = state();
    auto it = s.classes.find(lowerName(clsName));
    if (it == s.classes.end()) return nullptr;
    Window& desk = desktopWindow();
    Hwnd parent = desk.handle, owner = nullptr;
    // The same argument means two things. For a child it is the parent and must exist; for other
    // windows it is the owner, which is replaced by its top-level window. Passing the desktop
    // means no owner.
    if (style & WS_CHILD) {
        if (!find(parentOrOwner)) return nullptr;
        parent = parentOrOwner;
    } else if (parentOrOwner && parentOrOwner != desk.handle) {
        if (!find(parentOrOwner)) return nullptr;
        owner = rootOf(parentOrOwner);
    }
    // An overlapped window always has a caption.
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    // Topmost bands exist among top-level windows only, so a child must not carry the bit.
    if (style & WS_CHILD) exStyle &= ~WS_EX_TOPMOST;

    if (s.slots.empty()) s.slots.resize(1);
    uint16_t slot;
    // A slot of a destroyed window is reused before the table grows. That is safe for old handles
    // because the new one carries a different serial.
    if (!s.freeSlots.empty()) {
        slot = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        // The slot number must fit in the 16 bits that a handle reserves for it.
        if (s.slots.size() >= 0xFFFF) return nullptr;
        slot = static_cast<uint16_t>(s.slots.size());
        s.slots.push_back(nullptr);
    }
    auto win = std::make_unique<Window>();
    Window& w = *win;
    w.handle = makeHandle(s.nextSerial++, slot);
    // Restarts at 1 when the counter is exhausted, so 0 is never handed out as a serial.
    if (s.nextSerial > 0xFFFFFFFEu) s.nextSerial = 1;
    w.cls = it->second;
    w.proc = it->second->info.wndProc;
    // The visibility and state bits are held back and applied by showWindow at the end. If they
    // were set now, showWindow would see the window as already shown or maximized and skip the
    // work.
    w.style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w.exStyle = exStyle;
    w.parent = parent;
    w.owner = owner;
    w.idOrMenu = menuOrId;
    w.instance = instance;
    // The extra bytes start at zero, and a negative wndExtra counts as none. They are what
    // getWindowLong and setWindowLong reach with indexes from 0 up.
    w.extra.assign(static_cast<size_t>(std::max(0, it->second->info.wndExtra)), 0);
    Hwnd hwnd = w.handle;
    // The window must be in its slot before the first message, since sending starts from the
    // handle. The reference w stays valid, because moving the unique_ptr does not move the window
    // itself.
    s.slots[slot] = std::move(win);

    // Default placement.
    Rect area = (style & WS_CHILD) ? Rect{} : s.screen.workArea;
    // CW_USEDEFAULT in x decides y as well, and in width it decides the height, so the other value
    // of each pair is ignored. A work area of 1024 x 738 at the origin gives 768 x 553 at (40,
    // 40); a child has an empty area and gets 100 x 100.
    if (x == CW_USEDEFAULT) { x = area.left + 40; y = area.top + 40; }
    if (width == CW_USEDEFAULT) {
        width = std::max(100, area.width() * 3 / 4);
        height = std::max(100, area.height() * 3 / 4);
    }
    w.rect = limitedWindowRect(x, y, width, height);
    // Copies the limited values back so that the CreateStruct reports the geometry the window
    // really has.
    x = w.rect.left, y = w.rect.top, width = w.rect.width(), height = w.rect.height();
    insertInZOrder(w, HWND_TOP);
    if (owner) raiseOwnedAbove(owner);

    CreateStruct cs;
    cs.createParams = createParams;
    cs.instance = instance;
    cs.menu = menuOrId;
    cs.parent = parentOrOwner;
    cs.x = x; cs.y = y; cs.cx = width; cs.cy = height;
    cs.style = style;
    cs.name = name;
    // A string_view need not end in a zero byte, so the name is copied for the C string in cs.
    // Both must live until WM_CREATE has returned; the procedure must not keep the pointers after
    // that.
    std::string clsCopy(clsName);
    cs.className = clsCopy.c_str();
    cs.exStyle = exStyle;

    // Sizeable or overlapped windows learn their limits first.
    if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
        MinMaxInfo mm;
        defaultMinMax(hwnd, &mm);
        sendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LParam>(&mm));
        // Only the largest size applies at creation; the limits are the
        // window procedure's, so they may be anything.
        if (Window* ww = find(hwnd))
            ww->rect = limitedWindowRect(ww->rect.left, ww->rect.top, std::min(ww->rect.width(), mm.maxTrackSize.x),
                                         std::min(ww->rect.height(), mm.maxTrackSize.y));
    }
    // A zero answer abandons the creation, so a procedure that handles WM_NCCREATE itself has to
    // return nonzero. If the procedure has already destroyed the window, destroyWindow merely
    // finds nothing and returns.
    if (!sendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LParam>(&cs))) {
        destroyWindow(hwnd);
        return nullptr;
    }
    if (Window* ww = find(hwnd)) {
        // The rectangle goes in as the whole window in the parent's coordinates, and the procedure
        // shrinks it to the client area. A window of {100,100,400,300} reduced to
        // {104,123,396,296} becomes the window-relative client {4,23,296,196}.
        Rect r = ww->rect;
        sendMessage(hwnd, WM_NCCALCSIZE, 0, reinterpret_cast<LParam>(&r));
        if ((ww = find(hwnd))) {
            ww->client = offset(r, -ww->rect.left, -ww->rect.top);
            // The procedure may answer with any rectangle; cutting it to the window keeps the
            // client area within the surface.
            ww->client = intersect(ww->client, {0, 0, ww->rect.width(), ww->rect.height()});
            resizeSurface(*ww, false);
            ww->ncPaintNeeded = true, state().paintMaybe = true;
        }
    } else {
        return nullptr;
    }
    // Only -1 from WM_CREATE cancels the window; 0 and other values go on. By now the procedure
    // has set itself up, and destroyWindow gives it WM_DESTROY and WM_NCDESTROY to clean up.
    if (sendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LParam>(&cs)) == -1) {
        destroyWindow(hwnd);
        return nullptr;
    }
    Window* ww = find(hwnd);
    if (!ww) return nullptr;
    ww->created = true;
    // Children and popups get their WM_SIZE and WM_MOVE now. For an overlapped window they are put
    // off through needSize until the first showWindow call that shows it.
    if (style & (WS_CHILD | WS_POPUP))
        sendSizeAndMove(hwnd);
    else
        ww->needSize = true;
    if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY) && find(hwnd))
        sendMessage(parent, WM_PARENTNOTIFY, makeWParam(WM_CREATE, static_cast<int>(menuOrId)), reinterpret_cast<LParam>(hwnd));
    if (!find(hwnd)) return nullptr;
    if (style & WS_MINIMIZE) showWindow(hwnd, SW_SHOWMINNOACTIVE);
    else if (style & WS_MAXIMIZE) showWindow(hwnd, (style & WS_VISIBLE) ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
    // A child is shown without being activated, so creating controls does not disturb the window
    // in use, while a top-level window is activated.
    if ((style & WS_VISIBLE) && find(hwnd)) showWindow(hwnd, (style & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
    if (find(hwnd)) backend().windowChanged(hwnd);
    // The handle is checked a last time, since showing runs the procedure again; a caller never
    // receives the handle of a window that died on the way.
    return find(hwnd) ? hwnd : nullptr;
}

namespace {
// WM_DESTROY goes to the parent before its children, so a parent can still read its controls while
// handling it. The child list is copied because a handler may destroy some of them, and these are
// then skipped.
void sendDestroyTree(Hwnd hwnd) {
    sendMessage(hwnd, WM_DESTROY, 0, 0);
    Window* w = find(hwnd);
    if (!w) return;
    std::vector<Hwnd> kids = w->children;
    for (Hwnd k : kids)
        if (find(k)) sendDestroyTree(k);
}

// Runs after sendDestroyTree and in the opposite order: the children are freed first, so a parent
// is still there when each child gets WM_NCDESTROY.
void finalDestroy(Hwnd hwnd) {
    Window* w = find(hwnd);
    if (!w) return;
    std::vector<Hwnd> kids = w->children;
    for (Hwnd k : kids) finalDestroy(k);
    sendMessage(hwnd, WM_NCDESTROY, 0, 0);
    w = find(hwnd);
    if (!w) return;
    // The other tables that refer to the handle are cleared while the record still exists. Done
    // after the slot is freed, these calls could no longer find the window.
    forgetWindowExtras(hwnd);
    mdiChildStateChanged(hwnd);
    killTimersOf(hwnd);
    dropMessagesOf(hwnd);
    forgetWindow(hwnd);
    // An MDI parent keeps its own order and active child next to the child list, so both have to
    // be cleared here or they would go on naming a dead window.
    if (Window* p = find(w->parent); p && p->mdi) {
        auto& order = p->mdi->order;
        order.erase(std::remove(order.begin(), order.end(), hwnd), order.end());
        if (p->mdi->active == hwnd) p->mdi->active = nullptr;
    }
    removeFromParent(*w);
    State& s = state();
    uint16_t slot = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(hwnd) & 0xFFFF);
    backend().windowChanged(hwnd);
    // The record is freed here and w dangles from this line on. Only then does the slot join the
    // free list, where the next createWindowEx may take it.
    s.slots[slot].reset();
    s.freeSlots.push_back(slot);
}
}  // namespace

// The order matters: owned windows go first, then the window is hidden, gives up activation, tells
// its parent and releases capture and focus, and only then gets the destroy messages and is freed.
// Its handle stays valid through all these steps. The desktop cannot be destroyed this way.
bool destroyWindow(Hwnd hwnd) {
    Window* w = find(hwnd);
    State& s = state();
    if (!w || hwnd == s.desktop) return false;
    // A handler may call destroyWindow on a window that is already going, for instance from
    // WM_DESTROY. The flag makes that call succeed without running the steps twice.
    if (w->destroying) return true;
    w->destroying = true;
    // Owned windows go first.
    if (isTopLevel(*w)) {
        // Collected first because each destruction changes the desktop's list. Only direct
        // ownership is tested; windows owned by these go in the nested calls.
        std::vector<Hwnd> owned;
        for (Hwnd h : desktopWindow().children)
            if (Window* o = find(h); o && o->owner == hwnd) owned.push_back(h);
        for (Hwnd h : owned) destroyWindow(h);
    }
    if (!find(hwnd)) return true;
    // Hiding goes through setWindowPos so that the usual position messages and the backend's
    // notice are sent, and activation moves on if this window was active.
    if (find(hwnd)->style & WS_VISIBLE)
        setWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!find(hwnd)) return true;
    // Catches an active window that was not visible and so was not handled by the hiding above,
    // and also an active handle that no longer leads to a window.
    if (s.active == hwnd || (s.active && !find(s.active))) activateNextAfterLosing(hwnd);
    if (Window* ww = find(hwnd); ww && (ww->style & WS_CHILD) && !(ww->exStyle & WS_EX_NOPARENTNOTIFY))
        sendMessage(ww->parent, WM_PARENTNOTIFY, makeWParam(WM_DESTROY, static_cast<int>(ww->idOrMenu)),
                    reinterpret_cast<LParam>(hwnd));
    if (s.capture && (s.capture == hwnd || isChild(hwnd, s.capture))) releaseCapture();
    if (s.focus && (s.focus == hwnd || isChild(hwnd, s.focus))) {
        Window* ww = find(hwnd);
        // When the focus is inside a dying child, its parent takes it; for other windows nothing
        // has it afterwards. The desktop is never given the focus.
        Hwnd to = (ww && (ww->style & WS_CHILD)) ? ww->parent : nullptr;
        setFocus(find(to) && to != s.desktop ? to : nullptr);
    }
    if (!find(hwnd)) return true;
    sendDestroyTree(hwnd);
    finalDestroy(hwnd);
    return true;
}

// ---- procedures and long values ----------------------------------------

LResult callWindowProc(WndProc proc, Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    // With a null procedure the answer is 0, so a failed result of subclassWindow can be passed on
    // without crashing.
    if (!proc) return 0;
    return proc(hwnd, message, wParam, lParam);
}

// Returns the procedure that was replaced. The new one should hand it the messages it does not
// handle through callWindowProc. A null procedure is refused and changes nothing.
WndProc subclassWindow(Hwnd hwnd, WndProc proc) {
    Window* w = find(hwnd);
    if (!w || !proc) return nullptr;
    WndProc old = w->proc;
    w->proc = proc;
    return old;
}

WndProc windowProc(Hwnd hwnd) {
    Window* w = find(hwnd);
    return w ? w->proc : nullptr;
}

intptr_t getWindowLongPtr(Hwnd hwnd, int index) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (index >= 0) {
        // An index from 0 up is a byte offset into the extra bytes, and the whole value must fit.
        // With 12 extra bytes and 8-byte pointers, offsets 0 to 4 are valid and 5 gives 0. memcpy
        // is used because the offset need not be aligned.
        if (static_cast<size_t>(index) + sizeof(intptr_t) > w->extra.size()) return 0;
        intptr_t v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
    }
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<intptr_t>(w->proc);
    case GWLP_HINSTANCE: return static_cast<intptr_t>(w->instance);
    // Matches getParent: the parent for a child, the owner for other windows.
    case GWLP_HWNDPARENT: return reinterpret_cast<intptr_t>((w->style & WS_CHILD) ? w->parent : w->owner);
    // One field holds the control id of a child and the menu of other windows.
    case GWLP_ID: return static_cast<intptr_t>(w->idOrMenu);
    case GWL_STYLE: return static_cast<intptr_t>(w->style);
    case GWL_EXSTYLE: return static_cast<intptr_t>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default: return 0;
    }
}

intptr_t setWindowLongPtr(Hwnd hwnd, int index, intptr_t value) {
    Window* w = find(hwnd);
    if (!w) return 0;
    // The old value is read before anything changes, as it is the result. A return of 0 can
    // therefore mean failure or simply an old value of 0.
    intptr_t old = getWindowLongPtr(hwnd, index);
    if (index >= 0) {
        if (static_cast<size_t>(index) + sizeof(intptr_t) > w->extra.size()) return 0;
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
    }
    switch (index) {
    case GWLP_WNDPROC:
        // A null procedure is ignored, so the window keeps one that can be called.
        if (value) w->proc = reinterpret_cast<WndProc>(value);
        break;
    case GWLP_HINSTANCE: w->instance = static_cast<uintptr_t>(value); break;
    case GWLP_ID: w->idOrMenu = static_cast<uintptr_t>(value); break;
    case GWLP_USERDATA: w->userData = value; break;
    case GWLP_HWNDPARENT:
        // The new owner is raised to its top-level window, as in createWindowEx, and a value that
        // leads to no window clears the owner. For a child the call changes nothing; its parent is
        // changed with setParent.
        if (!(w->style & WS_CHILD)) w->owner = rootOf(hwndFromValue(value));
        break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        // The handler of WM_STYLECHANGING gets a pointer to this pair and may edit newStyle. What
        // it leaves there is what gets stored below.
        struct { uint32_t oldStyle, newStyle; } ss{static_cast<uint32_t>(old), static_cast<uint32_t>(value)};
        WParam which = static_cast<WParam>(static_cast<int64_t>(index));
        sendMessage(hwnd, WM_STYLECHANGING, which, reinterpret_cast<LParam>(&ss));
        if (!(w = find(hwnd))) return old;
        if (index == GWL_STYLE) {
            // The state bits stay as the window is; visibility goes through showWindow.
            // WS_MAXIMIZE given to a minimized window makes it come back maximized.
            if ((w->style & WS_MINIMIZE) && ((ss.newStyle ^ ss.oldStyle) & WS_MAXIMIZE))
                w->maximizedBeforeMinimize = (ss.newStyle & WS_MAXIMIZE) != 0;
            // These bits come from the window and never from the caller: writing 0 to a visible
            // child still leaves WS_VISIBLE | WS_CHILD. WS_CHILD changes only together with the
            // parent, in setParent.
            uint32_t keep = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_CHILD;
            w->style = (ss.newStyle & ~keep) | (w->style & keep);
        } else {
            w->exStyle = ss.newStyle;
        }
        // The client rectangle is not recomputed here. After a change of frame, caption or scroll
        // bar bits, call setWindowPos with SWP_FRAMECHANGED so that WM_NCCALCSIZE runs.
        sendMessage(hwnd, WM_STYLECHANGED, which, reinterpret_cast<LParam>(&ss));
        break;
    }
    default: break;
    }
    return old;
}

// Reads four bytes where getWindowLongPtr needs a whole pointer, so with 4 extra bytes index 0
// works here but fails there on a 64-bit build. Negative indexes are passed on and cut to 32 bits,
// which suits styles and ids but not pointers.
int32_t getWindowLong(Hwnd hwnd, int index) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (index >= 0) {
        if (static_cast<size_t>(index) + 4 > w->extra.size()) return 0;
        int32_t v;
        std::memcpy(&v, w->extra.data() + index, 4);
        return v;
    }
    return static_cast<int32_t>(getWindowLongPtr(hwnd, index));
}

int32_t setWindowLong(Hwnd hwnd, int index, int32_t value) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (index >= 0) {
        if (static_cast<size_t>(index) + 4 > w->extra.size()) return 0;
        int32_t old;
        std::memcpy(&old, w->extra.data() + index, 4);
        std::memcpy(w->extra.data() + index, &value, 4);
        return old;
    }
    // Styles are widened as unsigned because WS_POPUP is the top bit and would otherwise fill the
    // upper half with ones. Other values keep their sign, so an id of -1 stays -1.
    intptr_t v = (index == GWL_STYLE || index == GWL_EXSTYLE) ? static_cast<intptr_t>(static_cast<uint32_t>(value)) : value;
    return static_cast<int32_t>(setWindowLongPtr(hwnd, index, v));
}

uint32_t windowStyle(Hwnd hwnd) {
    Window* w = find(hwnd);
    return w ? w->style : 0;
}
uint32_t windowExStyle(Hwnd hwnd) {
    Window* w = find(hwnd);
    return w ? w->exStyle : 0;
}

// ---- texts --------------------------------------------------------------

bool setWindowText(Hwnd hwnd, const char* text) {
    if (!find(hwnd)) return false;
    // The text goes through WM_SETTEXT so that a control can store it in its own way; a null
    // pointer is sent as an empty string.
    return sendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LParam>(text ? text : "")) != 0;
}

int getWindowText(Hwnd hwnd, char* buffer, int capacity) {
    if (!buffer || capacity < 1) return 0;
    // Terminated before the message is sent, so the caller has a valid empty string even if the
    // window is unknown or its procedure writes nothing.
    buffer[0] = 0;
    if (!find(hwnd)) return 0;
    return static_cast<int>(sendMessage(hwnd, WM_GETTEXT, static_cast<WParam>(capacity), reinterpret_cast<LParam>(buffer)));
}

int getWindowTextLength(Hwnd hwnd) {
    if (!find(hwnd)) return 0;
    return static_cast<int>(sendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Reads the stored text directly and sends no message. For a window that answers WM_GETTEXT from
// storage of its own, the result can differ from getWindowText.
std::string windowText(Hwnd hwnd) {
    Window* w = find(hwnd);
    return w ? w->text : std::string();
}

std::u16string windowTextW(Hwnd hwnd) {
    if (!find(hwnd)) return {};
    // A window that keeps UTF-16 (an edit) answers in UTF-16.
    if (const LResult units = sendMessage(hwnd, WM_KV_GETTEXTLENGTHW, 0, 0); units > 0) {
        // These lengths include the terminator. A text of three units answers 4, is read into a
        // buffer of 4 and then cut to 3; an answer of 0 means that the window does not know the
        // message, and the byte path below is used.
        std::u16string wide(static_cast<size_t>(units), u'\0');
        const LResult got = sendMessage(hwnd, WM_KV_GETTEXTW, static_cast<WParam>(units), reinterpret_cast<LParam>(wide.data()));
        wide.resize(got > 0 ? static_cast<size_t>(got - 1) : 0);
        return wide;
    }
    int n = getWindowTextLength(hwnd);
    // One byte more than the length is allocated for the terminator that WM_GETTEXT writes, and
    // the string is then cut to the count it reports.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    text.resize(static_cast<size_t>(getWindowText(hwnd, text.data(), n + 1)));
    return kv::codepage::sjisToUtf16(text);
}

bool setWindowTextW(Hwnd hwnd, std::u16string_view text) {
    if (!find(hwnd)) return false;
    // A u16string_view need not be terminated, while the message carries only a pointer, hence the
    // copy.
    const std::u16string terminated(text);
    // A positive answer means that the window handled the UTF-16 text itself, and 2 among these
    // means success. An answer of 0 falls through to the Shift-JIS path.
    if (const LResult r = sendMessage(hwnd, WM_KV_SETTEXTW, 0, reinterpret_cast<LParam>(terminated.c_str())); r > 0)
        return r == 2;
    std::string sjis = kv::codepage::utf16ToSjis(text);
    return setWindowText(hwnd, sjis.c_str());
}

int getWindowTextW(Hwnd hwnd, char16_t* buffer, int capacity) {
    if (!buffer || capacity < 1) return 0;
    std::u16string text = windowTextW(hwnd);
    // Counts UTF-16 units and keeps one for the terminator, which the result does not include.
    int n = std::min<int>(static_cast<int>(text.size()), capacity - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

// ---- tree ---------------------------------------------------------------

Hwnd getParent(Hwnd hwnd) {
    Window* w = find(hwnd);
    if (!w) return nullptr;
    // For a window without WS_CHILD the owner is returned and not the desktop. getAncestor with
    // GA_PARENT gives the real parent.
    if (w->style & WS_CHILD) return w->parent;
    return w->owner;
}

Hwnd setParent(Hwnd child, Hwnd newParent) {
    Window* w = find(child);
    if (!w || child == state().desktop) return nullptr;
    Hwnd old = w->parent;
    Hwnd target = newParent ? newParent : state().desktop;
    // Moving a window into itself or one of its own descendants would close a loop in the tree,
    // and the walks up to the desktop would never end.
    if (!find(target) || target == child || isChild(child, target)) return nullptr;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    // Taken before the parent changes, because it is worked out through the old parent. The window
    // is then placed so that it stays at the same spot on the screen.
    Rect screen = windowScreenRect(*w);
    removeFromParent(*w);
    w->parent = target;
    if (target == state().desktop) {
        // WS_CHILD follows the new parent, because isChild goes by this bit while isTopLevel goes
        // by the parent, and the two must agree.
        w->style &= ~WS_CHILD;
        w->rect = limitedWindowRect(screen.left, screen.top, screen.width(), screen.height());
    } else {
        w->style |= WS_CHILD;
        Point base = clientScreenOrigin(*find(target));
        // Screen coordinates are turned into the new parent's client coordinates: a window at
        // screen left 114 under a parent whose client begins at 100 gets left 14. The subtraction
        // is done in 64 bits before limiting.
        w->rect = limitedWindowRect(int64_t{screen.left} - base.x, int64_t{screen.top} - base.y, screen.width(),
                                    screen.height());
    }
    insertInZOrder(*w, HWND_TOP);
    if (wasVisible) invalidateClient(*w, nullptr, true);
    return old == state().desktop ? getDesktopWindow() : old;
}

Hwnd getAncestor(Hwnd hwnd, uint32_t kind) {
    Window* w = find(hwnd);
    if (!w || hwnd == state().desktop) return nullptr;
    switch (kind) {
    case GA_PARENT: return w->parent;
    case GA_ROOT: return rootOf(hwnd);
    case GA_ROOTOWNER: {
        Hwnd r = rootOf(hwnd);
        // From the top-level window it goes on through the owners, so a dialog's dialog leads back
        // to the main window. GA_ROOT stops at the top-level window itself.
        while (Window* x = find(r)) {
            if (!x->owner) break;
            r = x->owner;
        }
        return r;
    }
    default: return nullptr;
    }
}

Hwnd getWindow(Hwnd hwnd, uint32_t relation) {
    Window* w = find(hwnd);
    if (!w) return nullptr;
    // The child list runs from top to bottom, so the front is the topmost child; likewise
    // GW_HWNDNEXT means the sibling just below and GW_HWNDPREV the one just above.
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER) return w->owner;
    if (relation == GW_ENABLEDPOPUP) return nullptr;
    Window* p = find(w->parent);
    if (!p) return nullptr;
    const auto& c = p->children;
    auto it = std::find(c.begin(), c.end(), hwnd);
    if (it == c.end()) return nullptr;
    switch (relation) {
    case GW_HWNDFIRST: return c.front();
    case GW_HWNDLAST: return c.back();
    case GW_HWNDNEXT: return (it + 1) == c.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == c.begin() ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

Hwnd getTopWindow(Hwnd parent) {
    Window* p = parent ? find(parent) : &desktopWindow();
    if (!p || p->children.empty()) return nullptr;
    return p->children.front();
}

bool isChild(Hwnd parent, Hwnd hwnd) {
    Window* w = find(hwnd);
    // Stops at the first window without WS_CHILD, so top-level windows are not children of the
    // desktop and an owned window is not a child of its owner. Any depth counts, but a window is
    // not its own child.
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent) return true;
        w = find(w->parent);
    }
    return false;
}

// The list is a copy, so the caller may create or destroy windows while walking it. Handles in it
// can go stale and should be checked with isWindow.
std::vector<Hwnd> childWindows(Hwnd parent) {
    Window* p = find(parent);
    return p ? p->children : std::vector<Hwnd>{};
}

std::vector<Hwnd> topLevelWindows() { return desktopWindow().children; }

// Searches from the top of the z-order and returns the first match. A null argument matches
// anything; the class is compared without case and the title exactly, against the stored text.
Hwnd findWindow(const char* cls, const char* title) {
    for (Hwnd h : desktopWindow().children) {
        Window* w = find(h);
        if (!w) continue;
        if (cls && lowerName(w->cls->info.className) != lowerName(cls)) continue;
        if (title && w->text != title) continue;
        return h;
    }
    return nullptr;
}

// ---- geometry -----------------------------------------------------------

bool getWindowRect(Hwnd hwnd, Rect* out) {
    Window* w = find(hwnd);
    if (!w || !out) return false;
    *out = windowScreenRect(*w);
    return true;
}

// Gives the size of the client area with its origin at (0, 0). Its place within the window is not
// part of the result.
bool getClientRect(Hwnd hwnd, Rect* out) {
    Window* w = find(hwnd);
    if (!w || !out) return false;
    *out = {0, 0, w->client.width(), w->client.height()};
    return true;
}

bool clientToScreen(Hwnd hwnd, Point* p) {
    Window* w = find(hwnd);
    if (!w || !p) return false;
    Point o = clientScreenOrigin(*w);
    p->x += o.x;
    p->y += o.y;
    return true;
}

bool screenToClient(Hwnd hwnd, Point* p) {
    Window* w = find(hwnd);
    if (!w || !p) return false;
    Point o = clientScreenOrigin(*w);
    p->x -= o.x;
    p->y -= o.y;
    return true;
}

int mapWindowPoints(Hwnd from, Hwnd to, Point* points, int count) {
    // A null handle stands for the screen, whose origin is (0, 0). Going from a client origin of
    // (104, 123) to one of (50, 20) adds 54 and 103 to each point.
    Point a{0, 0}, b{0, 0};
    if (from) {
        Window* w = find(from);
        if (!w) return 0;
        a = clientScreenOrigin(*w);
    }
    if (to) {
        Window* w = find(to);
        if (!w) return 0;
        b = clientScreenOrigin(*w);
    }
    for (int i = 0; i < count; ++i) {
        points[i].x += a.x - b.x;
        points[i].y += a.y - b.y;
    }
    // The shift is returned packed in one value. 0 is ambiguous: both origins may coincide, or one
    // of the handles was unknown and the points were left untouched.
    return makeLParam(a.x - b.x, a.y - b.y);
}

// Does the reverse of the client calculation by growing a wanted client rectangle to the window
// around it. {0,0,300,200} with WS_CAPTION | WS_THICKFRAME and a menu becomes {-4,-42,304,204}.
bool adjustWindowRectEx(Rect* rect, uint32_t style, bool menu, uint32_t exStyle) {
    if (!rect) return false;
    Rect in = nonClientInsets(style, exStyle, menu);
    // The farthest an edge of a limited window can lie. The sums are made in 64 bits and then held
    // within this range, so extreme input cannot overflow.
    static constexpr int64_t kFar = int64_t{kMaxWindowCoord} + kMaxWindowExtent;
    auto held = [](int64_t v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
    rect->left = held(int64_t{rect->left} - in.left);
    rect->top = held(int64_t{rect->top} - in.top);
    rect->right = held(int64_t{rect->right} + in.right);
    rect->bottom = held(int64_t{rect->bottom} + in.bottom);
    return true;
}

bool getFrameInsets(Hwnd hwnd, Rect* insets) {
    Window* w = find(hwnd);
    if (!w || !insets) return false;
    *insets = frameInsets(*w);
    return true;
}

namespace {
// A layered window lets the mouse through where it is see-through: its key
// colour, or everywhere when it is WS_EX_TRANSPARENT.
bool passesMouse(const Window& k, Point screen) {
    if (k.exStyle & WS_EX_TRANSPARENT) return true;
    // Only a colour key opens holes for the mouse. A window that is merely translucent through its
    // alpha still catches it everywhere.
    if (!(k.exStyle & WS_EX_LAYERED) || !(k.layeredFlags & LWA_COLORKEY)) return false;
    Rect r = windowScreenRect(k);
    int x = screen.x - r.left, y = screen.y - r.top;
    if (!k.surface.contains(x, y)) return false;
    glSurfaceWanted(k.handle);
    // The top byte of a pixel is not part of the colour and is masked off; layeredKey was already
    // cut to 24 bits when it was set.
    return (k.surface.at(x, y) & 0xFFFFFFu) == pixelFromColorRef(k.layeredKey);
}

// The caller has already found that the point is within this window, and the search then narrows
// it down to the innermost one. Points on the frame belong to the window itself, because its
// children lie in the client area.
Hwnd deepestAt(Hwnd hwnd, Point screen, bool skipDisabled) {
    Window* w = find(hwnd);
    if (!w) return nullptr;
    Point o = clientScreenOrigin(*w);
    Rect cl = offset(Rect{0, 0, w->client.width(), w->client.height()}, o.x, o.y);
    if (!cl.contains(screen) && hwnd != state().desktop) return hwnd;
    // Goes from the top down, and the first visible child under the point that does not let the
    // mouse through settles the matter; siblings below it are not tried.
    for (Hwnd c : w->children) {
        Window* k = find(c);
        if (!k || !(k->style & WS_VISIBLE)) continue;
        if (!windowScreenRect(*k).contains(screen)) continue;
        if (passesMouse(*k, screen)) continue;
        // A disabled child gives the point to its parent, while a disabled top-level window is
        // still returned, so the click does not fall through to what lies behind it.
        if (skipDisabled && (k->style & WS_DISABLED) && (k->style & WS_CHILD)) return hwnd;
        return deepestAt(c, screen, skipDisabled);
    }
    return hwnd;
}
}  // namespace

Hwnd windowFromPoint(Point screen) {
    Hwnd h = deepestAt(getDesktopWindow(), screen, true);
    return h == state().desktop ? nullptr : h;
}

Hwnd childWindowFromPoint(Hwnd parent, Point client) {
    Window* p = find(parent);
    if (!p) return nullptr;
    if (!Rect{0, 0, p->client.width(), p->client.height()}.contains(client)) return nullptr;
    // Unlike windowFromPoint this looks at direct children only, and hidden, disabled or
    // see-through ones count too. A child's rect is already in the parent's client coordinates, so
    // no conversion is needed.
    for (Hwnd c : p->children) {
        Window* k = find(c);
        if (k && k->rect.contains(client)) return c;
    }
    return parent;
}

bool isWindowVisible(Hwnd hwnd) {
    Window* w = find(hwnd);
    return w && visibleChain(*w);
}

bool isWindowEnabled(Hwnd hwnd) {
    Window* w = find(hwnd);
    // Looks at the window's own bit only; a control in a disabled window still reports itself as
    // enabled.
    return w && !(w->style & WS_DISABLED);
}

bool isIconic(Hwnd hwnd) {
    Window* w = find(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

bool isZoomed(Hwnd hwnd) {
    Window* w = find(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

bool enableWindow(Hwnd hwnd, bool enable) {
    Window* w = find(hwnd);
    if (!w) return false;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    // The result is the former disabled state, not success. If nothing changes, no WM_ENABLE is
    // sent.
    if (wasDisabled == !enable) return wasDisabled;
    State& s = state();
    if (!enable) {
        w->style |= WS_DISABLED;
        // A disabled window must not go on receiving keys or mouse input, whether directly or
        // through a child. The bit is set first, so handlers run by these calls already see the
        // window as disabled.
        if (s.focus && (s.focus == hwnd || isChild(hwnd, s.focus))) setFocus(nullptr);
        if (s.capture && (s.capture == hwnd || isChild(hwnd, s.capture))) releaseCapture();
    } else {
        w->style &= ~WS_DISABLED;
    }
    sendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

bool getRestoredRect(Hwnd hwnd, Rect* out) {
    Window* w = find(hwnd);
    if (!w || !out) return false;
    *out = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) && w->restoreValid ? w->restore : w->rect;
    return true;
}

uintptr_t getMenu(Hwnd hwnd) {
    Window* w = find(hwnd);
    // In a child this field is the control id, so it must not be handed out as a menu.
    return w && !(w->style & WS_CHILD) ? w->idOrMenu : 0;
}

bool setMenu(Hwnd hwnd, uintptr_t menu) {
    Window* w = find(hwnd);
    if (!w || (w->style & WS_CHILD)) return false;
    w->idOrMenu = menu;
    // A menu appearing or going away changes the height of the client area. SWP_FRAMECHANGED makes
    // setWindowPos ask for a new client rectangle although the window keeps its size.
    setWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return true;
}

bool flashWindow(Hwnd hwnd, bool invert) {
    Window* w = find(hwnd);
    if (!w) return false;
    // Returns how the caption was drawn before the call. Without invert it is a plain query and
    // paints nothing.
    bool was = w->captionActive;
    if (invert) {
        w->captionActive = !w->captionActive;
        paintNonClient(hwnd);
    }
    return was;
}

bool setLayeredWindowAttributes(Hwnd hwnd, uint32_t colorKey, uint8_t alpha, uint32_t flags) {
    Window* w = find(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED)) return false;
    // The key is cut to its 24 colour bits, which is the form passesMouse compares with. The whole
    // surface is then reported as changed, since key and alpha affect each pixel.
    w->layeredKey = colorKey & 0xFFFFFFu;
    w->layeredAlpha = alpha;
    w->layeredFlags = flags & (LWA_COLORKEY | LWA_ALPHA);
    backend().surfaceChanged(hwnd, {0, 0, w->rect.width(), w->rect.height()});
    return true;
}

bool getLayeredWindowAttributes(Hwnd hwnd, uint32_t* colorKey, uint8_t* alpha, uint32_t* flags) {
    Window* w = find(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED)) return false;
    if (colorKey) *colorKey = w->layeredKey;
    if (alpha) *alpha = w->layeredAlpha;
    if (flags) *flags = w->layeredFlags;
    return true;
}

// ---- setWindowPos -------------------------------------------------------

bool setWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy, uint32_t flags) {
    Window* w = find(hwnd);
    State& s = state();
    if (!w || hwnd == s.desktop) return false;
    WindowPos wp{hwnd, insertAfter, x, y, cx, cy, flags};
    // Fills in the present values, so wp describes a complete rectangle from here on. The
    // procedure sees real coordinates, and the code below can use them without checking the two
    // flags again.
    if (flags & SWP_NOMOVE) { wp.x = w->rect.left; wp.y = w->rect.top; }
    if (flags & SWP_NOSIZE) { wp.cx = w->rect.width(); wp.cy = w->rect.height(); }
    // A request to show a visible window or hide a hidden one is dropped, so the repaint, the
    // backend's notice and the loss of activation follow real changes only.
    if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE)) wp.flags &= ~SWP_SHOWWINDOW;
    if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE)) wp.flags &= ~SWP_HIDEWINDOW;
    if (!(flags & SWP_NOSENDCHANGING)) {
        // The procedure may rewrite any part of wp. From here on wp.flags counts and no longer
        // flags.
        sendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LParam>(&wp));
        if (!(w = find(hwnd))) return false;
    }
    // Read after the message, since its handler may itself have moved the window.
    Rect oldRect = w->rect;
    Rect oldClient = w->client;
    // The limits are applied after the procedure had its say, and the result is written back so
    // that WM_WINDOWPOSCHANGED reports the final rectangle.
    Rect newRect = limitedWindowRect(wp.x, wp.y, wp.cx, wp.cy);
    wp.x = newRect.left, wp.y = newRect.top, wp.cx = newRect.width(), wp.cy = newRect.height();
    bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    bool sized = newRect.width() != oldRect.width() || newRect.height() != oldRect.height();
    w->rect = newRect;
    // A mere move skips this block, because client is relative to the window and stays the same.
    if (sized || (wp.flags & SWP_FRAMECHANGED)) {
        NcCalcSizeParams p;
        // All three are in the parent's coordinates: the new window, the old window and the old
        // client area. The procedure turns the first into the new client area, which is then made
        // relative to the window and cut to it.
        p.rgrc[0] = newRect;
        p.rgrc[1] = oldRect;
        p.rgrc[2] = offset(oldClient, oldRect.left, oldRect.top);
        p.pos = &wp;
        sendMessage(hwnd, WM_NCCALCSIZE, 1, reinterpret_cast<LParam>(&p));
        if (!(w = find(hwnd))) return false;
        w->client = intersect(offset(p.rgrc[0], -w->rect.left, -w->rect.top), {0, 0, w->rect.width(), w->rect.height()});
        if (w->client.empty()) w->client = {0, 0, 0, 0};
        // The old pixels are kept at the top left, which is what allows the code below to repaint
        // only the strips that were added.
        resizeSurface(*w, true);
        w->ncPaintNeeded = true, state().paintMaybe = true;
        bool clientSized = w->client.width() != oldClient.width() || w->client.height() != oldClient.height();
        if (clientSized) glClientResized(hwnd);
        uint32_t cs = w->cls->info.style;
        // A class that lays out its content by size, shown by either redraw flag, gets its whole
        // client area repainted.
        if (clientSized && (cs & (CS_HREDRAW | CS_VREDRAW))) {
            invalidateClient(*w, nullptr, true);
        } else if (clientSized) {
            // When the client grows from 300 x 200 to 400 x 250, these are {300,0,400,250} and
            // {0,200,400,250}: the new columns and the new rows.
            Rect right{oldClient.width(), 0, w->client.width(), w->client.height()};
            Rect bottom{0, oldClient.height(), w->client.width(), w->client.height()};
            invalidateClient(*w, &right, true);
            invalidateClient(*w, &bottom, true);
        } else if (wp.flags & SWP_FRAMECHANGED) {
            invalidateClient(*w, nullptr, true);
        }
    }
    if (!(wp.flags & SWP_NOZORDER)) {
        // The bit must change before insertInZOrder runs, because that function reads it to choose
        // the band.
        if (wp.insertAfter == HWND_TOPMOST && isTopLevel(*w)) w->exStyle |= WS_EX_TOPMOST;
        if (wp.insertAfter == HWND_NOTOPMOST && isTopLevel(*w)) w->exStyle &= ~WS_EX_TOPMOST;
        insertInZOrder(*w, wp.insertAfter);
        // Raising a window would otherwise leave its dialogs behind it, so they are put back in
        // front.
        if (isTopLevel(*w) && !(wp.flags & SWP_NOOWNERZORDER)) raiseOwnedAbove(hwnd);
        if (!(w = find(hwnd))) return false;
    }
    if (wp.flags & SWP_SHOWWINDOW) {
        w->style |= WS_VISIBLE;
        w->ncPaintNeeded = true, state().paintMaybe = true;
        invalidateClient(*w, nullptr, true);
    }
    if (wp.flags & SWP_HIDEWINDOW) {
        w->style &= ~WS_VISIBLE;
        // A hidden window must not hold on to the mouse, nor may a child inside it.
        if (s.capture && (s.capture == hwnd || isChild(hwnd, s.capture))) releaseCapture();
    }
    if (!(w = find(hwnd))) return false;
    // The flags now tell what really happened and not what was asked, so the receiver of
    // WM_WINDOWPOSCHANGED can tell whether the window moved or changed size.
    if (!moved) wp.flags |= SWP_NOMOVE;
    if (!sized) wp.flags |= SWP_NOSIZE;
    if (moved || sized || (wp.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) backend().windowChanged(hwnd);
    sendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LParam>(&wp));
    if (!(w = find(hwnd))) return true;
    // Activation comes last, when geometry and visibility are settled. A child gets
    // WM_CHILDACTIVATE, and a top-level window becomes active unless WS_EX_NOACTIVATE forbids it.
    if (!(wp.flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && (w->style & WS_VISIBLE)) {
        if ((w->style & (WS_CHILD | WS_POPUP)) == WS_CHILD) sendMessage(hwnd, WM_CHILDACTIVATE, 0, 0);
        else if (isTopLevel(*w) && !(w->exStyle & WS_EX_NOACTIVATE)) setActiveWindow(hwnd);
    }
    // Tested after the message, because its handler may already have activated another window or
    // destroyed this one.
    if ((wp.flags & SWP_HIDEWINDOW) && (w = find(hwnd)) && isTopLevel(*w) && s.active == hwnd)
        activateNextAfterLosing(hwnd);
    return true;
}

bool moveWindow(Hwnd hwnd, int x, int y, int width, int height, bool repaint) {
    return setWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<uint32_t>(SWP_NOREDRAW)));
}

// SWP_NOACTIVATE is left out, so a visible top-level window is also activated and not just raised.
bool bringWindowToTop(Hwnd hwnd) { return setWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// ---- showing, minimizing and maximizing ----------------------------------

namespace {
Rect minimizedRect(Window& w) {
    // A minimized top-level window is parked far off the screen; it keeps a size but is not seen.
    if (isTopLevel(w)) return {-32000, -32000, -32000 + getSystemMetrics(SM_CXMINIMIZED), -32000 + getSystemMetrics(SM_CYMINIMIZED)};
    // Children line up along the bottom of the parent's client area.
    Window* p = find(w.parent);
    int cw = getSystemMetrics(SM_CXMINIMIZED), ch = getSystemMetrics(SM_CYMINIMIZED);
    int pw = p ? p->client.width() : 0, ph = p ? p->client.height() : 0;
    // Cells are filled from left to right and the rows from the bottom up. In a 500 x 400 client
    // area with cells of 160 x 24, three fit in a row: cell 0 is {0,376,160,400} and cell 4 is
    // {160,352,320,376}. The inner maximum avoids a division by zero, the outer one a row without
    // cells.
    int perRow = std::max(1, pw / std::max(1, cw));
    for (int i = 0;; ++i) {
        Rect r{(i % perRow) * cw, ph - ch * (1 + i / perRow), 0, 0};
        r.right = r.left + cw;
        r.bottom = r.top + ch;
        bool taken = false;
        if (p)
            for (Hwnd h : p->children) {
                Window* k = find(h);
                // Only a minimized sibling lying exactly on the cell blocks it; one that was
                // dragged elsewhere does not.
                if (k && k != &w && (k->style & WS_MINIMIZE) && k->rect == r) taken = true;
            }
        // Gives up looking after 1001 occupied cells and lets the window overlap, so the loop
        // always ends.
        if (!taken || i > 1000) return r;
    }
}
}  // namespace

// Turns the command into a target state, saves or restores the rectangle, and leaves the change
// itself to setWindowPos. The result is whether the window was visible before, not whether the
// call succeeded.
bool showWindow(Hwnd hwnd, int command) {
    Window* w = find(hwnd);
    State& s = state();
    if (!w || hwnd == s.desktop) return false;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    w->hiddenWithOwner = false;  // the program decides from now on
    uint32_t flags = SWP_NOZORDER | SWP_NOACTIVATE;
    bool show = true;
    bool activate = false;
    // Keep leaves the minimized or maximized state alone and changes visibility at most.
    enum { Keep, Min, Max, Normal } target = Keep;
    switch (command) {
    case SW_HIDE: show = false; break;
    case SW_SHOWMINIMIZED: target = Min; activate = true; break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: target = Min; break;
    case SW_SHOWMAXIMIZED: target = Max; activate = true; break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: target = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? Normal : Keep; activate = true;
        // A window minimized while maximized goes back to maximized on SW_RESTORE. SW_SHOWNORMAL
        // skips this and goes straight to the normal size.
        if (command == SW_RESTORE && (w->style & WS_MINIMIZE) && w->maximizedBeforeMinimize) target = Max;
        break;
    case SW_SHOWNOACTIVATE: target = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? Normal : Keep; break;
    case SW_SHOW: activate = true; break;
    case SW_SHOWNA: break;
    default: return wasVisible;
    }
    if (!show) {
        // Hiding a hidden window sends nothing.
        if (!wasVisible) return false;
        sendMessage(hwnd, WM_SHOWWINDOW, 0, 0);
        if (!find(hwnd)) return true;
        setWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    }
    if (!wasVisible) {
        // Sent before WS_VISIBLE is set, which happens later in setWindowPos through the added
        // flag. The handler therefore still finds the window hidden.
        sendMessage(hwnd, WM_SHOWWINDOW, 1, 0);
        if (!(w = find(hwnd))) return false;
        flags |= SWP_SHOWWINDOW;
    }
    Rect r = w->rect;
    bool stateChanged = false;
    if (target == Min && !(w->style & WS_MINIMIZE)) {
        // The normal rectangle is saved only when leaving the normal state. A maximized window has
        // saved it already; saving again would replace it with the maximized rectangle, and the
        // normal size would be lost.
        if (!(w->style & WS_MAXIMIZE)) { w->restore = w->rect; w->restoreValid = true; }
        w->maximizedBeforeMinimize = (w->style & WS_MAXIMIZE) != 0;
        // One state bit replaces the other, so the two are not set together. What the window was
        // before is remembered in maximizedBeforeMinimize.
        w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        r = minimizedRect(*w);
        stateChanged = true;
    } else if (target == Max && !(w->style & WS_MAXIMIZE)) {
        if (!(w->style & WS_MINIMIZE)) { w->restore = w->rect; w->restoreValid = true; }
        MinMaxInfo mm;
        defaultMinMax(hwnd, &mm);
        // The procedure may change the proposed place and size. The state bit is set only
        // afterwards, so the handler still sees the old state.
        sendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LParam>(&mm));
        if (!(w = find(hwnd))) return wasVisible;
        w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        r = {mm.maxPosition.x, mm.maxPosition.y, mm.maxPosition.x + mm.maxSize.x, mm.maxPosition.y + mm.maxSize.y};
        stateChanged = true;
    } else if (target == Normal) {
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        if (w->restoreValid) r = w->restore;
        // The saved rectangle is used up; from now on getRestoredRect answers with the current
        // one.
        w->restoreValid = false;
        w->maximizedBeforeMinimize = false;
        stateChanged = true;
    }
    if (stateChanged) {
        // SWP_FRAMECHANGED forces a new client calculation even if the rectangle happens to stay
        // the same.
        flags |= SWP_FRAMECHANGED | SWP_STATECHANGED;
        if (activate) flags &= ~SWP_NOZORDER;  // only a window being activated comes to the top
    }
    // Called even when the state is unchanged, because it also carries out SWP_SHOWWINDOW.
    // SWP_NOACTIVATE stays set throughout; activation is done at the end of this function.
    setWindowPos(hwnd, HWND_TOP, r.left, r.top, r.width(), r.height(), flags);
    if (stateChanged) mdiChildStateChanged(hwnd);
    if (!(w = find(hwnd))) return wasVisible;
    // Delivers the WM_SIZE and WM_MOVE that createWindowEx put off for an overlapped window. The
    // flag is cleared first, so a handler that calls showWindow does not get them twice.
    if (w->needSize) {
        w->needSize = false;
        sendSizeAndMove(hwnd);
        if (!(w = find(hwnd))) return wasVisible;
    }
    bool topLevel = isTopLevel(*w);
    // Owned windows go away while their owner is minimized and come back with it.
    if (topLevel && stateChanged) {
        bool closing = (w->style & WS_MINIMIZE) != 0;
        // Collected first, since the handlers called below may create or destroy windows.
        std::vector<Hwnd> owned;
        for (Hwnd h : desktopWindow().children)
            if (Window* o = find(h); o && o->owner == hwnd) owned.push_back(h);
        for (Hwnd h : owned) {
            Window* o = find(h);
            if (!o) continue;
            // The last parameter tells the owned window that its owner is the cause. On the way
            // back only windows marked hiddenWithOwner are told, so one that the program hid
            // itself does not reappear.
            if (closing && (o->style & WS_VISIBLE)) sendMessage(h, WM_SHOWWINDOW, 0, SW_PARENTCLOSING);
            else if (!closing && o->hiddenWithOwner) sendMessage(h, WM_SHOWWINDOW, 1, SW_PARENTOPENING);
        }
        if (!(w = find(hwnd))) return wasVisible;
    }
    if (topLevel && (command == SW_MINIMIZE || (target == Min && s.active == hwnd && command != SW_SHOWMINIMIZED)))
        activateNextAfterLosing(hwnd);
    else if (activate && (w->style & WS_VISIBLE)) {
        // Children are not activated in the sense of top-level windows; they get a message
        // instead.
        if (topLevel && !(w->exStyle & WS_EX_NOACTIVATE)) setActiveWindow(hwnd);
        else if (!topLevel) sendMessage(hwnd, WM_CHILDACTIVATE, 0, 0);
    }
    return wasVisible;
}

// ---- metrics and colours ------------------------------------------------

void core::resetSysColors(State& s) {
    // The position in the list is the colour index, so the order must not change: index 1,
    // COLOR_BACKGROUND, is rgb(58, 110, 165). Entries missing at the end would be zero, which is
    // black.
    constexpr std::array<uint32_t, kSysColorCount> classic = {
        rgb(200, 200, 200), rgb(58, 110, 165), rgb(10, 36, 106),  rgb(128, 128, 128), rgb(212, 208, 200),
        rgb(255, 255, 255), rgb(0, 0, 0),      rgb(0, 0, 0),      rgb(0, 0, 0),       rgb(255, 255, 255),
        rgb(212, 208, 200), rgb(212, 208, 200), rgb(128, 128, 128), rgb(10, 36, 106),   rgb(255, 255, 255),
        rgb(212, 208, 200), rgb(128, 128, 128), rgb(128, 128, 128), rgb(0, 0, 0),       rgb(212, 208, 200),
        rgb(255, 255, 255), rgb(64, 64, 64),    rgb(212, 208, 200), rgb(0, 0, 0),       rgb(255, 255, 225),
        rgb(181, 181, 181), rgb(0, 0, 128),     rgb(166, 202, 240), rgb(192, 192, 192), rgb(10, 36, 106),
        rgb(212, 208, 200),
    };
    s.sysColors = classic;
}

}  // namespace kvui

namespace kvui {

// The sizes are fixed, while the screen values follow s.screen. The frame calculations in this
// file all measure through here, so changing a number moves client areas everywhere. An unknown
// index gives 0.
int getSystemMetrics(int index) {
    State& s = state();
    switch (index) {
    case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: return s.screen.width;
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: return s.screen.height;
    case SM_XVIRTUALSCREEN: case SM_YVIRTUALSCREEN: return 0;
    case SM_CXFULLSCREEN: return s.screen.workArea.width();
    // A full-screen client area is the work area less one caption: a height of 738 gives 719.
    case SM_CYFULLSCREEN: return s.screen.workArea.height() - getSystemMetrics(SM_CYCAPTION);
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CYSMCAPTION: return 15;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXSMSIZE: case SM_CYSMSIZE: return 12;
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 18;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXMAXTRACK: return s.screen.width + 12;
    case SM_CYMAXTRACK: return s.screen.height + 12;
    // The 8 is a frame of 4 on both sides, which agrees with the size that defaultMinMax gives a
    // top-level window with a thick frame.
    case SM_CXMAXIMIZED: return s.screen.workArea.width() + 8;
    case SM_CYMAXIMIZED: return s.screen.workArea.height() + 8;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_CXMINSPACING: return 160;
    case SM_CYMINSPACING: return 24;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: case SM_CMONITORS: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_SWAPBUTTON: return s.swapButtons ? 1 : 0;
    default: return 0;
    }
}

uint32_t getSysColor(int index) {
    // An index out of range gives 0, which cannot be told from black.
    if (index < 0 || index >= kSysColorCount) return 0;
    return state().sysColors[static_cast<size_t>(index)];
}

void setSysColor(int index, uint32_t colorRef) {
    if (index < 0 || index >= kSysColorCount) return;
    state().sysColors[static_cast<size_t>(index)] = colorRef & 0xFFFFFFu;
    // topLevelWindows returns a copy, so a handler may open or close windows during the loop. Only
    // top-level windows are told; passing the news to their children is up to them.
    for (Hwnd h : topLevelWindows()) sendMessage(h, WM_SYSCOLORCHANGE, 0, 0);
}

// pvParam must point to the type that the action writes: a Rect, an int or a uint32_t.
// SPI_SETDRAGFULLWINDOWS takes its value from uiParam instead. The last parameter is ignored, and
// an unknown action gives false.
bool systemParametersInfo(uint32_t action, uint32_t uiParam, void* pvParam, uint32_t) {
    State& s = state();
    switch (action) {
    case SPI_GETWORKAREA:
        if (!pvParam) return false;
        *static_cast<Rect*>(pvParam) = s.screen.workArea;
        return true;
    case SPI_GETDRAGFULLWINDOWS:
        if (!pvParam) return false;
        *static_cast<int*>(pvParam) = s.dragFullWindows ? 1 : 0;
        return true;
    case SPI_SETDRAGFULLWINDOWS:
        s.dragFullWindows = uiParam != 0;
        return true;
    case SPI_GETWHEELSCROLLLINES:
        if (!pvParam) return false;
        *static_cast<uint32_t*>(pvParam) = 3;
        return true;
    default: return false;
    }
}

ScreenInfo screenInfo() { return state().screen; }

void setScreenInfo(const ScreenInfo& screen) {
    State& s = state();
    // Stored before desktopWindow is called, so a desktop created at this moment already has the
    // new size.
    s.screen = screen;
    Window& d = desktopWindow();
    // The desktop is changed by hand because setWindowPos refuses it. Rectangle, client area and
    // surface must change together.
    d.rect = {0, 0, screen.width, screen.height};
    d.client = d.rect;
    d.surface.resize(screen.width, screen.height, pixelFromColorRef(s.sysColors[COLOR_BACKGROUND]));
    // The windows are only told, with 32 bits per pixel and the new size; they are not moved or
    // resized here.
    for (Hwnd h : topLevelWindows())
        sendMessage(h, WM_DISPLAYCHANGE, 32, makeLParam(screen.width, screen.height));
}

// ---- start and reset ----------------------------------------------------

void startWindowSystem() {
    State& s = state();
    if (s.started) return;
    // Set before the registrations below, so calls that come back here from them return at once.
    s.started = true;
    desktopWindow();
    registerMdiClientClass();
    registerMessageBoxClasses();
    registerControlClasses();
    // The views are copied because messageBox needs terminated strings. The box belongs to
    // whichever window is active when the prompt appears.
    kvsys::setPromptHandler([](std::string_view text, std::string_view caption, uint32_t style) {
        std::string t(text), c(caption);
        return messageBox(getActiveWindow(), t.c_str(), c.c_str(), style | MB_TASKMODAL);
    });
}

void resetWindowSystem() {
    State& s = state();
    // Destroy from the top; procedures may still run during destruction.
    for (int guard = 0; guard < 1000; ++guard) {
        auto tops = desktopWindow().children;
        if (tops.empty()) break;
        destroyWindow(tops.front());
        // This happens when the window is already marked as destroying, for example if the reset
        // is called from its own WM_DESTROY: destroyWindow then returns without freeing it. The
        // record is dropped here without further messages.
        if (find(tops.front())) {  // a window that refuses to go is removed by force
            if (Window* w = find(tops.front())) {
                removeFromParent(*w);
                uint16_t slot = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(tops.front()) & 0xFFFF);
                s.slots[slot].reset();
                s.freeSlots.push_back(slot);
            }
        }
    }
    resetExtras();
    Backend* keepBackend = s.backend;
    uint32_t serial = s.nextSerial;
    // Removed during the teardown so that no prompt tries to open a message box; startWindowSystem
    // installs it again at the end.
    if (s.started) kvsys::setPromptHandler({});
    s.slots.clear();
    s.freeSlots.clear();
    s.classes.clear();
    s.queue.clear();
    s.incoming.clear();
    s.timers.clear();
    s.drops.clear();
    s.modalAnswers.clear();
    s.registered.clear();
    s.nextRegistered = kFirstRegisteredMessage;
    // The desktop's record went with the slots, so its handle must go too. desktopWindow then
    // builds a new one.
    s.desktop = nullptr;
    s.active = s.focus = s.capture = nullptr;
    s.quitPending = false;
    s.quitCode = 0;
    s.sendDepth = 0;
    s.exhaustedInARow = 0;
    s.keyState.fill(0);
    s.asyncState.fill(0);
    s.cursor = {};
    s.swapButtons = false;
    s.lastClick = {};
    s.screen = ScreenInfo{};
    s.dragFullWindows = true;
    s.cursorShape = IDC_ARROW;
    s.cursorCount = 0;
    s.programCursors.clear();
    s.cursorImages.clear();
    s.brushResolver = nullptr;
    // Without this the call at the end would return at once, leaving no desktop and no built-in
    // classes.
    s.started = false;
    s.nextAtom = 0xC000;
    resetSysColors(s);
    s.backend = keepBackend;
    s.nextSerial = serial;  // handles of the old run never come back
    // The system is ready for use again afterwards, with its own classes in place. Classes
    // registered by the program are gone and have to be registered anew.
    startWindowSystem();
}

}  // namespace kvui

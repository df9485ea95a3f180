// Seeded random sequences of window operations, with procedures that
// re-enter the core, checked after every step against what must stay true:
// the tree and z-order lists are consistent, surfaces match window sizes,
// the active window is a live top-level window holding the focus, and the
// capture is a live window.
#include <random>
#include <set>

#include "fixture.h"

namespace kvtest_ui {
namespace {

using Invariants = UiTest;

// Runs seeded random window operations against the headless core and checks its structure after
// every step. checkTree walks down from the desktop, sharing one set of handles over the whole
// walk, so a window listed twice or a cycle fails on insertion and ends that descent. The test
// then checks the active window, focus, capture and topmost order. A failed ASSERT leaves only the
// function it stands in, so the caller must ask HasFatalFailure() after the walk.
void checkTree(Hwnd parent, std::set<Hwnd>& seenHandles, int depth) {
    for (Hwnd h : childWindows(parent)) {
        ASSERT_TRUE(isWindow(h));
        ASSERT_TRUE(seenHandles.insert(h).second) << "listed twice";
        // Windows directly under the desktop are left out of the parent check.
        if (depth > 0) {
            ASSERT_EQ(getAncestor(h, GA_PARENT), parent);
        }
        Rect r;
        ASSERT_TRUE(getWindowRect(h, &r));
        // The surface covers the whole window with its frame, so it is compared with the window
        // rectangle and not the client one.
        const Surface* s = windowSurface(h);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->width, r.width());
        ASSERT_EQ(s->height, r.height());
        // The sides are widened before multiplying, so the product is not formed in int.
        ASSERT_EQ(s->pixels.size(), static_cast<size_t>(s->width) * static_cast<size_t>(s->height));
        Rect c;
        getClientRect(h, &c);
        // The client area must fit in the surface: an origin at 4 and a client width of 200 need a
        // surface at least 204 wide.
        Point o = clientOrigin(h);
        ASSERT_GE(o.x, 0);
        ASSERT_GE(o.y, 0);
        ASSERT_LE(o.x + c.width(), s->width);
        ASSERT_LE(o.y + c.height(), s->height);
        checkTree(h, seenHandles, depth + 1);
    }
}

TEST_F(Invariants, RandomOperationsKeepTheCoreConsistent) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        // Each seed starts from an empty system, so the class SetUp registered has to be
        // registered again.
        headless::reset();
        WndClass c;
        c.className = "TestWindow";
        c.wndProc = recordingProc;
        c.style = CS_DBLCLKS;
        registerClass(c);
        // Handlers are keyed by window handle, and an old entry would answer for a new window with
        // the same handle.
        handlers().clear();
        std::mt19937 rng(seed);
        // Gives 0 to n - 1; n must not be 0. Adding, removing or reordering calls changes every
        // later step of a seed.
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
        std::vector<Hwnd> live;
        // Some windows destroy themselves or others, or move the focus, from
        // inside their procedures.
        nextCreated() = [&](Hwnd h, uint32_t m, WParam, LParam, LResult*) {
            // recordingProc stores this handler for each window at WM_NCCREATE. It returns false
            // throughout, so defWindowProc still runs afterwards, for 0x600 even with a handle
            // just destroyed.
            if (m == 0x600) destroyWindow(h);
            // The low three bits of the handle select which windows misbehave. The destruction is
            // posted, so it strikes at some later pump rather than during the focus change.
            if (m == WM_KILLFOCUS && (reinterpret_cast<uintptr_t>(h) & 7) == 3 && !live.empty())
                postMessage(live.front(), 0x600, 0, 0);
            // Drops the focus in the middle of an activation.
            if (m == WM_ACTIVATE && (reinterpret_cast<uintptr_t>(h) & 7) == 5) setFocus(nullptr);
            return false;
        };
        for (int step = 0; step < 1500; ++step) {
            // One operation can end several windows, so the list is refreshed before a target is
            // chosen.
            live.erase(std::remove_if(live.begin(), live.end(), [](Hwnd h) { return !isWindow(h); }), live.end());
            // Null while no window lives; the cases below either test for it or pass it on as no
            // window.
            Hwnd any = live.empty() ? nullptr : live[static_cast<size_t>(pick(static_cast<int>(live.size())))];
            switch (pick(17)) {
            case 0:
            case 1: {
                uint32_t styles[] = {WS_OVERLAPPEDWINDOW, WS_POPUP | WS_BORDER, WS_POPUP | WS_CAPTION | WS_SYSMENU};
                Hwnd owner = pick(3) == 0 ? any : nullptr;
                // A child window is not used as an owner.
                if (owner && (windowStyle(owner) & WS_CHILD)) owner = nullptr;
                Hwnd h = createWindowEx(pick(4) == 0 ? static_cast<uint32_t>(WS_EX_TOPMOST) : 0u, "TestWindow", "w",
                                        styles[pick(3)] | (pick(2) ? WS_VISIBLE : 0u), pick(500), pick(400),
                                        20 + pick(300), 20 + pick(300), owner, 0, 0, nullptr);
                if (h) live.push_back(h);
                break;
            }
            case 2:
                if (any) {
                    uint32_t ex = pick(2) ? static_cast<uint32_t>(WS_EX_CLIENTEDGE) : 0u;
                    // pick(120) can give 0, so the frame may be larger than the window; the client
                    // bounds in checkTree must hold even then.
                    Hwnd h = createWindowEx(ex, "TestWindow", "c", WS_CHILD | (pick(3) ? WS_VISIBLE : 0u) | (pick(2) ? WS_THICKFRAME : 0u),
                                            pick(100), pick(100), pick(120), pick(120), any, 1, 0, nullptr);
                    if (h) live.push_back(h);
                }
                break;
            case 3: if (any) destroyWindow(any); break;
            // pick(6) must match the number of entries in the array.
            case 4: if (any) showWindow(any, std::array{SW_HIDE, SW_SHOW, SW_SHOWNA, SW_MINIMIZE, SW_SHOWMAXIMIZED, SW_RESTORE}[static_cast<size_t>(pick(6))]); break;
            case 5: if (any) setActiveWindow(any); break;
            case 6: if (any) setFocus(any); break;
            case 7: if (any) setCapture(any); else releaseCapture(); break;
            case 8: if (any) enableWindow(any, pick(3) != 0); break;
            // Positions start at -50 and sizes at 0, which covers windows partly off screen and
            // empty ones.
            case 9: if (any) setWindowPos(any, pick(2) ? HWND_TOP : HWND_BOTTOM, pick(600) - 50, pick(500) - 50, pick(400), pick(400), pick(2) ? static_cast<uint32_t>(SWP_NOACTIVATE) : 0u); break;
            case 10: headless::click(MouseButton::Left, pick(800), pick(600)); break;
            case 11: if (any) postMessage(any, 0x600, 0, 0); break;
            case 12: headless::keyPress(pick(2) ? static_cast<int>(VK_ESCAPE) : 'A'); break;
            // Toggling the sizing border changes the style of a window that already exists.
            case 13: if (any) setWindowLong(any, GWL_STYLE, static_cast<int32_t>(windowStyle(any) ^ WS_THICKFRAME)); break;
            case 14:  // a modal box, sometimes answered, over whatever is queued
                if (pick(2)) headless::answerNextModal(IDNO);
                messageBox(any, "t", "c", MB_YESNOCANCEL);
                break;
            case 15:
                if (any) {
                    Rect r;
                    // The corner is read first, so that the cursor starts within 50 pixels of it
                    // in both directions.
                    getWindowRect(any, &r);
                    headless::mouseMove(r.left + pick(50), r.top + pick(50));
                    sendMessage(any, WM_SYSCOMMAND, pick(2) ? SC_MOVE + 2u : SC_SIZE + 8u, makeLParam(r.left, r.top));
                }
                break;
            case 16: if (any) sendMessage(any, WM_SYSCOMMAND, std::array{SC_CLOSE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}[static_cast<size_t>(pick(4))], 0); break;
            }
            // Pumping on about a third of the steps lets messages pile up for windows that are
            // destroyed before delivery.
            if (pick(3) == 0) pumpAll();
            std::set<Hwnd> listed;
            checkTree(getDesktopWindow(), listed, 0);
            // Without this check the loop would run on after a broken tree. The added failure
            // supplies the seed and step, which checkTree does not know.
            if (HasFatalFailure()) {
                ADD_FAILURE() << "seed " << seed << " step " << step;
                return;
            }
            Hwnd active = getActiveWindow();
            if (active) {
                ASSERT_TRUE(isWindow(active));
                // A window is its own root only when it is top-level.
                ASSERT_EQ(getAncestor(active, GA_ROOT), active) << "seed " << seed << " step " << step;
            }
            if (Hwnd f = getFocus()) {
                ASSERT_TRUE(isWindow(f));
                // Without an active window no window may hold the focus either. The reverse is
                // allowed: an active window may have no focus in it.
                ASSERT_EQ(getAncestor(f, GA_ROOT), active) << "seed " << seed << " step " << step;
            }
            // The holder need only be alive; it may belong to an inactive window.
            if (Hwnd cap = getCapture()) {
                ASSERT_TRUE(isWindow(cap));
            }
            // Topmost windows come first among the top-level windows.
            bool seenPlain = false;
            for (Hwnd h : topLevelWindows()) {
                bool top = (windowExStyle(h) & WS_EX_TOPMOST) != 0;
                // Once a plain window has been passed, no topmost one may follow: topmost, plain,
                // topmost fails at the third.
                ASSERT_FALSE(top && seenPlain) << "seed " << seed << " step " << step;
                seenPlain = seenPlain || !top;
            }
        }
        // The handler refers to this pass's live list, so windows created later must not receive
        // it.
        nextCreated() = nullptr;
    }
}

}  // namespace
}  // namespace kvtest_ui

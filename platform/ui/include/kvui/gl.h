// OpenGL on windows: pixel formats, rendering contexts, buffer swaps and the
// display-list numbers of each context.
//
// Every GL window renders through EGL (Mesa, compatibility profile, no
// window-system surface) into a framebuffer object: a front and a back
// colour attachment and a depth attachment, all owned by the window and
// sized to its client area from the moment the window is resized. A swap
// copies back to front (the back keeps its picture) and the front reaches the
// window's Surface, where the backend and snapshots see it. The read back
// into the Surface waits until someone looks: windowSurface, a window DC
// drawing or reading, snapshots and the backends' pictures, an erase or a
// resize of the window; a frame that nobody looks at is never read back. The
// backend hears of the change at the swap.
//
// Invariants
//  - Every context lives in one EGL share group (a hidden root context is
//    its first member and lives for the run), so attachments and display
//    lists are reachable from each of them.
//  - Framebuffer objects are not shared: one is made per context and
//    window, on the window's attachments, the first time the context draws
//    to that window.
//  - Each context has its own space of display-list numbers: the list
//    wrappers below translate the program's numbers to names of the share
//    group, so list 5 of one context is never list 5 of another.
//  - A window's Surface, whenever it is looked at, shows the front
//    attachment as of the last swap, present or flush; nothing else of GL
//    reaches it, and GDI drawn after a swap lands over that frame. The same
//    holds for the bitmap of a memory DC with a bitmap format (read back at
//    once). While drawing may reach a window's front directly (a single
//    buffer, or a context whose draw buffer takes in the front) swaps read
//    back at once; choosing such a draw buffer reads back what is waiting.
//
// Calls that name a buffer (GL_FRONT, GL_BACK) or flush must go through
// the wrappers here; every other GL call is made directly on the current
// context. Single user-interface thread.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "kvui/gdi.h"
#include "kvui/window.h"

namespace kvui {

// ---- pixel formats ----------------------------------------------------------
constexpr uint32_t PFD_DOUBLEBUFFER = 0x1, PFD_STEREO = 0x2, PFD_DRAW_TO_WINDOW = 0x4, PFD_DRAW_TO_BITMAP = 0x8,
                   PFD_SUPPORT_GDI = 0x10, PFD_SUPPORT_OPENGL = 0x20, PFD_GENERIC_FORMAT = 0x40,
                   PFD_NEED_PALETTE = 0x80, PFD_SWAP_EXCHANGE = 0x200, PFD_SWAP_COPY = 0x400,
                   PFD_GENERIC_ACCELERATED = 0x1000;
constexpr uint8_t PFD_TYPE_RGBA = 0, PFD_TYPE_COLORINDEX = 1;
constexpr uint8_t PFD_MAIN_PLANE = 0;

#pragma pack(push, 1)
struct PIXELFORMATDESCRIPTOR {
    uint16_t nSize = 40;
    uint16_t nVersion = 1;
    uint32_t dwFlags = 0;
    uint8_t iPixelType = 0;
    uint8_t cColorBits = 0;
    uint8_t cRedBits = 0, cRedShift = 0, cGreenBits = 0, cGreenShift = 0, cBlueBits = 0, cBlueShift = 0;
    uint8_t cAlphaBits = 0, cAlphaShift = 0;
    uint8_t cAccumBits = 0, cAccumRedBits = 0, cAccumGreenBits = 0, cAccumBlueBits = 0, cAccumAlphaBits = 0;
    uint8_t cDepthBits = 0, cStencilBits = 0, cAuxBuffers = 0;
    uint8_t iLayerType = 0, bReserved = 0;
    uint32_t dwLayerMask = 0, dwVisibleMask = 0, dwDamageMask = 0;
};
#pragma pack(pop)
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "PIXELFORMATDESCRIPTOR is 40 bytes");

// Formats are numbered from 1. The table is the same for every device: window
// formats (double buffer, swap copy) and window-and-bitmap formats (single
// buffer), colour 24 or 32, alpha 0 or 8, depth 16, 24 or 32, all generic
// (the software renderer).
// Returns the number of formats, or 0 when the DC is not live or format is out
// of range; fills out (size bytes at most) when given.
int DescribePixelFormat(HDC dc, int format, uint32_t size, PIXELFORMATDESCRIPTOR* out);
// The format closest to the request: 0 when none offers the requested
// buffers (double buffer, window, bitmap, OpenGL) and pixel type.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request);
// Sets the format of the DC's window (or of a memory DC: then the bitmap
// selected into it is what a context renders into, and a flush or swap
// writes the picture into its bits). A window keeps its first format:
// setting another fails, setting the same again succeeds.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);
int GetPixelFormat(HDC dc);  // 0 when none is set

// ---- rendering contexts -----------------------------------------------------
struct GlContext;
using HGLRC = GlContext*;
// Null when the DC has no pixel format or EGL cannot make a context.
// A memory DC renders into its selected bitmap (not a monochrome one).
HGLRC wglCreateContext(HDC dc);
BOOL wglDeleteContext(HGLRC context);  // releases it first when it is current
// Null context: makes no context current. Fails for a dead context, a DC
// without a window (or memory DC) or one whose format differs from the
// context's.
BOOL wglMakeCurrent(HDC dc, HGLRC context);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
// "glAddSwapHintRectWIN" (see addSwapHintRect) and GL entry points.
void* wglGetProcAddress(const char* name);
// Copies back to front (the whole client area, or the hinted rectangles) for
// the window's surface to take when it is next looked at. FALSE for a window
// without GL.
BOOL SwapBuffers(HDC dc);

namespace gl {
// The swap-hint extension: the next swap of the current window copies only
// the rectangles given since the last swap (GL coordinates, origin bottom left).
void addSwapHintRect(int x, int y, int width, int height);
// Copies a rectangle of the back to the front attachment and composites it
// (GL coordinates, clipped to the client area). False without a current window.
bool presentRect(int x, int y, int width, int height);
// GL_FRONT, GL_BACK, GL_FRONT_AND_BACK (and GL_LEFT, GL_FRONT_LEFT, ...) map
// to the window's attachments; GL_NONE draws nothing.
void drawBuffer(uint32_t mode);
void readBuffer(uint32_t mode);
// Tells that the front drawing since the front was last composited lies in
// this rectangle (GL coordinates): the next flush reads back only the
// rectangles told, where all of that drawing was told after a drawBuffer
// to the front on a clean front (else it reads the whole window, as always
// on a single-buffered one).
void damageFront(int x, int y, int width, int height);
// glFlush / glFinish; when the front attachment was drawn since the last
// composite, composites it again.
void flush();
void finish();
// What the current context has drawn goes to the driver's rasterizer now,
// nothing copied or waited for: a software driver draws it on its own
// threads while the caller goes on, not when the picture is next taken
// (contexts switched are not flushed). Not while a list is compiled.
void startDrawing();
// glReadPixels from the read buffer of the current window.
void readPixels(int x, int y, int width, int height, uint32_t format, uint32_t type, void* pixels);
// A save-under: the current window's back colour and depth in a rectangle
// (GL coordinates, clipped to the client area) kept aside, so that
// restoreBack puts them back without drawing again what lay there. One
// rectangle is kept per window; keeping another drops it. Returns its token,
// 0 when nothing was kept (no current window with a back buffer, a list
// compiling, an empty rectangle, a driver without image copies).
uint64_t keepBack(int x, int y, int width, int height);
// Puts back, on the current window, what keepBack kept under token, and
// drops it; false, nothing changed, when the window keeps nothing under
// token or its attachments were made again since (a resize).
bool restoreBack(uint64_t token);
// A checksum (never 0) of the current window's back colour in a rectangle
// (read back: waits for the driver); 0 when nothing could be read.
uint64_t backChecksum(int x, int y, int width, int height);
// SwapBuffers of the current window's hinted rectangles (or its whole
// client area), the copy to the front kept back until the front is next
// wanted: the window's picture taken, its front drawn on or read, its
// attachments changed, a flush, or a swap made now. A drawer that swaps
// each of a run of small drawings, drawing nothing it does not swap, has
// the run presented once (each copy waits for the driver to finish the
// drawing before it). The back must hold from the swap on what the swap
// is to show. False for a window without GL.
bool swapLater(HDC dc);
// Follows a change of the current window's client size (the attachments are
// re-made, contents lost). Resizing a window does this at once, so a caller
// need not; swaps and make-current check it too.
void syncDrawable();

// Display lists in the current context's space of numbers. The layer keeps
// a list in its own memory while the list holds only commands it records
// (vertices, colours, normals, client-array draws, matrices, lights and
// materials, enables, line and polygon state, calls of lists) and plays
// them when the list is called, so the driver draws runs of lists at once;
// any other command GL compiles makes the list the driver's.
uint32_t genLists(int range);
void newList(uint32_t list, uint32_t mode);
// A list of state that other lists call (a colour, a line width, a drawing
// class, a figure's attributes): it is left without newList's padding, so
// it stays in the driver's store of small lists and costs little to call,
// while that store holds few (a thousand or so; beyond, it is padded).
void newStateList(uint32_t list, uint32_t mode);
void endList();
void callList(uint32_t list);
// Lists called in their order with nothing between them (the zeros left
// out): the state each sets again as the one before did is not issued again.
void callListRun(const int32_t* lists, int count);
// type GL_UNSIGNED_INT, GL_INT, GL_UNSIGNED_SHORT, GL_SHORT, GL_UNSIGNED_BYTE or GL_BYTE.
void callLists(int count, uint32_t type, const void* lists);
void listBase(uint32_t base);
void deleteLists(uint32_t list, int range);
bool isList(uint32_t list);
// List `list` of the current context made the same as that number's list in
// context `from` without compiling it again: its commands copied, each list
// it calls being this context's list of the same number. Only a list the
// layer records, all of whose called lists are defined here, is copied;
// false (the list left as it was) otherwise, and then the caller compiles.
bool copyList(HGLRC from, uint32_t list);
// A list set aside and given back without compiling it again (an undo puts
// back the lists a change replaced). takeListName hands over the share
// group's list behind number `list` of the current context, the number
// left without one (0: it had no defined list, or a list is compiling).
// putListName makes such a list number `list` of the current context
// again, the list the number had deleted (false, nothing changed, while a
// list compiles). dropListName deletes a list taken and not put back.
uint32_t takeListName(uint32_t list);
bool putListName(uint32_t list, uint32_t name);
void dropListName(uint32_t name);
// How many lists (not state lists) the share group's contexts have opened
// with newList, for a caller that keeps lists aside while nothing is built;
// state lists are called by number, so a list set aside calls their
// contents as they are when it is played.
uint64_t listsCompiled();

// The layer's own definition of a GL entry point (glBegin, glCallList, ...),
// null for one it does not define: for a program that stands entry points
// of its own in front of the layer's (the tests' call recorder) and hands
// the calls on.
void* layerEntryPoint(const char* name);

// For tests: what the current context is drawing into, and the name of the
// share group's list behind one of its numbers (0 when unmapped).
Hwnd currentWindow();
uint32_t sharedListName(uint32_t list);
}  // namespace gl

namespace gl::testing {
// Replaces the format table (empty: the built-in one) and lets a test refuse
// SetPixelFormat for chosen formats. Both stay until reset.
void setFormatTable(std::vector<PIXELFORMATDESCRIPTOR> formats);
void setRefusal(std::function<bool(int format)> refuse);
void reset();
// The lists the layer holds recorded in its own memory (drawn as their
// commands, not by the driver), and of those the ones a driver list calls.
int recordedLists();
int mirroredLists();
// The state commands runs of lists have left out (callListRun).
long runSkips();
}  // namespace gl::testing

}  // namespace kvui

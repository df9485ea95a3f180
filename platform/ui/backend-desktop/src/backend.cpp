// The desktop backend on Qt's GUI module.
//
// Invariants
//  - One native window per visible top-level window of the core; it is made
//    when the core's window first shows and goes when the core's goes.
//  - A top-level window with a caption is decorated by the window manager:
//    its native window shows what lies inside the core's border and caption
//    (menu bar, scroll bars and client area, laid out by the core), and the
//    manager's title, minimise, maximise and close reach the core as its
//    system commands. Every other top-level window is undecorated and shows
//    the core's whole surface, caption and all.
//  - Pop-ups (menus, drop-downs, tips) are transient windows of a native
//    owner, so that a display server that places pop-ups only relative to
//    their parent puts them where the core does.
//  - Native events never call window procedures directly: they queue raw
//    input or mark windows for drawing, and the core takes them in its wait.
//  - A geometry the core set is not sent back to it when the native window
//    reports it; only a change the window manager made is.
#include <QBackingStore>
#include <QCursor>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "hlwaz/codepage.h"
#include "keys.h"
#include "kvui/backend.h"
#if KV_HAVE_PORTAL
#include "portal.h"
#endif
#include "kvui/clipboard.h"
#include "kvui/desktop.h"
#include "kvui/gdi.h"
#include "kvui/headless.h"
#include "kvui/sound.h"
#include "kvui/window.h"
#ifdef KV_HAVE_SOUND
#include "sound.h"
#endif

namespace kvui::desktop {
namespace {

using kv::codepage::sjisToUtf8;
using kv::codepage::utf16ToSjis;
using kv::codepage::utf8ToSjis;

class NativeWindow;

// ---- clipboard ---------------------------------------------------------------------------

constexpr const char* kPrivateMimePrefix = "application/x-kelvane-";

QImage imageFromDib(const std::vector<uint8_t>& dib) {
    if (dib.size() < sizeof(BITMAPINFOHEADER)) return {};
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof h);
    const int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (h.biSize < sizeof h || width <= 0 || height <= 0 || width > 32768 || height > 32768) return {};
    size_t colours = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? size_t{1} << h.biBitCount : 0);
    if (h.biCompression == 3) colours = 3;  // three masks
    const size_t bitsAt = h.biSize + colours * 4;
    const size_t need = bitsAt + static_cast<size_t>(DibRowBytes(width, h.biBitCount)) * height;
    if (need > dib.size()) return {};
    Surface s(width, height);
    HDC dc = CreateSurfaceDC(&s);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
    const int lines = SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, dib.data() + bitsAt, info,
                                        DIB_RGB_COLORS);
    DeleteDC(dc);
    if (lines <= 0) return {};
    QImage out(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* d = reinterpret_cast<uint32_t*>(out.scanLine(y));
        const uint32_t* r = s.row(y);
        for (int x = 0; x < width; ++x) d[x] = r[x] | 0xFF000000u;
    }
    return out;
}

// A 32-bit DIB, rows bottom first, as the clipboard's CF_DIB.
std::vector<uint8_t> dibFromImage(const QImage& image) {
    QImage img = image.convertToFormat(QImage::Format_RGB32);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = img.width();
    h.biHeight = img.height();
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biSizeImage = static_cast<uint32_t>(img.width()) * img.height() * 4;
    std::vector<uint8_t> out(sizeof h + h.biSizeImage);
    std::memcpy(out.data(), &h, sizeof h);
    uint8_t* bits = out.data() + sizeof h;
    for (int y = 0; y < img.height(); ++y) {
        const uchar* row = img.constScanLine(img.height() - 1 - y);
        auto* d = reinterpret_cast<uint32_t*>(bits + static_cast<size_t>(y) * img.width() * 4);
        std::memcpy(d, row, static_cast<size_t>(img.width()) * 4);
        for (int x = 0; x < img.width(); ++x) d[x] &= 0xFFFFFFu;
    }
    return out;
}

std::string withoutTerminator(const std::vector<uint8_t>& bytes) {
    std::string s(bytes.begin(), bytes.end());
    if (auto z = s.find('\0'); z != std::string::npos) s.resize(z);
    return s;
}

class QtClipboard final : public SystemClipboard {
public:
    bool changed = true;  // what is there at start belongs to someone else

    bool fetch(ClipboardFormats* formats) override {
        QClipboard* cb = QGuiApplication::clipboard();
        if (!changed || cb->ownsClipboard()) return false;
        changed = false;
        const QMimeData* md = cb->mimeData();
        if (!md) return true;
        for (const QString& mime : md->formats()) {
            if (!mime.startsWith(kPrivateMimePrefix)) continue;
            std::string name = mime.mid(static_cast<int>(std::strlen(kPrivateMimePrefix))).toStdString();
            if (uint32_t f = registerClipboardFormat(name)) {
                QByteArray b = md->data(mime);
                (*formats)[f].assign(b.begin(), b.end());
            }
        }
        if (md->hasText()) {
            std::u16string u(reinterpret_cast<const char16_t*>(md->text().utf16()), md->text().size());
            std::string sjis = utf16ToSjis(u);
            (*formats)[CF_TEXT].assign(sjis.begin(), sjis.end());
            (*formats)[CF_TEXT].push_back(0);
            auto& w = (*formats)[CF_UNICODETEXT];
            w.resize((u.size() + 1) * 2, 0);
            std::memcpy(w.data(), u.data(), u.size() * 2);
        }
        if (md->hasImage()) {
            QImage img = qvariant_cast<QImage>(md->imageData());
            if (!img.isNull()) (*formats)[CF_DIB] = dibFromImage(img);
        }
        return true;
    }

    void publish(const ClipboardFormats& formats) override {
        auto md = std::make_unique<QMimeData>();
        for (const auto& [format, bytes] : formats) {
            if (format == CF_TEXT) {
                md->setText(QString::fromStdString(sjisToUtf8(withoutTerminator(bytes))));
            } else if (format == CF_UNICODETEXT && !formats.count(CF_TEXT)) {
                std::u16string u(bytes.size() / 2, u'\0');
                std::memcpy(u.data(), bytes.data(), u.size() * 2);
                if (auto z = u.find(u'\0'); z != std::u16string::npos) u.resize(z);
                md->setText(QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size())));
            } else if (format == CF_DIB) {
                QImage img = imageFromDib(bytes);
                if (!img.isNull()) md->setImageData(img);
            } else if (std::string name = clipboardFormatName(format); !name.empty()) {
                md->setData(QString(kPrivateMimePrefix) + QString::fromStdString(name),
                            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
            }
        }
        QGuiApplication::clipboard()->setMimeData(md.release());
        changed = false;
    }
};

// ---- the backend -------------------------------------------------------------------------

class DesktopBackend final : public Backend {
public:
    std::unique_ptr<QGuiApplication> app;
    QElapsedTimer clock;
    std::map<Hwnd, std::unique_ptr<NativeWindow>> natives;
    std::set<Hwnd> dirty;
    bool inputArrived = false;
    bool presenting = false;
    QtClipboard clipboard;
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
    QTimer wakeTimer;

    uint64_t now() override { return 1000 + static_cast<uint64_t>(clock.elapsed()); }
    void sleep(uint32_t milliseconds) override {
        present();
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    void poll() override {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        present();
    }
    Wake wait(uint64_t nextTimerDue) override {
        for (;;) {
            present();
            if (inputArrived) {
                inputArrived = false;
                return Wake::Input;
            }
            if (nextTimerDue != kNoTimer && now() >= nextTimerDue) return Wake::Timer;
            if (nextTimerDue != kNoTimer) wakeTimer.start(static_cast<int>(std::min<uint64_t>(nextTimerDue - now(), 1u << 30)));
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
            wakeTimer.stop();
        }
    }
    void windowChanged(Hwnd hwnd) override { markDirty(hwnd); }
    void surfaceChanged(Hwnd hwnd, const Rect&) override { markDirty(hwnd); }
    void beep(uint32_t, uint32_t milliseconds) override { sleep(milliseconds); }
    void cursorChanged(Hcursor cursor) override;

    void markDirty(Hwnd hwnd) {
        Hwnd root = getAncestor(hwnd, GA_ROOT);
        dirty.insert(root ? root : hwnd);
    }
    void present();
    void syncScreens();
};

DesktopBackend* g_backend = nullptr;
#ifdef KV_HAVE_SOUND
std::unique_ptr<SoundDevice> g_sounds;
#endif

Point screenPoint(const QPointF& p) { return {static_cast<int>(p.x()), static_cast<int>(p.y())}; }

// A top-level window with a caption: the window manager decorates it.
bool decorated(Hwnd hwnd) {
    const uint32_t style = windowStyle(hwnd);
    return !(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION;
}

// What of the core's window rectangle the native window shows.
Rect shownInsets(Hwnd hwnd) {
    Rect in;
    if (decorated(hwnd)) getFrameInsets(hwnd, &in);
    return in;
}

// The window state the core's style asks of the window manager.
Qt::WindowStates stateOf(Hwnd hwnd) {
    const uint32_t style = windowStyle(hwnd);
    if (style & WS_MINIMIZE) return Qt::WindowMinimized;
    if (style & WS_MAXIMIZE) return Qt::WindowMaximized;
    return Qt::WindowNoState;
}

constexpr int kNoLimit = (1 << 24) - 1;  // Qt's largest window size

class NativeWindow final : public QWindow {
public:
    Hwnd hwnd;
    QBackingStore store{this};
    QRect placed;                               // the geometry last set from the core
    Qt::WindowStates asked = Qt::WindowNoState;  // the state last asked of, or told by, the manager
    Qt::WindowFlags given;                       // the flags last set from the core's styles
    // A state the manager gave the window is the core's to carry out: until
    // it has, the core's geometry is not imposed on the manager, and the
    // manager's is held back (coreFollowed takes it in).
    bool awaitingCore = false;
    bool managerGeometryHeld = false;
    // A manager that moves a window before it says it maximised or minimised
    // it: the core's normal rectangle from before such a move, while nothing
    // has been presented since.
    Rect beforeManager;
    bool managerMoveFresh = false;
    // A layered window with a colour key shows only its pixels off the key:
    // the rest is cut away with a shape, so that what lies below shows and
    // takes the mouse. Empty: nothing of the window is left to show.
    QRegion keyShape;
    bool keyShapeKnown = false;

    NativeWindow(Hwnd h, Qt::WindowFlags flags) : hwnd(h) {
        setSurfaceType(QSurface::RasterSurface);
        giveFlags(flags);
    }

    void giveFlags(Qt::WindowFlags flags) {
        if (flags == given) return;
        given = flags;
        setFlags(flags);
    }

    // r: the part of the core's window that this window shows, on the screen.
    void place(const Rect& r) {
        QRect g(r.left, r.top, std::max(1, r.width()), std::max(1, r.height()));
        if (g == placed) return;
        placed = g;
        if (!(windowStyle(hwnd) & WS_THICKFRAME) && decorated(hwnd)) {
            // The manager offers no resizing of a frame the core keeps fixed.
            setMinimumSize(g.size());
            setMaximumSize(g.size());
        } else if (maximumSize() != QSize(kNoLimit, kNoLimit)) {
            setMinimumSize(QSize(0, 0));
            setMaximumSize(QSize(kNoLimit, kNoLimit));
        }
        setGeometry(g);
        store.resize(g.size());
    }

    // Asks the manager for the core's state of the window; true when the
    // window is in its normal state and so placed by the core.
    bool followState() {
        if (!decorated(hwnd)) return true;
        if (awaitingCore) return false;
        const Qt::WindowStates want = stateOf(hwnd);
        if (want != asked) {
            asked = want;
            setWindowStates(want);
        }
        return !(want & Qt::WindowMinimized);
    }

    // The composite of the core's window, less what the manager decorates.
    void paintFrom(const Surface& s, const Rect& insets) {
        const int width = s.width - insets.left - insets.right, height = s.height - insets.top - insets.bottom;
        if (!isExposed() || width <= 0 || height <= 0) return;
        if (store.size() != QSize(width, height)) store.resize(QSize(width, height));
        QRect all(0, 0, width, height);
        store.beginPaint(all);
        if (QPaintDevice* dev = store.paintDevice()) {
            // The core's pixels leave the alpha byte unset; a display server
            // that blends (Wayland) must see them opaque.
            QImage view(width, height, QImage::Format_RGB32);
            for (int y = 0; y < height; ++y) {
                const uint32_t* from = s.row(y + insets.top) + insets.left;
                auto* to = reinterpret_cast<uint32_t*>(view.scanLine(y));
                for (int x = 0; x < width; ++x) to[x] = from[x] | 0xFF000000u;
            }
            QPainter p(dev);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, view);
        }
        store.endPaint();
        store.flush(all, this);
    }

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::InputMethodQuery: {
            auto* q = static_cast<QInputMethodQueryEvent*>(e);
            if (q->queries() & Qt::ImEnabled) q->setValue(Qt::ImEnabled, true);
            if (q->queries() & Qt::ImCursorRectangle) {
                // The core keeps no caret: the candidates go below the
                // focus window's top-left, or below the mouse without one.
                Point c;
                if (Hwnd focus = getFocus()) clientToScreen(focus, &c);
                else getCursorPos(&c);
                q->setValue(Qt::ImCursorRectangle, QRect(c.x - x(), c.y - y(), 1, 16));
            }
            q->accept();
            return true;
        }
        case QEvent::InputMethod: {
            auto* im = static_cast<QInputMethodEvent*>(e);
            const QString text = im->commitString();
            for (QChar ch : text) inputChar(static_cast<char16_t>(ch.unicode()));
            if (!text.isEmpty()) g_backend->inputArrived = true;
            im->accept();
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* d = static_cast<QDragMoveEvent*>(e);
            if (d->mimeData() && d->mimeData()->hasUrls()) d->acceptProposedAction();
            else d->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            std::vector<std::string> names;
            if (d->mimeData())
                for (const QUrl& u : d->mimeData()->urls())
                    if (u.isLocalFile()) names.push_back(utf8ToSjis(u.toLocalFile().toStdString()));
            QPoint at = mapToGlobal(d->position().toPoint());
            if (!names.empty() && inputDropFiles({at.x(), at.y()}, names)) {
                d->acceptProposedAction();
                g_backend->inputArrived = true;
            } else {
                d->ignore();
            }
            return true;
        }
        case QEvent::Close:
            // The manager's close button (WM_DELETE_WINDOW on X11): the core decides.
            e->ignore();
            postMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            g_backend->inputArrived = true;
            return true;
        case QEvent::WindowStateChange: {
            // The manager's minimise, maximise or restore, carried out by the core.
            const Qt::WindowStates now = windowStates();
            if (now != asked && decorated(hwnd)) {
                if (asked == Qt::WindowNoState && managerMoveFresh) {
                    // The core keeps its normal rectangle to restore to.
                    const Rect& r = beforeManager;
                    setWindowPos(hwnd, nullptr, r.left, r.top, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
                }
                managerMoveFresh = false;
                asked = now;
                const WParam command = (now & Qt::WindowMinimized)   ? SC_MINIMIZE
                                       : (now & Qt::WindowMaximized) ? SC_MAXIMIZE
                                                                     : SC_RESTORE;
                awaitingCore = true;
                queueIncomingSend(hwnd, WM_SYSCOMMAND, command, 0, [h = hwnd](LResult) { coreFollowed(h); });
                g_backend->inputArrived = true;
            }
            return QWindow::event(e);
        }
        default:
            return QWindow::event(e);
        }
    }

    void exposeEvent(QExposeEvent*) override {
        if (isExposed()) g_backend->dirty.insert(hwnd);
    }

    void moveEvent(QMoveEvent*) override { fromWindowManager(); }
    void resizeEvent(QResizeEvent*) override { fromWindowManager(); }

    void mouseMoveEvent(QMouseEvent* e) override {
        inputMouseMove(screenPoint(e->globalPosition()));
        g_backend->inputArrived = true;
    }
    void mousePressEvent(QMouseEvent* e) override { button(e, true); }
    void mouseReleaseEvent(QMouseEvent* e) override { button(e, false); }
    void mouseDoubleClickEvent(QMouseEvent*) override {}  // the core times its own double clicks
    void wheelEvent(QWheelEvent* e) override {
        const int steps = e->angleDelta().y();
        if (steps == 0) return;
        inputMouseMove(screenPoint(e->globalPosition()));
        inputWheel(steps);  // Qt counts eighths of a degree, 120 a notch, as WHEEL_DELTA does
        g_backend->inputArrived = true;
    }
    void keyPressEvent(QKeyEvent* e) override { key(e, true); }
    void keyReleaseEvent(QKeyEvent* e) override { key(e, false); }

private:
public:
    // The core has carried out the state the manager gave the window (or
    // refused it, and the next present asks the manager for the core's).
    static void coreFollowed(Hwnd h);

private:
    void fromWindowManager() {
        if (awaitingCore) {
            managerGeometryHeld = true;
            return;
        }
        QRect g = geometry();
        if (g == placed || (windowStyle(hwnd) & WS_MINIMIZE)) return;
        placed = g;
        store.resize(g.size());
        if (!(windowStyle(hwnd) & WS_MAXIMIZE)) {
            getWindowRect(hwnd, &beforeManager);
            managerMoveFresh = true;
        }
        const Rect in = shownInsets(hwnd);
        setWindowPos(hwnd, nullptr, g.x() - in.left, g.y() - in.top, g.width() + in.left + in.right,
                     g.height() + in.top + in.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        g_backend->dirty.insert(hwnd);
        g_backend->inputArrived = true;
    }

    void button(QMouseEvent* e, bool down) {
        MouseButton b;
        switch (e->button()) {
        case Qt::LeftButton: b = MouseButton::Left; break;
        case Qt::RightButton: b = MouseButton::Right; break;
        case Qt::MiddleButton: b = MouseButton::Middle; break;
        default: return;
        }
        inputMouseMove(screenPoint(e->globalPosition()));
        inputMouseButton(b, down);
        g_backend->inputArrived = true;
    }

    void key(QKeyEvent* e, bool down) {
        const bool keypad = (e->modifiers() & Qt::KeypadModifier) != 0;
        const int vk = virtualKeyOf(e->key(), keypad);
        const QString text = e->text();
        const bool printable = !text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F;
        const bool shifted = (e->modifiers() & Qt::ShiftModifier) != 0;
        if (vk && (!printable || coreTranslates(vk, shifted))) {
            inputKey(vk, down, e->isAutoRepeat());
        } else if (down && printable) {
            // A character the keyboard layout makes: it comes as typed.
            for (QChar ch : text) inputChar(static_cast<char16_t>(ch.unicode()));
        } else if (vk) {
            inputKey(vk, down, e->isAutoRepeat());
        } else {
            return;
        }
        g_backend->inputArrived = true;
    }
};

void NativeWindow::coreFollowed(Hwnd h) {
    if (!g_backend) return;
    auto it = g_backend->natives.find(h);
    if (it == g_backend->natives.end()) return;
    NativeWindow& n = *it->second;
    n.awaitingCore = false;
    if (n.managerGeometryHeld) {
        n.managerGeometryHeld = false;
        n.fromWindowManager();
    }
}

Qt::WindowFlags flagsFor(Hwnd hwnd) {
    const uint32_t style = windowStyle(hwnd);
    const uint32_t ex = windowExStyle(hwnd);
    Qt::WindowFlags f;
    if (decorated(hwnd)) {
        // The manager's title bar, with the buttons the core's caption has.
        f = (ex & WS_EX_TOOLWINDOW) ? Qt::Tool : (style & WS_POPUP) ? Qt::Dialog : Qt::Window;
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (style & WS_SYSMENU) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
        if (style & WS_MAXIMIZEBOX) f |= Qt::WindowMaximizeButtonHint;
    } else if (style & WS_POPUP) {
        // Captionless pop-ups (menus, tips, drop-downs, palettes) are placed
        // where the core says, relative to their owner.
        f = Qt::ToolTip | Qt::FramelessWindowHint;
    } else {
        f = ((ex & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window) | Qt::FramelessWindowHint;
    }
    if (ex & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
    return f;
}

// The native window a pop-up or dialog belongs to: its owner's, else that of
// the active window or of any shown one. Null for a main window.
// The system cursors as Qt's shapes, a program cursor as its picture; a
// program cursor without one shows the arrow, none shows blank.
QCursor qtCursor(Hcursor cursor) {
    switch (cursor) {
    case 0: return QCursor(Qt::BlankCursor);
    case IDC_ARROW: return QCursor(Qt::ArrowCursor);
    case IDC_IBEAM: return QCursor(Qt::IBeamCursor);
    case IDC_WAIT: return QCursor(Qt::WaitCursor);
    case IDC_CROSS: return QCursor(Qt::CrossCursor);
    case IDC_UPARROW: return QCursor(Qt::UpArrowCursor);
    case IDC_SIZENWSE: return QCursor(Qt::SizeFDiagCursor);
    case IDC_SIZENESW: return QCursor(Qt::SizeBDiagCursor);
    case IDC_SIZEWE: return QCursor(Qt::SizeHorCursor);
    case IDC_SIZENS: return QCursor(Qt::SizeVerCursor);
    case IDC_SIZEALL: return QCursor(Qt::SizeAllCursor);
    case IDC_NO: return QCursor(Qt::ForbiddenCursor);
    case IDC_HAND: return QCursor(Qt::PointingHandCursor);
    case IDC_APPSTARTING: return QCursor(Qt::BusyCursor);
    case IDC_HELP: return QCursor(Qt::WhatsThisCursor);
    default: break;
    }
    CursorImage image;
    if (!cursorImage(cursor, &image)) return QCursor(Qt::ArrowCursor);
    QImage picture(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            picture.setPixel(x, y, image.argb[static_cast<size_t>(y) * static_cast<size_t>(image.width) + x]);
    return QCursor(QPixmap::fromImage(picture), image.hotSpot.x, image.hotSpot.y);
}

void DesktopBackend::cursorChanged(Hcursor cursor) {
    const QCursor shown = qtCursor(cursor);
    for (auto& [hwnd, native] : natives)
        if (native) native->setCursor(shown);
}

NativeWindow* parentFor(Hwnd hwnd, const std::map<Hwnd, std::unique_ptr<NativeWindow>>& natives) {
    if ((flagsFor(hwnd) & Qt::WindowType_Mask) == Qt::Window) return nullptr;
    auto shown = [&](Hwnd h) -> NativeWindow* {
        auto it = natives.find(h);
        return it != natives.end() && it->first != hwnd && it->second->isVisible() ? it->second.get() : nullptr;
    };
    if (NativeWindow* n = shown(getWindow(hwnd, GW_OWNER))) return n;
    if (NativeWindow* n = shown(getActiveWindow())) return n;
    for (const auto& [h, n] : natives)
        if (NativeWindow* v = shown(h)) return v;
    return nullptr;
}

// The part of a layered window's composite off its key colour, as rows of runs.
QRegion shapeOffKey(const Surface& s, uint32_t key, const Rect& insets) {
    QRegion shape;
    const uint32_t k = pixelFromColorRef(key) & 0xFFFFFFu;
    for (int y = insets.top; y < s.height - insets.bottom; ++y) {
        const uint32_t* row = s.row(y);
        for (int x = insets.left; x < s.width - insets.right;) {
            if ((row[x] & 0xFFFFFFu) == k) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < s.width - insets.right && (row[x] & 0xFFFFFFu) != k) ++x;
            shape += QRect(from - insets.left, y - insets.top, x - from, 1);
        }
    }
    return shape;
}

void DesktopBackend::present() {
    if (presenting) return;
    presenting = true;
    std::vector<Hwnd> tops = topLevelWindows();
    std::set<Hwnd> live(tops.begin(), tops.end());
    for (auto it = natives.begin(); it != natives.end();) {
        if (!live.count(it->first)) it = natives.erase(it);
        else ++it;
    }
    // Bottom of the z-order first, so that raising keeps the core's order.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Hwnd h = *it;
        bool visible = (windowStyle(h) & WS_VISIBLE) != 0;
        auto found = natives.find(h);
        if (found == natives.end()) {
            if (!visible) continue;
            found = natives.emplace(h, std::make_unique<NativeWindow>(h, flagsFor(h))).first;
            found->second->setCursor(qtCursor(getCursor()));
            dirty.insert(h);
        }
        NativeWindow& n = *found->second;
        uint32_t key = 0, layered = 0;
        if (visible && getLayeredWindowAttributes(h, &key, nullptr, &layered) && (layered & LWA_COLORKEY)) {
            if (dirty.count(h) || !n.keyShapeKnown) {
                // Composed over the key, so that what the key lets through stays the key.
                const uint32_t keyPixel = pixelFromColorRef(key) & 0xFFFFFFu;
                n.keyShape = shapeOffKey(headless::composeWindow(h, keyPixel), key, shownInsets(h));
                n.keyShapeKnown = true;
                if (!n.keyShape.isEmpty()) n.setMask(n.keyShape);
            }
            if (n.keyShape.isEmpty()) visible = false;
        }
        n.giveFlags(flagsFor(h));  // boxes the core took away or gave back
        if (!n.transientParent())
            if (NativeWindow* parent = parentFor(h, natives)) n.setTransientParent(parent);
        if (n.followState()) {
            Rect r, in = shownInsets(h);
            getWindowRect(h, &r);
            n.place({r.left + in.left, r.top + in.top, r.right - in.right, r.bottom - in.bottom});
        }
        n.managerMoveFresh = false;
        const std::string title = windowText(h);
        if (QString t = QString::fromStdString(sjisToUtf8(title)); n.title() != t) n.setTitle(t);
        if (visible != n.isVisible()) {
            n.setVisible(visible);
            if (visible) {
                dirty.insert(h);
                if (getActiveWindow() == h) n.requestActivate();
            }
        }
    }
    std::set<Hwnd> todo;
    todo.swap(dirty);
    for (Hwnd h : todo) {
        auto found = natives.find(h);
        if (found == natives.end() || !found->second->isVisible() || !isWindow(h)) continue;
        found->second->paintFrom(headless::composeWindow(h), shownInsets(h));
    }
    presenting = false;
}

void DesktopBackend::syncScreens() {
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;
    ScreenInfo info;
    QRect all = primary->virtualGeometry();
    QRect work = primary->availableVirtualGeometry();
    info.width = all.x() + all.width();
    info.height = all.y() + all.height();
    info.workArea = {work.x(), work.y(), work.x() + work.width(), work.y() + work.height()};
    QSizeF mm = primary->physicalSize();
    if (mm.width() > 0 && mm.height() > 0) {
        info.widthMm = mm.width() * info.width / std::max(1, primary->geometry().width());
        info.heightMm = mm.height() * info.height / std::max(1, primary->geometry().height());
    }
    setScreenInfo(info);
}

// A named X display is reachable: its local socket accepts a connection, or
// it is a remote display (left to Qt).
bool displayReachable() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x = std::getenv("DISPLAY");
    if (wayland && *wayland) return true;
    if (!x || !*x) return false;
    std::string d = x;
    if (d[0] != ':') return true;
    std::string number = d.substr(1, d.find('.') == std::string::npos ? std::string::npos : d.find('.') - 1);
    std::string path = "/tmp/.X11-unix/X" + number;
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (!ok) {
        // Linux also listens on the abstract name.
        sockaddr_un abs{};
        abs.sun_family = AF_UNIX;
        std::strncpy(abs.sun_path + 1, path.c_str(), sizeof abs.sun_path - 2);
        ok = ::connect(fd, reinterpret_cast<sockaddr*>(&abs),
                       static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size())) == 0;
    }
    ::close(fd);
    return ok;
}

}  // namespace

bool start(int& argc, char** argv) {
    if (g_backend) return true;
    if (!displayReachable()) return false;
    auto b = std::make_unique<DesktopBackend>();
    b->app = std::make_unique<QGuiApplication>(argc, argv);
    b->clock.start();
    b->wakeTimer.setSingleShot(true);
    g_backend = b.release();
    startWindowSystem();
    setBackend(g_backend);
#ifdef KV_HAVE_SOUND
    g_sounds = kvui::desktop::makeSoundDevice();
    setSoundDevice(g_sounds.get());
#endif
    g_backend->syncScreens();
    auto resync = [] {
        if (g_backend) g_backend->syncScreens();
    };
    QObject::connect(g_backend->app.get(), &QGuiApplication::primaryScreenChanged, resync);
    QObject::connect(g_backend->app.get(), &QGuiApplication::screenAdded, [resync](QScreen* s) {
        QObject::connect(s, &QScreen::geometryChanged, resync);
        QObject::connect(s, &QScreen::availableGeometryChanged, resync);
        resync();
    });
    QObject::connect(g_backend->app.get(), &QGuiApplication::screenRemoved, resync);
    for (QScreen* s : QGuiApplication::screens()) {
        QObject::connect(s, &QScreen::geometryChanged, resync);
        QObject::connect(s, &QScreen::availableGeometryChanged, resync);
    }
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [] {
        if (g_backend) g_backend->clipboard.changed = true;
    });
    setSystemClipboard(&g_backend->clipboard);
#if KV_HAVE_PORTAL
    // The portal names the chooser's parent by its native window.
    installPortalChooser(
        [](Hwnd owner) -> std::string {
            if (!g_backend || QGuiApplication::platformName() != QStringLiteral("xcb")) return {};
            const Hwnd root = owner ? getAncestor(owner, GA_ROOT) : nullptr;
            const auto found = g_backend->natives.find(root);
            if (found == g_backend->natives.end() || !found->second) return {};
            return "x11:" + QString::number(found->second->winId(), 16).toStdString();
        },
        [] {
            if (g_backend) g_backend->inputArrived = true;
        });
#endif
    return true;
}

bool running() { return g_backend != nullptr; }

void stop() {
    if (!g_backend) return;
#if KV_HAVE_PORTAL
    removePortalChooser();
#endif
    setSystemClipboard(nullptr);
    setSoundDevice(nullptr);
#ifdef KV_HAVE_SOUND
    g_sounds.reset();
#endif
    setBackend(nullptr);
    g_backend->natives.clear();
    g_backend->notifiers.clear();
    delete g_backend;
    g_backend = nullptr;
}

void addWakeDescriptor(int fd, std::function<void()> onReady) {
    if (!g_backend || fd < 0) return;
    auto n = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(n.get(), &QSocketNotifier::activated, [onReady] {
        if (onReady) onReady();
        if (g_backend) g_backend->inputArrived = true;
    });
    g_backend->notifiers.push_back(std::move(n));
}

void present() {
    if (g_backend) g_backend->present();
}

bool screenshot(const std::string& pngPath) {
    if (!g_backend) return false;
    // A native window draws only once the server has exposed it, which a
    // busy server may do late: until then the grab would show the screen
    // without it. Up to ten seconds, as the windows that are to show are.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        g_backend->present();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        bool allExposed = true;
        for (const auto& [hwnd, native] : g_backend->natives)
            if (native && native->isVisible() && !native->isExposed()) allExposed = false;
        if (allExposed || waited.elapsed() > 10000) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    g_backend->present();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    QPixmap shot = screen->grabWindow(0);
    return !shot.isNull() && shot.save(QString::fromStdString(pngPath), "PNG");
}

}  // namespace kvui::desktop

// SPDX-License-Identifier: GPL-3.0-or-later
// xwin: small things done to a top-level X11 window, for scripts that
// drive the game on a virtual screen.
//
//   xwin shot WINDOW FILE.png   save the window's client area as a PNG, once
//                               its contents have been painted and stay put
//   xwin close WINDOW           ask the window to close, as a window manager's
//                               close button does (WM_DELETE_WINDOW)
//   xwin resize WINDOW W H      ask the X server for another size of the
//                               window (XResizeWindow), as any client may
//   xwin frame WINDOW           print the outer frame that a window manager
//                               put around the window ("WxH+X+Y", the window
//                               itself without one), the window's own size,
//                               and the centre of the title bar's rightmost
//                               button (the close box), if there is one
//   xwin maximise WINDOW        ask the window manager to maximise the window
//                               (_NET_WM_STATE), as its title bar would
//   xwin wmsync WINDOW          return once the window manager has handled
//                               everything sent to it before: it is asked to
//                               keep the window above others and back again,
//                               and each is waited for
//   xwin minehit WINDOW COLS ROWS SEED
//                               the game's mine hit under the watch: New game
//                               by its button unless the board is fresh, then
//                               covered cells clicked in
//                               an order drawn from SEED until one is a mine;
//                               prints the frame's position before the hit
//                               and after every move it makes until the beep
//                               that ends the sweep, and where it stays; a
//                               click that opened nothing in 3 s is given
//                               again and counted as lost
//
// WINDOW is a window id in decimal or 0x-hex, as xdotool and xwininfo print it.
// The exit status is 0 on success, 1 on failure, 2 on bad usage.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

int Usage()
{
    std::fputs("usage: xwin shot WINDOW FILE.png | xwin close WINDOW | xwin resize WINDOW WIDTH HEIGHT\n"
               "       xwin frame WINDOW | xwin maximise WINDOW | xwin wmsync WINDOW\n"
               "       xwin minehit WINDOW COLS ROWS SEED\n",
               stderr);
    return 2;
}

bool ParseWindow(const char* text, unsigned long& window)
{
    char* end = nullptr;
    window = std::strtoul(text, &end, 0);
    return end != text && *end == '\0' && window != 0;
}

// A window that has been mapped but not painted yet is one flat colour.
bool IsFlat(const QImage& image)
{
    if (image.isNull())
        return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

int Shot(int argc, char** argv, unsigned long window, const char* file)
{
    // Always the X11 platform, whatever the caller's environment asks for.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fputs("xwin: no screen\n", stderr);
        return 1;
    }

    // Take pictures until two in a row, a little apart, are the same and not
    // blank: the first paint is then over.
    constexpr int StepMs = 50;
    constexpr int TimeoutMs = 10000;
    QElapsedTimer clock;
    clock.start();
    QImage previous;
    QImage current;
    for (;;) {
        current = screen->grabWindow(static_cast<WId>(window)).toImage();
        if (current.isNull()) {
            std::fprintf(stderr, "xwin: cannot read window 0x%lx\n", window);
            return 1;
        }
        if (!IsFlat(current) && current == previous)
            break;
        if (clock.elapsed() > TimeoutMs) {
            std::fputs("xwin: the window did not settle; saving it as it is\n", stderr);
            break;
        }
        previous = current;
        QThread::msleep(StepMs);
    }
    if (!current.save(QString::fromLocal8Bit(file), "PNG")) {
        std::fprintf(stderr, "xwin: cannot write %s\n", file);
        return 1;
    }
    std::printf("%dx%d\n", current.width(), current.height());
    return 0;
}

int Close(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("xwin: cannot open the display\n", stderr);
        return 1;
    }
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);

    // Only a window that takes part in the protocol may be asked this way.
    Atom* atoms = nullptr;
    int count = 0;
    bool supported = false;
    if (XGetWMProtocols(display, window, &atoms, &count) != 0) {
        for (int i = 0; i < count; ++i)
            supported = supported || atoms[i] == delete_window;
        XFree(atoms);
    }
    if (!supported) {
        std::fprintf(stderr, "xwin: window 0x%lx does not accept WM_DELETE_WINDOW\n", window);
        XCloseDisplay(display);
        return 1;
    }

    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(delete_window);
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    if (sent == 0) {
        std::fputs("xwin: cannot send the close request\n", stderr);
        return 1;
    }
    return 0;
}

}  // namespace

// Asks the X server to give the window another size, as another program may
// (a window manager redirects the request and may refuse it).
int Resize(unsigned long window, const char* width_text, const char* height_text)
{
    char* end = nullptr;
    const long width = std::strtol(width_text, &end, 10);
    const bool width_ok = end != width_text && *end == '\0';
    const long height = std::strtol(height_text, &end, 10);
    if (!width_ok || end == height_text || *end != '\0' || width < 1 || height < 1)
        return Usage();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("xwin: cannot open the display\n", stderr);
        return 1;
    }
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

// The window a window manager framed the window in: its ancestor just below
// the root; the window itself where nothing framed it.
Window FrameOf(Display* display, Window window)
{
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
            return window;
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

// A window's place on the root window and its size.
Box RootBox(Display* display, Window window)
{
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    Box box;
    if (XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) == 0)
        return box;
    XTranslateCoordinates(display, window, root, 0, 0, &box.x, &box.y, &child);
    box.width = static_cast<int>(width);
    box.height = static_cast<int>(height);
    return box;
}

std::vector<Window> ViewableChildren(Display* display, Window window)
{
    std::vector<Window> out;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return out;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            out.push_back(children[i]);
    }
    if (children != nullptr)
        XFree(children);
    return out;
}

Display* OpenDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        std::fputs("xwin: cannot open the display\n", stderr);
    return display;
}

int Frame(unsigned long window)
{
    Display* display = OpenDisplay();
    if (display == nullptr)
        return 1;
    const Window frame = FrameOf(display, window);
    const Box outer = RootBox(display, frame);
    const Box inner = RootBox(display, window);
    std::printf("frame %dx%d+%d+%d\nclient %dx%d\n", outer.width, outer.height, outer.x, outer.y, inner.width,
                inner.height);
    // The title bar: the frame's widest viewable child along its top that is
    // not the window; its buttons are its small square children.
    if (frame != window) {
        Box bar;
        Window bar_window = 0;
        for (const Window child : ViewableChildren(display, frame)) {
            const Box box = RootBox(display, child);
            if (box.y < inner.y && box.height > 8 && box.width > bar.width) {
                bar = box;
                bar_window = child;
            }
        }
        Box best;
        if (bar_window != 0) {
            for (const Window button : ViewableChildren(display, bar_window)) {
                const Box b = RootBox(display, button);
                if (b.width == b.height && b.width >= 6 && b.x > best.x)
                    best = b;
            }
        }
        if (best.width > 0)
            std::printf("closebox %d %d\n", best.x + best.width / 2, best.y + best.height / 2);
    }
    XCloseDisplay(display);
    return 0;
}

void SendState(Display* display, Window window, long action, const char* first, const char* second)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = action;  // 0 remove, 1 add
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, first, False));
    event.xclient.data.l[2] = second != nullptr ? static_cast<long>(XInternAtom(display, second, False)) : 0;
    event.xclient.data.l[3] = 1;  // from an application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

bool HasState(Display* display, Window window, const char* name)
{
    const Atom wanted = XInternAtom(display, name, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            found = found || atoms[i] == wanted;
        XFree(data);
    }
    return found;
}

using Clock = std::chrono::steady_clock;

// Polls `done` every few milliseconds for up to `seconds`.
template <typename F>
bool WaitFor(double seconds, F done)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int Maximise(unsigned long window)
{
    Display* display = OpenDisplay();
    if (display == nullptr)
        return 1;
    SendState(display, window, 1, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    XCloseDisplay(display);
    return 0;
}

int WmSync(unsigned long window)
{
    Display* display = OpenDisplay();
    if (display == nullptr)
        return 1;
    const char* above = "_NET_WM_STATE_ABOVE";
    bool ok = true;
    for (const long action : {1L, 0L}) {
        SendState(display, window, action, above, nullptr);
        ok = ok && WaitFor(10, [&] { return HasState(display, window, above) == (action == 1); });
    }
    XCloseDisplay(display);
    if (!ok)
        std::fputs("xwin: the window manager did not answer\n", stderr);
    return ok ? 0 : 1;
}

// What a cell of the game shows, read from its pixels: covered (raised),
// open (latched down, its top-left edge in the dark shadow colour), or a
// mine (latched down with the black of the mine's picture).
enum class CellLook { Covered, Open, Mine };

constexpr int kBoardX = 92, kBoardY = 2, kPitch = 22;

CellLook LookOf(XImage* image, int col, int row)
{
    const int x0 = col * kPitch, y0 = row * kPitch;
    if ((XGetPixel(image, x0, y0) & 0xffffff) != 0x696969)
        return CellLook::Covered;
    int black = 0;
    for (int y = y0 + 2; y < y0 + kPitch - 2; ++y)
        for (int x = x0 + 2; x < x0 + kPitch - 2; ++x)
            black += (XGetPixel(image, x, y) & 0xffffff) == 0;
    return black >= 10 ? CellLook::Mine : CellLook::Open;
}

int x_errors = 0;

// An error of a request (a picture of a window that is being moved or
// resized) is counted and the request tried again, instead of ending here.
int CountError(Display*, XErrorEvent*)
{
    ++x_errors;
    return 0;
}

// The board's cells as they are on the screen now; empty if it cannot be read.
std::vector<CellLook> ReadBoard(Display* display, Window window, int cols, int rows)
{
    std::vector<CellLook> board;
    XSync(display, False);
    XImage* image = XGetImage(display, window, kBoardX, kBoardY, static_cast<unsigned>(cols * kPitch),
                              static_cast<unsigned>(rows * kPitch), AllPlanes, ZPixmap);
    if (image == nullptr)
        return board;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            board.push_back(LookOf(image, c, r));
    XDestroyImage(image);
    return board;
}

void ClickAt(Display* display, Window window, int x, int y)
{
    const Box client = RootBox(display, window);
    XTestFakeMotionEvent(display, -1, client.x + x, client.y + y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

int MineHit(unsigned long window, int cols, int rows, unsigned seed)
{
    Display* display = OpenDisplay();
    if (display == nullptr)
        return 1;
    int xkb_event = 0, xkb_error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, nullptr, &xkb_event, &xkb_error, &major, &minor)) {
        std::fputs("xwin: no XKB extension to hear the beep\n", stderr);
        return 1;
    }
    XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSetErrorHandler(CountError);
    const Window frame = FrameOf(display, window);
    XSelectInput(display, frame, StructureNotifyMask);
    XSync(display, False);

    // A fresh board of the expected size, every cell covered: the one on the
    // screen, or else New game by its button.
    const int width = 94 + cols * kPitch, height = std::max(265, rows * kPitch + 4);
    std::vector<CellLook> board;
    const auto is_fresh = [&] {
        const Box client = RootBox(display, window);
        if (client.width != width || client.height != height)
            return false;
        board = ReadBoard(display, window, cols, rows);
        return !board.empty() && std::all_of(board.begin(), board.end(), [](CellLook l) { return l == CellLook::Covered; });
    };
    bool fresh = is_fresh();
    if (!fresh) {
        ClickAt(display, window, 44, 29);
        fresh = WaitFor(10, is_fresh);
    }
    if (!fresh) {
        std::fprintf(stderr, "xwin: no fresh %d x %d board (client %dx%d)\n", cols, rows, RootBox(display, window).width,
                     RootBox(display, window).height);
        return 1;
    }

    // What the New game set off is over; only what follows counts.
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
    }

    // The frame's moves, as the X server reports them; and the beep.
    Box last = RootBox(display, frame);
    const Box start = last;
    std::vector<std::pair<int, int>> moves;
    bool beeped = false;
    const auto drain = [&] {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ConfigureNotify && event.xconfigure.window == frame) {
                if (event.xconfigure.x != last.x || event.xconfigure.y != last.y) {
                    last.x = event.xconfigure.x;
                    last.y = event.xconfigure.y;
                    moves.emplace_back(last.x, last.y);
                }
            } else if (event.type == xkb_event) {
                beeped = beeped || reinterpret_cast<XkbEvent*>(&event)->any.xkb_type == XkbBellNotify;
            }
        }
        return false;
    };

    std::vector<int> order(static_cast<std::size_t>(cols * rows));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::mt19937 draw(seed);
    std::shuffle(order.begin(), order.end(), draw);
    bool hit = false;
    int clicks = 0;
    int lost_clicks = 0;
    for (const int cell : order) {
        const int r = cell / cols, c = cell % cols;
        board = ReadBoard(display, window, cols, rows);
        if (board.empty() || board[static_cast<std::size_t>(cell)] != CellLook::Covered)
            continue;
        ++clicks;
        CellLook now = CellLook::Covered;
        bool opened = false;
        // A click that changes nothing in 3 s is given again, twice at most,
        // and counted: the caller tells of it.
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            if (attempt > 0)
                ++lost_clicks;
            ClickAt(display, window, kBoardX + c * kPitch + kPitch / 2, kBoardY + r * kPitch + kPitch / 2);
            opened = WaitFor(3, [&] {
                drain();
                const auto seen = ReadBoard(display, window, cols, rows);
                now = seen.empty() ? CellLook::Covered : seen[static_cast<std::size_t>(cell)];
                if (now == CellLook::Covered)
                    return false;
                // Painted to its end: the same board a moment later.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return ReadBoard(display, window, cols, rows) == seen;
            });
        }
        if (!opened) {
            std::fprintf(stderr, "xwin: cell %d, %d did not open after three clicks\n", r, c);
            return 1;
        }
        if (now == CellLook::Mine) {
            hit = true;
            break;
        }
    }
    if (!hit) {
        std::fputs("xwin: no mine was hit\n", stderr);
        return 3;
    }
    // The beep ends the sweep; the window manager may still be answering its
    // last moves then, so they are given a little longer.
    const bool heard = WaitFor(10, [&] { return drain() || beeped; });
    WaitFor(2, [&] { drain(); return static_cast<int>(moves.size()) >= rows; });
    drain();
    const Box end = RootBox(display, frame);
    std::printf("clicks %d\nlost %d\nbeep %s\nstart %d %d\n", clicks, lost_clicks, heard ? "yes" : "no", start.x,
                start.y);
    std::printf("moves");
    for (const auto& [x, y] : moves)
        std::printf(" %d,%d", x, y);
    std::printf("\nend %d %d\n", end.x, end.y);
    XCloseDisplay(display);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    unsigned long window = 0;
    if (!ParseWindow(argv[2], window)) {
        std::fprintf(stderr, "xwin: bad window id '%s'\n", argv[2]);
        return 2;
    }
    if (command == "shot" && argc == 4)
        return Shot(argc, argv, window, argv[3]);
    if (command == "close" && argc == 3)
        return Close(window);
    if (command == "resize" && argc == 5)
        return Resize(window, argv[3], argv[4]);
    if (command == "frame" && argc == 3)
        return Frame(window);
    if (command == "maximise" && argc == 3)
        return Maximise(window);
    if (command == "wmsync" && argc == 3)
        return WmSync(window);
    if (command == "minehit" && argc == 6) {
        const int cols = std::atoi(argv[3]), rows = std::atoi(argv[4]);
        if (cols < 1 || rows < 1)
            return Usage();
        return MineHit(window, cols, rows, static_cast<unsigned>(std::strtoul(argv[5], nullptr, 10)));
    }
    return Usage();
}

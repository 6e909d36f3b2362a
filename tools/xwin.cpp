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
//
// WINDOW is a window id in decimal or 0x-hex, as xdotool and xwininfo print it.
// The exit status is 0 on success, 1 on failure, 2 on bad usage.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Usage()
{
    std::fputs("usage: xwin shot WINDOW FILE.png | xwin close WINDOW | xwin resize WINDOW WIDTH HEIGHT\n", stderr);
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
    return Usage();
}

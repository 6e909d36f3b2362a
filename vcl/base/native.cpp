// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/base/native.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdint>

#if defined(VCL_XCB)
#include <xcb/xcb.h>
#endif

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vcl {

void FaultIn(const void* bits, qsizetype size)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(bits) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(bits) + static_cast<std::uintptr_t>(size);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)bits;
    (void)size;
#endif
}

namespace {

#if defined(VCL_XCB) && QT_CONFIG(xcb)
// The X server's connection, where the window system is X11.
xcb_connection_t* XConnection()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return x11->connection();
}
#endif

}  // namespace

bool AskXServer(const QWindow& window, const QRect& rect)
{
#if defined(VCL_XCB) && QT_CONFIG(xcb)
    xcb_connection_t* connection = XConnection();
    if (connection == nullptr || window.devicePixelRatio() != 1.0)
        return false;
    const std::uint32_t values[] = {static_cast<std::uint32_t>(rect.x()), static_cast<std::uint32_t>(rect.y()),
                                    static_cast<std::uint32_t>(rect.width()),
                                    static_cast<std::uint32_t>(rect.height())};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window.winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(connection);
    return true;
#else
    (void)window;
    (void)rect;
    return false;
#endif
}

void MapAgain(const QWindow& window)
{
#if defined(VCL_XCB) && QT_CONFIG(xcb)
    if (xcb_connection_t* connection = XConnection()) {
        xcb_map_window(connection, static_cast<xcb_window_t>(window.winId()));
        xcb_flush(connection);
    }
#else
    (void)window;
#endif
}

}  // namespace vcl

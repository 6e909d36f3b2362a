// SPDX-License-Identifier: GPL-3.0-or-later
#include "vcl/app/start.h"

#include "vcl/base/texts.h"

#include <QApplication>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace vcl {

namespace {

// The scales a window of the program can be shown at: below, its text is
// too small to read; above, it outgrows any screen.
constexpr double kSmallestScale = 0.5;
constexpr double kLargestScale = 8;

// While the platform starts, its messages wait here; a fatal one ends the
// start with a line of our own. The program's name begins the line.
QtMessageHandler platform_handler = nullptr;
std::vector<std::pair<QtMsgType, QString>>* starting_messages = nullptr;
QString program_name;

void SayAndEnd(const QString& line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    // The platform is half built: nothing of it may run any more.
    std::_Exit(1);
}

// The platform named in Qt's message that it has no such plugin, if any.
QString MissingPlatform(const QString& message)
{
    static const QLatin1String kNotFound("Could not find the Qt platform plugin \"");
    const auto at = message.indexOf(kNotFound);
    if (at < 0)
        return {};
    const auto from = at + kNotFound.size();
    const auto to = message.indexOf(u'"', from);
    return to < 0 ? QString() : message.mid(from, to - from);
}

// Why the platform could not start, in one line.
QString FailureLine(const QString& fatal)
{
    QString missing = MissingPlatform(fatal);
    for (const auto& [type, message] : *starting_messages)
        if (missing.isEmpty())
            missing = MissingPlatform(message);
    if (!missing.isEmpty())
        return LayerText(TLayerText::NoSuchPlatform).arg(program_name, missing);
    // The display of the platform asked for, or of the one Qt picks: X11,
    // unless only a Wayland display is named.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool wayland = platform.startsWith("wayland") ||
                         (platform.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY") &&
                          !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    const char* variable = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
    const QString display = qEnvironmentVariable(variable);
    if (display.isEmpty())
        return LayerText(TLayerText::NoDisplay).arg(program_name, QLatin1String(variable));
    return LayerText(TLayerText::DisplayNotOpened).arg(program_name, display);
}

void StartingMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        SayAndEnd(FailureLine(message));
    starting_messages->emplace_back(type, message);
}

// Leaves out a scale that no window could be shown at, with a line.
void CheckScale()
{
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        return;
    const QString text = qEnvironmentVariable("QT_SCALE_FACTOR");
    bool number = false;
    const double scale = text.toDouble(&number);
    if (text.isEmpty() || (number && std::isfinite(scale) && scale >= kSmallestScale && scale <= kLargestScale))
        return;
    qunsetenv("QT_SCALE_FACTOR");
    const QString line = LayerText(TLayerText::ScaleLeftOut)
                             .arg(program_name, text, QString::number(kSmallestScale), QString::number(kLargestScale));
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

}  // namespace

QApplication* StartPlatform(const char* program)
{
    // Qt keeps these for the life of the application.
    static char fallback[] = "durgonda";
    static char* arguments[] = {program != nullptr ? const_cast<char*>(program) : fallback, nullptr};
    static int count = 1;
    program_name = QFileInfo(QFile::decodeName(arguments[0])).fileName();
    CheckScale();
    std::vector<std::pair<QtMsgType, QString>> messages;
    starting_messages = &messages;
    platform_handler = qInstallMessageHandler(StartingMessage);
    auto* app = new QApplication(count, arguments);
    // Started: what the platform had to say goes where it always goes.
    qInstallMessageHandler(platform_handler);
    starting_messages = nullptr;
    for (const auto& [type, message] : messages) {
        switch (type) {
        case QtDebugMsg: qDebug("%s", qUtf8Printable(message)); break;
        case QtInfoMsg: qInfo("%s", qUtf8Printable(message)); break;
        case QtWarningMsg: qWarning("%s", qUtf8Printable(message)); break;
        default: qCritical("%s", qUtf8Printable(message)); break;
        }
    }
    return app;
}

}  // namespace vcl

// SPDX-License-Identifier: GPL-3.0-or-later
// One application object for all tests, on Qt's offscreen platform unless
// another is asked for.

#include "vcl/application.h"

#include <QApplication>

#include <vector>

#include <gtest/gtest.h>

namespace {

QtMessageHandler default_handler = nullptr;

// The offscreen platform says at every fitting of the window that it cannot
// pass size hints on; every other message goes through.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("propagateSizeHints")))
        return;
    default_handler(type, context, message);
}

const char* const kQtOptions[] = {"-reverse", "-qwindowtitle", "Vigyázat", "-qwindowgeometry", "400x300+10+10"};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    default_handler = qInstallMessageHandler(QuietMessages);
    ::testing::InitGoogleTest(&argc, argv);
    // Qt's own options after the test's: the program reads no command line,
    // so none of them may reach the windows that the tests make.
    std::vector<char*> arguments(argv, argv + argc);
    for (const char* option : kQtOptions)
        arguments.push_back(const_cast<char*>(option));
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    vcl::Application->Initialize(count, arguments.data());
    return RUN_ALL_TESTS();
}

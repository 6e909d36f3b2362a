// SPDX-License-Identifier: GPL-3.0-or-later
// One application object for all tests, on Qt's offscreen platform unless
// another is asked for.

#include "vcl/application.h"

#include <QApplication>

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

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    default_handler = qInstallMessageHandler(QuietMessages);
    ::testing::InitGoogleTest(&argc, argv);
    vcl::Application->Initialize(argc, argv);
    return RUN_ALL_TESTS();
}

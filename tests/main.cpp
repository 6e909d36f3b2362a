// One application object for all tests, on Qt's offscreen platform unless
// another is asked for.

#include "vcl/application.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    vcl::Application->Initialize(argc, argv);
    return RUN_ALL_TESTS();
}

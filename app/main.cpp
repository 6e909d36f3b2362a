// SPDX-License-Identifier: GPL-3.0-or-later
// Durgonda: the application, its icon and the main window.

#include "game/form1.h"

int main(int argc, char** argv)
{
    using namespace vcl;
    Application->Initialize(argc, argv);
    Application->SetIcon(TBitmap::FromResource(":/res/durgonda.bmp"));
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}

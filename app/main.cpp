// SPDX-License-Identifier: GPL-3.0-or-later
// Durgonda: the application, its icon, how its cells read to a screen
// reader, and the main window.

#include "game/cell_names.h"
#include "game/form1.h"

int main(int argc, char** argv)
{
    using namespace vcl;
    Application->Initialize(argc, argv);
    Application->SetIcon(TBitmap::FromResource(":/res/durgonda.bmp"));
    TSpeedButton::SetAccessibleNameHook(CellName);
    TSpeedButton::SetAccessibleActionHook(CellAction);
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}

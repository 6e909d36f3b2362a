#include "app/form1.h"

int main(int argc, char** argv)
{
    vcl::Application->Initialize(argc, argv);
    Form1 = new TForm1(nullptr);
    vcl::Application->SetMainForm(Form1);
    vcl::Application->Run();
    delete Form1;
    return 0;
}

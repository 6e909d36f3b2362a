#include "app/form1.h"

int main(int argc, char** argv)
{
    vcl::Application->Initialize(argc, argv);
    vcl::Application->CreateForm(Form1);
    vcl::Application->Run();
    return 0;
}

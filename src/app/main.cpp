#include "app/proov1.h"
#include "ui/application.h"

int main(int argc, char** argv)
{
    kavalo::KavaloApplication app(argc, argv);
    kavalo::TForm1 form;
    kavalo::Form1 = &form;
    form.show();
    const int result = app.exec();
    kavalo::Form1 = nullptr;
    return result;
}

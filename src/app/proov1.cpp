#include "app/proov1.h"

namespace kavalo {

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Hetkel eetris"));
    resize(320, 382);
}

TForm1::~TForm1() = default;

} // namespace kavalo

// The baseline of the start-up benchmark: the least a Qt Widgets program
// shows, one frameless window of Kavalo's size with one label in it.

#include <QApplication>
#include <QLabel>
#include <QWidget>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(320, 382);
    QLabel label(u"Kavalo"_s, &window);
    label.move(6, 12);
    window.show();
    return QApplication::exec();
}

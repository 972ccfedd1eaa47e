#pragma once

#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QPushButton;

namespace kavalo {

// The about box "About": the program's name, version and a word of warning.
// A fixed size, centred on the screen when made.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;        // 8,8 281 x 161, lowered outside, raised inside
    QLabel* ProgramIcon = nullptr;   // 8,8 65 x 57, the 32 x 32 picture stretched
    QLabel* ProductName = nullptr;   // 88,16
    QLabel* Version = nullptr;       // 88,40
    QLabel* Comments = nullptr;      // 16,104 257 x 49, word-wrapped
    QPushButton* OKButton = nullptr;   // 111,180 75 x 25, the default button

    void OKButtonClick();
};

// The about box while it exists.
inline QPointer<AboutBox> TheAboutBox;

// Destroys the about box, if there is one, and makes a new one, hidden.
AboutBox& RenewAboutBox();
// Destroys the about box, if there is one.
void DestroyAboutBox();

} // namespace kavalo

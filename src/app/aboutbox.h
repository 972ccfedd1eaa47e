#pragma once

#include <QDialog>
#include <QPointer>

namespace kavalo {

// The about box "About": the program's name, version and a word of warning.
// A fixed size, centred on the screen when made.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    // The OK button, the default one, hides it.
    explicit AboutBox(QWidget* parent = nullptr);
};

// The about box while it exists.
inline QPointer<AboutBox> TheAboutBox;

// Destroys the about box, if there is one, and makes a new one, hidden.
AboutBox& RenewAboutBox();
// Destroys the about box, if there is one.
void DestroyAboutBox();

} // namespace kavalo

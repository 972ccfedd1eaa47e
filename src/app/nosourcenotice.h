#pragma once

#include <QWidget>

class QLabel;
class QPixmap;
class QPushButton;

namespace kavalo {

// What the main window shows in place of its rows while the listings come
// from nowhere: "Kava allikas on valimata" and, under it, "Vali allikas…",
// which opens the settings on "Allikas". Two rows of the skin, the second a
// button that Tab reaches and a screen reader names.
class NoSourceNotice : public QWidget {
    Q_OBJECT
public:
    NoSourceNotice(const QPixmap& rowPicture, QWidget* parent);

    // Rows 1 and 2 of a window this wide.
    void Place(int width);

    const QLabel* Line() const { return line_; }
    QPushButton* ChooseButton() const { return choose_; }

signals:
    void chooseSource();

private:
    QWidget* backgrounds_[2] = {};
    QLabel* line_ = nullptr;
    QPushButton* choose_ = nullptr;
};

} // namespace kavalo

#pragma once

#include <QWidget>

namespace kavalo {

// The main window: borderless, skinned, one row per chosen channel.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;
};

extern TForm1* Form1;

} // namespace kavalo

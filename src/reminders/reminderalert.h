#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace kavalo {

struct DueReminder;

// The reminder alert: which programme starts now, on which channel.
class ReminderAlert : public QWidget {
    Q_OBJECT
public:
    explicit ReminderAlert(QWidget* parent = nullptr);

    // Fills the data labels; the texts are the file's bytes. A late reminder
    // also says so beside the button; one fired ahead of its programme says
    // when that starts, in a line below the description's first two.
    // The labels are found by their object names, "Label1" to "Label7".
    void ShowReminder(const DueReminder& reminder);

    // "Sulge": hides and closes the alert.
    void Dismiss();
    QPushButton* CloseButton() const { return closeButton_; }

    // Puts the alert in place `slot` of the cascade of open alerts: the
    // first at the alert's own place, each further one 24 pixels down and
    // right, all on the screen.
    void PlaceInSlot(int slot);
    int Slot() const { return slot_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static constexpr int FitTries = 25;
    // Enter and Esc close the alert as "Sulge" does; other keys do nothing.
    void DismissOnKey(QChar key);
    void FitOuterSize();

    QLabel* timeWordLabel_;      // "Kell"
    QLabel* checkTimeLabel_;     // time of the check
    QLabel* channelLabel_;
    QLabel* titleLabel_;
    QLabel* descriptionLabel_;
    QLabel* lateLabel_;          // shown only when the reminder comes late: that, and its own time
    QLabel* startLabel_;         // shown only when it fires ahead of the programme: when that starts
    QPushButton* closeButton_;   // "Sulge"
    int slot_ = 0;
    QPoint place_;   // of the outer frame
    QTimer fitTimer_;
    int fitTries_ = 0;
    bool fitted_ = false;
};

} // namespace kavalo

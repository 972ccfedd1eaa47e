#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kavalo {

class IniFile;

// What a click on a start time in the day schedule window hands the reminders page.
struct ReminderPrefill {
    QString channel;        // the day schedule window's caption: the channel's display name
    QString startTime;      // the clicked label's text, "hh:nn" as in the day file
    QString title;          // the title label's text of that row
    QString description;    // that title label's hint
    QDate broadcastDate;    // the broadcast date of the day file the window shows
};

// The "Timerid" page of the settings dialog.
class ReminderPage : public QWidget {
    Q_OBJECT
public:
    explicit ReminderPage(QWidget* parent = nullptr);

    QListWidget* ListBox5;
    QPushButton* Button3;
    QPushButton* Button2;
    QGroupBox* GroupBox3;
    QLabel* lkanal;
    QComboBox* ComboBox3;
    QLabel* laeg;
    QLineEdit *Edit4, *Edit5, *Edit6, *Edit7, *Edit8;
    QLabel* lsaade;
    QLineEdit* Edit9;
    QLineEdit* Edit10;   // hidden: the description

    // The channel box from "kanalactive" of the settings, then the reminder list.
    void LoadReminderPage(const IniFile& settings);
    void Button3Click();   // "Lisa"
    void Button2Click();   // "Kustuta"
    void PrefillReminder(const ReminderPrefill& prefill);
};

} // namespace kavalo

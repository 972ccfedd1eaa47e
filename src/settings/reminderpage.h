#pragma once

#include "settings/reminderform.h"

#include <QDate>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;

namespace kavalo {

class IniBatch;
class IniFile;
enum class ReminderBox;
struct ReminderOptions;

// The "Timerid" page of the settings dialog: the reminder list, "Lisa" and
// "Kustuta", and the form a new reminder is typed or pre-filled into. Adding
// and deleting write the reminder file at once.
class ReminderPage : public QWidget {
public:
    explicit ReminderPage(QWidget* parent = nullptr);

    // Each line keeps its whole entry, as file bytes, under this role.
    static constexpr int EntryRole = Qt::UserRole;

    QListWidget* ListBox5;
    QPushButton* Button3;
    QPushButton* Button2;
    QGroupBox* GroupBox3;
    QLabel* lkanal;
    QComboBox* ComboBox3;
    QLabel* laeg;
    QLineEdit* Edit4;   // hour
    QLineEdit* Edit5;   // minute
    QLineEdit* Edit6;   // day
    QLineEdit* Edit7;   // month
    QLineEdit* Edit8;   // year
    QLabel* lsaade;
    QLineEdit* Edit9;   // title
    QLineEdit* Edit10;  // description, hidden

    // Above the list, how reminders reach the person; stored with the
    // dialog's other settings, not at once as the reminders are.
    QLabel* lmeenuta;       // "Meenuta"
    QSpinBox* SpinEdit1;    // "meeldetuletus", minutes ahead
    QLabel* lvarem;         // "min varem"
    QCheckBox* CheckBox4;   // "teavitus"
    QCheckBox* CheckBox5;   // "heli"

    // The channel box from "kanalactive" of `settings` (53 for a missing
    // "0"), the reminders' options, then the reminder list from the
    // reminder file.
    void LoadReminderPage(const IniFile& settings);
    // The options as the boxes hold them, and their writes into the
    // dialog's store.
    ReminderOptions Options() const;
    void StoreReminderOptions(IniBatch& settings) const;
    void Button3Click();   // "Lisa"
    void Button2Click();   // "Kustuta"
    // Fills the form from a start time clicked in the day schedule window;
    // stores nothing.
    void PrefillReminder(const ReminderPrefill& prefill);

private:
    void MakeOptionControls();
    QListWidgetItem* AddListLine(const std::string& entry);
    QWidget* Box(ReminderBox box) const;
    void UpdateDeleteButton();
};

} // namespace kavalo

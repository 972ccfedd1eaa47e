#pragma once

#include "reminders/reminderform.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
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

    // The channel box from "kanalactive" of `settings` (53 for a missing
    // "0"), the reminders' options, then the reminder list from the
    // reminder file.
    void Load(const IniFile& settings);
    // The options as the boxes hold them, and their writes into the
    // dialog's store.
    ReminderOptions Options() const;
    void StoreOptions(IniBatch& settings) const;
    void AddReminder();      // "Lisa"
    // Whether the form holds a time and a channel not stored yet: "OK"
    // stores it then.
    bool ReminderPending() const;
    // Stores a pending reminder as "Lisa" does; false when it is refused
    // (a box has said why and the box to mend has the focus).
    bool AddPendingReminder();
    void DeleteReminder();   // "Kustuta"
    // Fills the form from a start time clicked in the day schedule window;
    // stores nothing.
    void PrefillReminder(const ReminderPrefill& prefill);

    // The reminder list, whose rows the dialog draws as its own lists'.
    QListWidget* ReminderList() const { return reminderList_; }

private:
    void MakeOptionControls();
    ReminderForm Form() const;
    bool Add();
    void UpdatePendingLine();
    QListWidgetItem* AddListLine(const std::string& entry);
    QWidget* Box(ReminderBox box) const;
    void UpdateDeleteButton();

    QListWidget* reminderList_ = nullptr;
    QPushButton* addButton_ = nullptr;      // "Lisa"
    QPushButton* deleteButton_ = nullptr;   // "Kustuta"
    QComboBox* channelBox_ = nullptr;
    QLineEdit* hourEdit_ = nullptr;
    QLineEdit* minuteEdit_ = nullptr;
    QLineEdit* dayEdit_ = nullptr;
    QLineEdit* monthEdit_ = nullptr;
    QLineEdit* yearEdit_ = nullptr;
    QLineEdit* titleEdit_ = nullptr;
    QLineEdit* descriptionEdit_ = nullptr;   // hidden
    QLabel* pendingLine_ = nullptr;          // "OK lisab meeldetuletuse"
    QString programmeTitle_;                 // the pre-filled programme's
    std::optional<ReminderForm> added_;      // the form as "Lisa" last stored it

    // Above the list, how reminders reach the person; stored with the
    // dialog's other settings, not at once as the reminders are.
    QSpinBox* leadMinutesBox_ = nullptr;     // "meeldetuletus", minutes ahead
    QCheckBox* notificationBox_ = nullptr;   // "teavitus"
    QCheckBox* soundBox_ = nullptr;          // "heli"
};

} // namespace kavalo

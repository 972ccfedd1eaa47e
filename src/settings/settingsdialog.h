#pragma once

#include "settings/settingsvalues.h"
#include "settings/sourcesettings.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFont;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScreen;
class QTabWidget;

namespace kavalo {

class ReminderPage;
struct ReminderPrefill;
class SourcePage;

// What the dialog asks of the main window, which lies above it; the
// application installs these. Unset, or while there is no main window,
// they do nothing.
struct SettingsDialogHooks {
    // Makes the main window apply the stored settings; false without one.
    std::function<bool()> applySettings;
    // Fetches the listings now, the minute check going on as it was.
    std::function<void()> fetchNow;
    // The screen of the main window; nullptr without one.
    std::function<QScreen*()> mainScreen;
};

// The dialogs use these from now on.
void SetSettingsDialogHooks(SettingsDialogHooks hooks);

// The settings dialog "Seaded": the pages "Kanalid", "Välimus", "Timerid" and
// "Allikas" over the buttons "OK", "Katkesta" and "Rakenda". Modeless and made afresh
// for every opening; its creation fills the pages from the data files.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget* parent = nullptr);
    ~SettingsDialog() override;

    // "OK" and "Rakenda"; see Store().
    void StoreAndClose();
    void StoreAndStay();
    AppearanceValues Appearance() const;

    // "Kanalid": the buttons between the lists and under them.
    void AddChannel();
    void RemoveChannel();
    void MoveChannelUp();
    void MoveChannelDown();
    void RenameSelectedChannel();
    // The codes at the places of the shown and of all channels' names.
    const std::vector<std::string>& ShownChannelCodes() const { return shownChannels_.codes; }
    const std::vector<std::string>& AllChannelCodes() const { return allChannels_.codes; }

    // "Timerid" in front, its form filled from a start time of the day
    // schedule window.
    void PrefillReminder(const ReminderPrefill& prefill);

    // Centres the frame on the screen the main window is on.
    void CentreOnScreen();
    // Whether every text of the pages is whole in the dialog's font at the
    // places and sizes the controls have.
    bool TextsFit() const;

    // The pages and the controls.
    QTabWidget* Tabs() const { return tabs_; }
    QWidget* ChannelsTab() const { return channelsTab_; }
    ReminderPage* RemindersTab() const { return remindersTab_; }
    SourcePage* SourceTab() const { return sourceTab_; }
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QPushButton* ApplyButton() const { return applyButton_; }
    // "Kanalid"'s controls.
    struct ChannelControls {
        QListWidget* allList = nullptr;        // all channels of the day's schedule
        QPushButton* removeButton = nullptr;   // "←"
        QPushButton* addButton = nullptr;      // "→"
        QPushButton* upButton = nullptr;       // "üles"
        QPushButton* downButton = nullptr;     // "alla"
        QListWidget* shownList = nullptr;      // the channels shown
        QLineEdit* renameEdit = nullptr;       // the new display name
        QPushButton* renameButton = nullptr;   // "Muuda"
    };
    const ChannelControls& Channels() const { return channels_; }
    // "Välimus"'s controls.
    struct AppearanceControls {
        QCheckBox* startInTray = nullptr;      // "startmin"
        QCheckBox* updatePrompt = nullptr;     // "updateprompt"
        QCheckBox* alwaysOnTop = nullptr;      // "aontop"
        QLineEdit* mainLineLength = nullptr;   // "b1reapikkus", "Hetkel eetris"
        QComboBox* mainCorner = nullptr;       // "b1tyyp"
        QLineEdit* dayLineLength = nullptr;    // "b2reapikkus", "Kogu kava"
        QComboBox* dayCorner = nullptr;        // "b2tyyp"
    };
    const AppearanceControls& AppearancePage() const { return appearance_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Writes the channel choice, "Välimus", the reminders' options and
    // "Allikas" in one replacement of the settings file, then makes the main
    // window apply them. An address the program would refuse stores nothing:
    // a box says why, the field gets the focus, and it gives false.
    bool Store();
    // The dialog's font, and every control's, style sheet or not.
    void UseFontThroughout(const QFont& font);
    void MakeSourcePage();
    // Fills every page from the data files; the creation runs it.
    void LoadFromFiles();
    // The source page's writes, or nothing once its refusal has been told.
    std::optional<std::vector<SettingWrite>> SourcePageWrites();
    // A new user's channel choice is left to the first fetch of an XMLTV
    // source, unless the user has made one on "Kanalid".
    bool LeavesChannelChoiceToTheSource() const;
    // After a store that points the program elsewhere, the listings are
    // fetched from there now rather than at some later check.
    void FetchFromChangedSource(const SourceValues& before);
    void ShowChannels(QListWidget* list, const ChannelColumn& column, int selected);
    void UpdateChannelButtons();
    // The name of the channel selected in `list` into the rename box.
    void OfferSelectedName(QListWidget* list);
    // The code "Muuda" renames: the channel selected last in either list.
    std::optional<std::string> ChannelToRename() const;

    QTabWidget* tabs_ = nullptr;
    QWidget* channelsTab_ = nullptr;        // "Kanalid"
    ReminderPage* remindersTab_ = nullptr;  // "Timerid"
    SourcePage* sourceTab_ = nullptr;       // "Allikas"

    QPushButton* okButton_ = nullptr;       // stores and closes; Enter
    QPushButton* cancelButton_ = nullptr;   // closes without storing
    QPushButton* applyButton_ = nullptr;    // stores and stays open; Esc

    ChannelControls channels_;
    AppearanceControls appearance_;

    ChannelColumn allChannels_;         // allList_'s names and their codes
    ChannelColumn shownChannels_;       // shownList_'s names and their codes
    ChannelColumn shownLoaded_;         // shownChannels_ as loaded
    bool chosenCountMissing_ = false;   // "kanalactive" had no "0" then
    QSize centredFrame_;                // the frame's size at the last centring
    QPointer<QListWidget> renameFrom_;  // the list a channel was selected in last
};

// The settings dialog while it exists.
inline QPointer<SettingsDialog> TheSettingsDialog;

// Opens a fresh settings dialog, modeless, centred, "Kanalid" in front; the
// one there was goes without saving. While a download runs it only says so
// and gives nullptr.
SettingsDialog* OpenSettingsDialog();

// Destroys the settings dialog, if there is one, without saving.
void DestroySettingsDialog();

} // namespace kavalo

#pragma once

#include "settings/settingsvalues.h"
#include "settings/sourcesettings.h"

#include <QDialog>
#include <QPointer>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFont;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace kavalo {

class ReminderPage;
class SourcePage;

// The settings dialog "Seaded": the pages "Kanalid", "Välimus", "Timerid" and
// "Allikas" over the buttons "OK", "Katkesta" and "Rakenda". Modeless and made afresh
// for every opening; its creation fills the pages from the data files.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget* parent = nullptr);
    ~SettingsDialog() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;      // "Kanalid"
    QWidget* TabSheet2;      // "Välimus"
    ReminderPage* Timerid;   // "Timerid"
    SourcePage* Allikas;     // "Allikas"

    QPushButton* OKBtn;         // saves and closes; Enter
    QPushButton* katkestabtn;   // closes without saving
    QPushButton* Rakendabtn;    // saves and stays open; Esc

    // ---- "Kanalid" ----
    QLabel* Label1;
    QListWidget* ListBox1;   // all channels of the day's schedule
    QPushButton* rem;        // "<--"
    QPushButton* add;        // "-->"
    QPushButton* up;         // "üles"
    QPushButton* down;       // "alla"
    QLabel* Label2;
    QListWidget* ListBox2;   // the channels shown
    QFrame* Panel3;
    QLabel* Label3;
    QLineEdit* Edit1;        // the new display name
    QPushButton* Button1;    // "Muuda"
    // The codes at the places of ListBox2's and ListBox1's names.
    const std::vector<std::string>& ListBox3() const { return shown_.codes; }
    const std::vector<std::string>& ListBox4() const { return all_.codes; }

    // ---- "Välimus" ----
    QCheckBox* CheckBox2;   // "startmin"
    QCheckBox* CheckBox3;   // "updateprompt"
    QCheckBox* CheckBox1;   // "aontop"
    QGroupBox* GroupBox1;   // "Hetkel eetris", the main window
    QLabel* Label4;
    QLineEdit* Edit2;       // "b1reapikkus"
    QLabel* Label5;
    QComboBox* ComboBox1;   // "b1tyyp"
    QGroupBox* GroupBox2;   // "Kogu kava", the day schedule window
    QLabel* Label6;
    QLineEdit* Edit3;       // "b2reapikkus"
    QLabel* Label7;
    QComboBox* ComboBox2;   // "b2tyyp"

    // Fills every page from the data files; the creation runs it.
    void LoadSettingsDialog();
    // Writes the channel choice, "Välimus", the reminders' options and
    // "Allikas" in one replacement of the settings file, then makes the main
    // window apply them. An address the program would refuse stores nothing:
    // a box says why, the field gets the focus, and it gives false.
    bool SaveSettingsDialog();
    AppearanceValues Appearance() const;

    void OKBtnClick();
    void RakendabtnClick();
    void katkestabtnClick();

    void addClick();
    void remClick();
    void upClick();
    void downClick();
    void ListBox1Click();
    void Button1Click();

    // Centres the frame on the screen the main window is on.
    void CentreOnScreen();
    // Whether every text of the pages is whole in the dialog's font at the
    // places and sizes the controls have.
    bool TextsFit() const;
    // The dialog's font, and every control's, style sheet or not.
    void UseFontThroughout(const QFont& font);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void MakeSourcePage();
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

    ChannelColumn all_;     // ListBox1 and ListBox4
    ChannelColumn shown_;   // ListBox2 and ListBox3
    ChannelColumn shownLoaded_;           // shown_ as loaded
    bool chosenCountMissing_ = false;     // "kanalactive" had no "0" then
    QSize centredFrame_;    // the frame's size at the last centring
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

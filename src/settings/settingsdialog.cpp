/*
 * Builds the modeless settings window at fixed pixel places, fills its pages from the settings
 * file and the day's schedule file, and writes the edits back. The two channel lists only display
 * allChannels_ and shownChannels_: a button changes the column first and ShowChannels() redraws
 * from it, so row n of a list is entry n of its column. The channel choice, appearance, reminder
 * options and source wait in memory until Store() commits them as one batch, while channel names
 * and reminders are written at once. Store() checks the source page before it writes, and reaches
 * the main window only through the installed hooks. The constructor needs its pages made before it
 * tests the font and loads the values.
 */
#include "settings/settingsdialog.h"

#include "data/broadcast.h"
#include "data/codepage.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/messages.h"
#include "data/paths.h"
#include "settings/reminderpage.h"
#include "settings/sourcepage.h"
#include "ui/desktop.h"
#include "ui/mainwindowframe.h"
#include "ui/roomformarksdelegate.h"
#include "ui/screenfit.h"
#include "ui/skin.h"
#include "update/scheduleupdate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QBoxLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <algorithm>
#include <tuple>
#include <utility>

namespace kavalo {

using namespace Qt::StringLiterals;

namespace {

// The places in the constructor are pixels within this size, so a change here means moving the
// controls too. Across, "Rakenda" ends at 347 + 75 = 422, which leaves PageMargin of the 427.
constexpr QSize ClientSize(427, 397);
// The tabs get 397 - 34 - 5 = 358 pixels of height and end at 363; the buttons start at 397 - 34 +
// 2 = 365 and end at 390.
constexpr int ButtonStripHeight = 34;
constexpr int PageMargin = 5;
// Between a group's frame and the boxes inside it.
constexpr int GroupMargin = 8;

// Plain text keeps anything that looks like a tag from being drawn as markup. An empty `place` is
// for labels that a layout positions afterwards.
QLabel* MakeLabel(const QString& text, QWidget* parent, QRect place)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    return label;
}

// The caption doubles as the accessible name; callers whose caption is only an arrow replace it
// afterwards.
QPushButton* MakeButton(const QString& text, QWidget* parent, QRect place)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(place);
    button->setAccessibleName(text);
    return button;
}

// The label has to exist first: it lends the list its accessible name and becomes its buddy.
QListWidget* MakeList(QWidget* parent, QRect place, QLabel* label)
{
    auto* list = new QListWidget(parent);
    list->setGeometry(place);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAccessibleName(label->text());
    list->setItemDelegate(new RoomForMarksDelegate(list, RoomForMarksDelegate::Around::FontLine));
    label->setBuddy(list);
    return list;
}

// The 360 by 17 pixels are the room TextsFit() measures the caption against, so a longer text or
// larger font can make the dialog fall back to the program's font.
QCheckBox* MakeCheckBox(const QString& text, QWidget* parent, QPoint at)
{
    auto* box = new QCheckBox(text, parent);
    box->setGeometry(at.x(), at.y(), 360, 17);
    box->setAccessibleName(text);
    return box;
}

// One group of the balloon options: its line length and its corner. The
// group's place is fixed; inside it the style's frame and title decide where
// the boxes go, each an even margin off the frame, the corner at the foot.
std::pair<QLineEdit*, QComboBox*> MakeBalloonGroup(const QString& title, QWidget* parent, QPoint at)
{
    auto* group = new QGroupBox(title, parent);
    group->setGeometry(at.x(), at.y(), 185, 129);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(GroupMargin, GroupMargin, GroupMargin, GroupMargin);
    column->setSpacing(2);

    auto* lengthRow = new QHBoxLayout;
    QLabel* lengthLabel = MakeLabel(u"saate sisuakna laius"_s, group, QRect());
    auto* length = new QLineEdit(group);
    length->setFixedWidth(49);
    length->setMaxLength(3);
    // Both groups use the same label text, so the group's title is added to tell them apart for a
    // screen reader: "saate sisuakna laius, Hetkel eetris".
    length->setAccessibleName(lengthLabel->text() + u", "_s + title);
    lengthLabel->setBuddy(length);
    lengthRow->addWidget(lengthLabel, 1);
    lengthRow->addWidget(length);
    column->addLayout(lengthRow);
    column->addStretch(1);

    QLabel* cornerLabel = MakeLabel(u"Sisukasti asukoht kursori suhtes"_s, group, QRect());
    auto* corner = new QComboBox(group);
    corner->setEditable(true);
    // Typed text stays in the box only; the list keeps its four texts.
    corner->setInsertPolicy(QComboBox::NoInsert);
    corner->addItems(BalloonCornerChoices());
    corner->setAccessibleName(cornerLabel->text() + u", "_s + title);
    cornerLabel->setBuddy(corner);
    column->addWidget(cornerLabel);
    column->addWidget(corner);
    // Placed now, so the dialog's checks of its texts see the final sizes.
    column->activate();
    return {length, corner};
}

// The index is set first because an unknown text gives findText() -1, which empties the edit line;
// setting the text afterwards shows the stored value even when it is not among the choices.
// Appearance() then reads the same text back.
void ShowCorner(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
    box->setEditText(text);
}

void ShowLength(QLineEdit* box, const QString& text)
{
    // Typing is held to three characters, but a longer value of the file
    // is shown whole, so storing the page does not cut it.
    box->setMaxLength(std::max(3, static_cast<int>(text.size())));
    // The limit has to be raised before this, since QLineEdit cuts a text to its maximum length:
    // "1200" raises it to 4, while "80" leaves it at 3.
    box->setText(text);
}

// Goes by the selection and not by the current row, because a list can keep a current row after
// its selection is cleared. Gives -1 when nothing is selected.
int SelectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

// A push button's text is kept this far off its frame.
constexpr int ButtonPadding = 1;

// `room` is the width left for the text once the caller has taken off indicator or frame; the
// height is compared with the whole control.
bool Fits(const QWidget* control, const QString& text, int room)
{
    const QFontMetrics metrics = control->fontMetrics();
    return metrics.horizontalAdvance(text) <= room && metrics.height() <= control->height();
}

// A static inside the function is made on first use, so hooks can be installed without regard to
// the order in which globals are initialised.
SettingsDialogHooks& Hooks()
{
    static SettingsDialogHooks hooks;
    return hooks;
}

} // namespace

// Replaces the whole set: a function left empty in `hooks` is unset from then on, even if an
// earlier call had installed it.
void SetSettingsDialogHooks(SettingsDialogHooks hooks) { Hooks() = std::move(hooks); }

// The order matters: pages first, then the connections and the font check, which look the controls
// up with findChildren(), and the values last.
SettingsDialog::SettingsDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(u"Seaded"_s);
    setFixedSize(ClientSize);
    setModal(false);
    // Without this, closing the dialog while no other window is visible could end the application,
    // as Qt quits when the last such window closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    KeepAboveProgram(*this);

    tabs_ = new QTabWidget(this);
    tabs_->setAccessibleName(u"Seaded"_s);
    tabs_->setGeometry(PageMargin, PageMargin, ClientSize.width() - 2 * PageMargin,
                       ClientSize.height() - ButtonStripHeight - PageMargin);

    // ---- "Kanalid", made in the order of the keyboard's way through it ----
    channelsTab_ = new QWidget;
    QLabel* allLabel = MakeLabel(u"Kõik kanalid"_s, channelsTab_, QRect(8, 8, 105, 16));
    channels_.allList = MakeList(channelsTab_, QRect(8, 24, 105, 289), allLabel);
    // Left to right, top to bottom: the arrows, the column of "üles" and
    // "alla", the shown list, then the rename frame below.
    channels_.removeButton = MakeButton(u"←"_s, channelsTab_, QRect(120, 24, 41, 25));
    channels_.removeButton->setAccessibleName(u"Eemalda näidatavate kanalite hulgast"_s);
    channels_.removeButton->setToolTip(channels_.removeButton->accessibleName());
    channels_.addButton = MakeButton(u"→"_s, channelsTab_, QRect(160, 24, 41, 25));
    channels_.addButton->setAccessibleName(u"Lisa näidatavate kanalite hulka"_s);
    channels_.addButton->setToolTip(channels_.addButton->accessibleName());
    channels_.upButton = MakeButton(u"üles"_s, channelsTab_, QRect(256, 24, 33, 49));
    channels_.downButton = MakeButton(u"alla"_s, channelsTab_, QRect(256, 72, 33, 49));
    QLabel* shownLabel = MakeLabel(u"Näidatavad kanalid"_s, channelsTab_, QRect(272, 8, 132, 16));
    channels_.shownList = MakeList(channelsTab_, QRect(296, 24, 105, 289), shownLabel);
    auto* renamePanel = new QFrame(channelsTab_);
    renamePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    renamePanel->setGeometry(120, 152, 169, 161);
    QLabel* renameLabel = MakeLabel(u"Muuda kanali nime"_s, renamePanel, QRect(8, 16, 153, 16));
    channels_.renameEdit = new QLineEdit(renamePanel);
    channels_.renameEdit->setGeometry(8, 32, 145, 21);
    channels_.renameEdit->setAccessibleName(renameLabel->text());
    renameLabel->setBuddy(channels_.renameEdit);
    channels_.renameButton = MakeButton(u"Muuda"_s, renamePanel, QRect(40, 80, 89, 49));
    // addTab() makes the page a descendant of the dialog. It is then deleted with the dialog, and
    // the findChildren() searches reach its controls.
    tabs_->addTab(channelsTab_, u"Kanalid"_s);

    // ---- "Välimus" ----
    auto* appearanceTab = new QWidget;
    appearance_.startInTray = MakeCheckBox(u"Käivita minimeeritult"_s, appearanceTab, QPoint(16, 88));
    appearance_.updatePrompt = MakeCheckBox(u"Näita uuendamise dialoogi"_s, appearanceTab, QPoint(16, 112));
    appearance_.alwaysOnTop = MakeCheckBox(u"Aken alati kõige peal"_s, appearanceTab, QPoint(16, 128));
    std::tie(appearance_.mainLineLength, appearance_.mainCorner) =
        MakeBalloonGroup(u"Hetkel eetris"_s, appearanceTab, QPoint(16, 184));
    std::tie(appearance_.dayLineLength, appearance_.dayCorner) = MakeBalloonGroup(u"Kogu kava"_s, appearanceTab, QPoint(216, 184));
    tabs_->addTab(appearanceTab, u"Välimus"_s);

    // ---- "Timerid" ----
    remindersTab_ = new ReminderPage;
    QListWidget* reminders = remindersTab_->ReminderList();
    reminders->setItemDelegate(new RoomForMarksDelegate(reminders, RoomForMarksDelegate::Around::FontLine));
    tabs_->addTab(remindersTab_, u"Timerid"_s);

    MakeSourcePage();

    // ---- The bottom strip ----
    const int buttonTop = ClientSize.height() - ButtonStripHeight + 2;
    okButton_ = MakeButton(u"OK"_s, this, QRect(187, buttonTop, 75, 25));
    cancelButton_ = MakeButton(u"Katkesta"_s, this, QRect(267, buttonTop, 75, 25));
    applyButton_ = MakeButton(u"Rakenda"_s, this, QRect(347, buttonTop, 75, 25));
    okButton_->setDefault(true);

    connect(okButton_, &QPushButton::clicked, this, Reporting(this, &SettingsDialog::StoreAndClose));
    connect(cancelButton_, &QPushButton::clicked, this, Reporting([this] { reject(); }));
    connect(applyButton_, &QPushButton::clicked, this, Reporting(this, &SettingsDialog::StoreAndStay));
    connect(channels_.addButton, &QPushButton::clicked, this, Reporting(this, &SettingsDialog::AddChannel));
    connect(channels_.removeButton, &QPushButton::clicked, this, Reporting(this, &SettingsDialog::RemoveChannel));
    connect(channels_.upButton, &QPushButton::clicked, this, Reporting(this, &SettingsDialog::MoveChannelUp));
    connect(channels_.downButton, &QPushButton::clicked, this, Reporting(this, &SettingsDialog::MoveChannelDown));
    connect(channels_.renameButton, &QPushButton::clicked, this, Reporting(this, &SettingsDialog::RenameSelectedChannel));
    for (QListWidget* list : {channels_.allList, channels_.shownList})
        connect(list, &QListWidget::itemSelectionChanged, this, Reporting([this, list] { OfferSelectedName(list); }));
    // An editable drop-down box keeps Enter from the dialog; there too it
    // is the default button's.
    for (QComboBox* box : findChildren<QComboBox*>())
        if (box->lineEdit())
            connect(box->lineEdit(), &QLineEdit::returnPressed, this, Reporting([this] { okButton_->click(); }));

    // The system's dialog font, unless it is too large for the places the
    // controls have; then the program's own, for which they were drawn.
    if (!TextsFit())
        UseFontThroughout(ProgramFont(8));

    // Comes last because it writes into controls of every page, the source page included.
    LoadFromFiles();
}

SettingsDialog::~SettingsDialog() = default;

// Fills the columns before the lists that show them, and ends by noting the state that
// LeavesChannelChoiceToTheSource() later compares with.
void SettingsDialog::LoadFromFiles()
{
    // 1. The broadcast date's day file and the settings file, one reader each.
    const IniFile day(DayFile(BroadcastDate(ScheduleCutoffHour)));
    const IniFile settings(SettingsFile());

    // 2. and 3. All channels, then the channels shown.
    allChannels_ = ReadAllChannels(day, settings);
    shownChannels_ = ReadShownChannels(settings);
    ShowChannels(channels_.allList, allChannels_, -1);
    ShowChannels(channels_.shownList, shownChannels_, -1);
    UpdateChannelButtons();

    // 4. The check boxes, the line lengths, the corners.
    const AppearanceValues values = ReadAppearance(settings);
    appearance_.alwaysOnTop->setChecked(values.alwaysOnTop);
    appearance_.startInTray->setChecked(values.startInTray);
    appearance_.updatePrompt->setChecked(values.updatePrompt);
    ShowLength(appearance_.mainLineLength, values.mainLineLength);
    ShowLength(appearance_.dayLineLength, values.dayLineLength);
    ShowCorner(appearance_.mainCorner, values.mainCorner);
    ShowCorner(appearance_.dayCorner, values.dayCorner);

    // 5. and 6. The reminders page.
    remindersTab_->Load(settings);

    sourceTab_->Load(settings);
    // Kept apart from shownChannels_, which the buttons change, so that a later comparison can
    // tell whether the choice still is what was loaded.
    shownLoaded_ = shownChannels_;
    // The default "\x01" serves as a marker: getting it back means the key is missing, which a
    // stored count of 0 must not be mistaken for.
    chosenCountMissing_ = settings.ReadString(ChosenChannelsSection, CountKey, "\x01") == "\x01";
}

// The values are matched by position: the three check boxes, the two lengths, then the two
// corners, main before day. Two of the same kind swapped would still compile and be stored under
// each other's keys. Texts are passed on as typed.
AppearanceValues SettingsDialog::Appearance() const
{
    return {appearance_.alwaysOnTop->isChecked(), appearance_.startInTray->isChecked(), appearance_.updatePrompt->isChecked(),
            appearance_.mainLineLength->text(),  appearance_.dayLineLength->text(),   appearance_.mainCorner->currentText(),
            appearance_.dayCorner->currentText()};
}

// True means the settings were stored, whether or not a main window applied them. False comes only
// from a refused source page, before anything is written.
bool SettingsDialog::Store()
{
    // Asked first, so a refusal returns while the settings file is still untouched.
    const std::optional<std::vector<SettingWrite>> source = SourcePageWrites();
    if (!source)
        return false;
    // Has to be read before Commit(); afterwards the file holds the new source and no change could
    // be found.
    const SourceValues before = ReadSourceValues(IniFile(SettingsFile()));
    const bool leaveChoice = LeavesChannelChoiceToTheSource();
    // The batch starts from the file as it is now, not as it was when the dialog loaded, so that
    // keys written in the meantime are not put back to old values.
    IniBatch settings{IniFile(SettingsFile())};
    // When the choice is left to the source, just the writes for the chosen channels' section are
    // dropped; the appearance values in the same list still go in.
    for (const SettingWrite& write : SettingsDialogWrites(shownChannels_.codes, Appearance()))
        if (!leaveChoice || write.section != ChosenChannelsSection)
            settings.WriteString(write.section, write.key, write.value);
    for (const SettingWrite& write : *source)
        settings.WriteString(write.section, write.key, write.value);
    remindersTab_->StoreOptions(settings);
    settings.Commit();
    // Runs after the commit because it reads the new source back from the file.
    FetchFromChangedSource(before);

    // Noted before the hook runs, since applying the settings may itself move the focus. A dialog
    // that was not active does not push itself to the front.
    const bool wasActive = isActiveWindow();
    if (!Hooks().applySettings || !Hooks().applySettings())
        return true;
    // The main window may have been shown again; the dialog keeps the focus.
    if (wasActive && isVisible()) {
        raise();
        activateWindow();
    }
    return true;
}

// The reminder goes first, so its refusal leaves the settings unstored too. If Store() refuses
// afterwards, the reminder is already in its file; it no longer counts as pending, so the next
// "OK" does not add it twice.
void SettingsDialog::StoreAndClose()
{
    // A reminder filled in and not yet added is what "OK" is pressed for;
    // a refusal keeps the dialog open on the box to mend.
    if (remindersTab_->ReminderPending()) {
        tabs_->setCurrentWidget(remindersTab_);
        if (!remindersTab_->AddPendingReminder())
            return;
    }
    if (Store())
        accept();
}

// The result is dropped because the dialog stays open either way, and a refusal has already been
// shown. A reminder still pending in the form is not added here.
void SettingsDialog::StoreAndStay() { Store(); }

// ---- "Kanalid" ----

void SettingsDialog::ShowChannels(QListWidget* list, const ChannelColumn& column, int selected)
{
    // Keeps the refill and the new selection from reaching OfferSelectedName(), which would
    // overwrite a name being typed and change which list counts as selected last.
    const QSignalBlocker quiet(list);
    // A changed count rebuilds the rows; with the same count, as after a move or a rename, the
    // existing items only get new texts.
    if (list->count() != column.Count()) {
        list->clear();
        for (const QString& name : column.names)
            list->addItem(name);
    } else {
        for (int row = 0; row < column.Count(); ++row)
            list->item(row)->setText(column.names[static_cast<std::size_t>(row)]);
    }
    if (selected >= 0 && selected < list->count()) {
        list->setCurrentRow(selected, QItemSelectionModel::ClearAndSelect);
    } else {
        // This clears the selection but not the current row, which is why SelectedRow() asks for
        // the selection.
        list->clearSelection();
    }
}

// Has to run after each change to the number of shown channels. Only the add button depends on it;
// while it is disabled, its tool tip and accessible description state the limit.
void SettingsDialog::UpdateChannelButtons()
{
    const bool room = CanShowAnotherChannel(shownChannels_);
    channels_.addButton->setEnabled(room);
    channels_.addButton->setToolTip(room ? channels_.addButton->accessibleName()
                                : u"Näidata saab kuni %1 kanalit"_s.arg(ShownChannelSlots));
    // Copies the tool tip, so it has to follow the line that sets it.
    channels_.addButton->setAccessibleDescription(room ? QString() : channels_.addButton->toolTip());
}

// The shown list's selected row is read before ShowChannels() runs, because the longer list is
// rebuilt and loses its selection. The same row number is then selected again.
void SettingsDialog::AddChannel()
{
    if (ShowChannel(shownChannels_, allChannels_, SelectedRow(channels_.allList)))
        ShowChannels(channels_.shownList, shownChannels_, SelectedRow(channels_.shownList));
    UpdateChannelButtons();
}

// Leaves nothing selected, so the channel that slides into the freed row does not become the
// target of the next press.
void SettingsDialog::RemoveChannel()
{
    if (HideChannel(shownChannels_, SelectedRow(channels_.shownList)))
        ShowChannels(channels_.shownList, shownChannels_, -1);
    UpdateChannelButtons();
}

// MoveChannel() gives the row the channel went to, and the selection follows it: from row 3 to row
// 2, row 2 is selected, so pressing again carries the same channel on. Without a result the list
// stays as it is. The number of channels does not change, so the buttons need no update.
void SettingsDialog::MoveChannelUp()
{
    if (const auto to = MoveChannel(shownChannels_, SelectedRow(channels_.shownList), -1))
        ShowChannels(channels_.shownList, shownChannels_, *to);
}

void SettingsDialog::MoveChannelDown()
{
    if (const auto to = MoveChannel(shownChannels_, SelectedRow(channels_.shownList), +1))
        ShowChannels(channels_.shownList, shownChannels_, *to);
}

// A cleared selection returns early, which keeps both the text in the rename box and the list
// remembered in renameFrom_.
void SettingsDialog::OfferSelectedName(QListWidget* list)
{
    const int row = SelectedRow(list);
    if (row < 0)
        return;
    renameFrom_ = list;
    const ChannelColumn& column = list == channels_.allList ? allChannels_ : shownChannels_;
    channels_.renameEdit->setText(column.names[static_cast<std::size_t>(row)]);
}

std::optional<std::string> SettingsDialog::ChannelToRename() const
{
    // The list selected last, else the other one's selection.
    QListWidget* first = renameFrom_ ? renameFrom_.data() : channels_.allList;
    // Both lists can have a selection at once, so the one used last is tried first. If it has lost
    // its selection, as the shown list does after a removal, the other is asked.
    for (QListWidget* list : {first, first == channels_.allList ? channels_.shownList : channels_.allList}) {
        const ChannelColumn& column = list == channels_.allList ? allChannels_ : shownChannels_;
        if (const int row = SelectedRow(list); row >= 0)
            return column.codes[static_cast<std::size_t>(row)];
    }
    return std::nullopt;
}

// Writes the new name at once, so "Katkesta" does not undo it. An empty name or no selected
// channel does nothing, without a message.
void SettingsDialog::RenameSelectedChannel()
{
    const std::optional<std::string> code = ChannelToRename();
    const QString name = channels_.renameEdit->text();
    if (name.isEmpty() || !code)
        return;
    // The file first: when it cannot be written the lists still match it.
    if (const auto refused = StoreChannelName(*code, name)) {
        ShowMessage(*refused);
        channels_.renameEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The code identifies the channel in both columns, as a shown channel can also stand among all
    // channels; both lists are then redrawn with their selections kept.
    RenameChannel(allChannels_, shownChannels_, *code, name);
    ShowChannels(channels_.allList, allChannels_, SelectedRow(channels_.allList));
    ShowChannels(channels_.shownList, shownChannels_, SelectedRow(channels_.shownList));
}

// ---- "Timerid" ----

void SettingsDialog::PrefillReminder(const ReminderPrefill& prefill)
{
    // The page comes to the front first, so the form is in view when it is filled.
    tabs_->setCurrentWidget(remindersTab_);
    remindersTab_->PrefillReminder(prefill);
}

// ---- "Allikas" ----

void SettingsDialog::MakeSourcePage()
{
    sourceTab_ = new SourcePage;
    tabs_->addTab(sourceTab_, u"Allikas"_s);
}

// SourceWrites() gives either the writes or a refusal. On a refusal the page is brought to the
// front before its field gets the focus, as the user may have pressed the button from another
// page.
std::optional<std::vector<SettingWrite>> SettingsDialog::SourcePageWrites()
{
    auto writes = SourceWrites(sourceTab_->Values());
    if (auto* accepted = std::get_if<std::vector<SettingWrite>>(&writes))
        return std::move(*accepted);
    const auto& refused = std::get<RefusedSource>(writes);
    tabs_->setCurrentWidget(sourceTab_);
    ShowMessage(refused.message);
    sourceTab_->FocusField(refused.field);
    return std::nullopt;
}

// All three must hold: no count in the file at loading, the shown channels equal to those loaded,
// and an XMLTV source on the page now. The lists are compared by content, so a choice changed and
// then put back counts as untouched.
bool SettingsDialog::LeavesChannelChoiceToTheSource() const
{
    return chosenCountMissing_ && shownChannels_ == shownLoaded_ && sourceTab_->Values().xmltv;
}

// Call it only after the commit. Both sides come from the settings file through
// ReadSourceValues(), so stored values are compared with stored values and not with what the
// page's fields hold.
void SettingsDialog::FetchFromChangedSource(const SourceValues& before)
{
    // During an update too: a conversion from the old source then stops.
    if (!Hooks().fetchNow)
        return;
    if (SameSource(before, ReadSourceValues(IniFile(SettingsFile()))))
        return;
    Hooks().fetchNow();
}

// ---- The frame ----

void SettingsDialog::CentreOnScreen()
{
    // Tries the main window's screen, then the primary one; with neither, the dialog stays where
    // it is.
    const QScreen* screen = Hooks().mainScreen ? Hooks().mainScreen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = frameGeometry().size();
    // Has to be noted before move(), which can lead straight into moveEvent(): with the old size
    // still here, that would centre again from inside this call.
    centredFrame_ = frame;
    move(CentreClearOf(area, frame, MainWindowFrame()));
}

// An example: before the window is shown its frame may measure the bare 427 by 397, and 433 by 426
// once framed. The sizes differ, so it is centred again and the new size noted. Later moves find
// equal sizes and leave the dialog alone. Before the first centring centredFrame_ is invalid and
// nothing happens.
void SettingsDialog::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // The window manager's frame is known only once it has framed the
    // window; centre again with it, until the user moves the dialog.
    if (centredFrame_.isValid() && frameGeometry().size() != centredFrame_)
        ReportingErrors([this] { CentreOnScreen(); });
}

void SettingsDialog::keyPressEvent(QKeyEvent* event)
{
    // "Rakenda" is the dialog's cancel button: Esc saves and stays open.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Returning before QDialog's own handler matters, because that one rejects the dialog on
        // Esc. Going through click() makes the key follow the button's path.
        event->accept();
        ReportingErrors([this] { applyButton_->click(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void SettingsDialog::UseFontThroughout(const QFont& font)
{
    // Taken before setFont(), as it is the measure of what a control had set for itself;
    // afterwards the dialog's old font is gone.
    const QFont before = this->font();
    setFont(font);
    // Under a style sheet a font no longer passes down to the controls; each
    // is given it, keeping the weight and size it set on its own (the bold
    // separators).
    for (QWidget* control : findChildren<QWidget*>()) {
        const QFont own = control->font();
        QFont given = font;
        if (own.weight() != before.weight())
            given.setWeight(own.weight());
        // pixelSize() is -1 for a font given in points, so such a control has no pixel size of its
        // own to keep.
        if (own.pixelSize() > 0 && own.pixelSize() != before.pixelSize())
            given.setPixelSize(own.pixelSize());
        control->setFont(given);
    }
}

// Checks the controls as they are now laid out and styled, so it is meaningful only once they have
// their places. Kinds not handled below count as fitting; the edit line inside an editable
// drop-down box is a child of its own and is checked as a QLineEdit.
bool SettingsDialog::TextsFit() const
{
    const auto controls = findChildren<QWidget*>();
    return std::all_of(controls.begin(), controls.end(), [](const QWidget* control) {
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            // A wrapped label can grow only downwards, so the height its text needs at the given
            // width is what decides.
            if (label->wordWrap())
                return label->heightForWidth(label->width()) <= label->height();
            return Fits(label, label->text(), label->contentsRect().width());
        }
        if (const auto* radio = qobject_cast<const QRadioButton*>(control)) {
            QStyleOptionButton option;
            option.initFrom(radio);
            const int indicator =
                radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio).left();
            return Fits(radio, radio->text(), radio->width() - indicator);
        }
        if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
            QStyleOptionButton option;
            option.initFrom(box);
            // The contents start where the indicator and its gap end: if that is at 20 in a box
            // 360 wide, the text has 340.
            const int indicator = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).left();
            return Fits(box, box->text(), box->width() - indicator);
        }
        if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            QStyleOptionButton option;
            option.initFrom(button);
            const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            return Fits(button, button->text(), contents.width() - 2 * ButtonPadding);
        }
        // The content is the user's and may scroll, so only the height counts: one line plus the
        // frame above and below. With a frame of 1, an edit 21 high takes a font up to 19 high.
        if (const auto* edit = qobject_cast<const QLineEdit*>(control))
            return edit->fontMetrics().height() + 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) <=
                   edit->height();
        return true;
    });
}

// ---- Opening ----

SettingsDialog* OpenSettingsDialog()
{
    // Also while an update runs (its "Allikas" page says so): a source that
    // never ends must not keep the settings shut.
    DestroySettingsDialog();
    // Made without a parent, so no other object deletes it; TheSettingsDialog is how
    // DestroySettingsDialog() finds it.
    auto* dialog = new SettingsDialog;
    TheSettingsDialog = dialog;
    dialog->Tabs()->setCurrentWidget(dialog->ChannelsTab());
    // Centring before show() lets the window appear in its place; moveEvent() corrects this once
    // the real frame is known.
    dialog->CentreOnScreen();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

// The QPointer becomes null when the dialog is destroyed, and deleting null does nothing, so this
// may be called at any time, also twice. Edits not yet stored are lost.
void DestroySettingsDialog() { delete TheSettingsDialog.data(); }

} // namespace kavalo

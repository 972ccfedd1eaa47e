/*
 * Lets a person set how reminders arrive, see the stored ones, delete them and add new ones, on a
 * page laid out at fixed pixel places. Load() fills the options, the channel choices and the list;
 * the form is filled by typing or from a programme of the schedule. A form is checked, appended to
 * the reminder file at once and then shown as a list line, whereas the options wait for the
 * caller's batch of settings. A copy of the form last stored is compared with the boxes to tell
 * whether something is still to be added. Each list line carries its entry's bytes, by which
 * deleting finds it again.
 */
#include "settings/reminderpage.h"

#include "data/broadcast.h"
#include "data/clock.h"
#include "data/codepage.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/messages.h"
#include "data/paths.h"
#include "onair/onairchoice.h"
#include "reminders/reminderfile.h"
#include "reminders/reminderform.h"
#include "reminders/reminderoptions.h"
#include "settings/settingsvalues.h"
#include "ui/roomformarksdelegate.h"
#include "ui/skin.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace kavalo {

using namespace Qt::StringLiterals;

namespace {

// A line edit whose selection stays, and stays visible, when the focus moves
// on: the title picked from the schedule still shows what will be stored.
class SelectionKeepingEdit : public QLineEdit {
public:
    // The palette's inactive group takes the active highlight colours, so the selection looks the
    // same in a window that is not in front.
    explicit SelectionKeepingEdit(QWidget* parent) : QLineEdit(parent)
    {
        QPalette colours = palette();
        for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
        setPalette(colours);
    }

protected:
    // The selection is read before the base class handles the event, which may drop it, and set
    // again afterwards. With nothing selected the start is -1 and nothing is set.
    void focusOutEvent(QFocusEvent* event) override
    {
        ReportingErrors([&] {
            const int start = selectionStart();
            const int length = selectionLength();
            QLineEdit::focusOutEvent(event);
            if (start >= 0 && length > 0)
                setSelection(start, length);
        });
    }
};

// The geometry is in the parent's coordinates, and the maximum length counts characters: 2 for
// hours, minutes, days and months, 4 for the year.
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& geometry, int maxLength, const QString& accessible)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    edit->setMaxLength(maxLength);
    // Two digits in 20 pixels: no room to spare for margins.
    edit->setTextMargins(0, 0, 0, 0);
    edit->setAlignment(Qt::AlignCenter);
    edit->setAccessibleName(accessible);
    return edit;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

// The bold 16-pixel ":" and "." between the time and date boxes.
QLabel* MakeSeparator(QWidget* parent, const QRect& geometry, const QString& text)
{
    QLabel* label = MakeLabel(parent, "", geometry, text);
    QFont font = label->font();
    // In pixels, not points, because the label's box is a fixed 8 by 19 pixels.
    font.setPixelSize(16);
    label->setFont(BoldFont(font, label->devicePixelRatioF()));
    // A screen reader reads the boxes' own names; the marks say nothing.
    label->setAccessibleName(QString());
    return label;
}

} // namespace

// Places inside the group box count from its own corner: the group is at 8, 176, so the channel
// box at 64, 24 lies at 72, 200 on the page.
ReminderPage::ReminderPage(QWidget* parent) : QWidget(parent)
{
    reminderList_ = new QListWidget(this);
    reminderList_->setObjectName(u"ListBox5"_s);
    reminderList_->setGeometry(8, 32, 393, 105);
    reminderList_->setSelectionMode(QAbstractItemView::SingleSelection);
    reminderList_->setAccessibleName(u"Meeldetuletused"_s);
    reminderList_->setItemDelegate(new RoomForMarksDelegate(reminderList_));

    addButton_ = new QPushButton(u"Lisa"_s, this);
    addButton_->setObjectName(u"Button3"_s);
    addButton_->setGeometry(216, 144, 89, 25);
    deleteButton_ = new QPushButton(u"Kustuta"_s, this);
    deleteButton_->setObjectName(u"Button2"_s);
    deleteButton_->setGeometry(312, 144, 89, 25);

    auto* addingGroup = new QGroupBox(u"Lisamine"_s, this);
    addingGroup->setObjectName(u"GroupBox3"_s);
    addingGroup->setGeometry(8, 176, 393, 145);

    QLabel* channelLabel = MakeLabel(addingGroup, "lkanal", QRect(16, 24, 50, 17), u"Kanal"_s);
    channelBox_ = new QComboBox(addingGroup);
    channelBox_->setObjectName(u"ComboBox3"_s);
    // Editable, so that a channel missing from the day file can still be typed.
    channelBox_->setEditable(true);
    // Typed text is the reminder's channel, not a new choice of the list.
    channelBox_->setInsertPolicy(QComboBox::NoInsert);
    channelBox_->setGeometry(64, 24, 113, 21);
    channelBox_->setAccessibleName(u"Kanal"_s);
    channelLabel->setBuddy(channelBox_);

    QLabel* timeLabel = MakeLabel(addingGroup, "laeg", QRect(16, 48, 50, 17), u"Aeg"_s);
    hourEdit_ = MakeEdit(addingGroup, "Edit4", QRect(64, 48, 20, 21), 2, u"Aeg: tund"_s);
    MakeSeparator(addingGroup, QRect(88, 48, 8, 19), u":"_s);
    minuteEdit_ = MakeEdit(addingGroup, "Edit5", QRect(96, 48, 20, 21), 2, u"Aeg: minut"_s);
    dayEdit_ = MakeEdit(addingGroup, "Edit6", QRect(128, 48, 20, 21), 2, u"Kuupäev: päev"_s);
    MakeSeparator(addingGroup, QRect(152, 50, 8, 19), u"."_s);
    monthEdit_ = MakeEdit(addingGroup, "Edit7", QRect(160, 48, 20, 21), 2, u"Kuupäev: kuu"_s);
    MakeSeparator(addingGroup, QRect(184, 50, 8, 19), u"."_s);
    yearEdit_ = MakeEdit(addingGroup, "Edit8", QRect(192, 48, 40, 21), 4, u"Kuupäev: aasta"_s);
    timeLabel->setBuddy(hourEdit_);

    QLabel* titleLabel = MakeLabel(addingGroup, "lsaade", QRect(16, 72, 50, 17), u"Saade"_s);
    titleEdit_ = new SelectionKeepingEdit(addingGroup);
    titleEdit_->setObjectName(u"Edit9"_s);
    titleEdit_->setGeometry(64, 72, 169, 21);
    titleEdit_->setPlaceholderText(ReminderTitleHint);
    titleEdit_->setAccessibleName(u"Saade"_s);
    titleLabel->setBuddy(titleEdit_);

    // Holds a programme's description for Form() without showing it. Being hidden, it is left out
    // of the tab order, and Add() does not move the focus to it.
    descriptionEdit_ = new QLineEdit(addingGroup);
    descriptionEdit_->setObjectName(u"Edit10"_s);
    descriptionEdit_->setAccessibleName(u"Kirjeldus"_s);
    descriptionEdit_->hide();

    // What "OK" will do with a form filled in, so a reminder is not thought
    // stored before it is.
    pendingLine_ = MakeLabel(addingGroup, "lootel", QRect(16, 104, 361, 17), u"OK lisab meeldetuletuse"_s);
    pendingLine_->hide();

    // Must come before the tab order below, which starts with the three controls made here.
    MakeOptionControls();

    // Reading order: how the reminders reach the person, the list and its
    // buttons, then the form below.
    QWidget* const order[] = {leadMinutesBox_, notificationBox_, soundBox_,   reminderList_, addButton_,
                              deleteButton_,   channelBox_,      hourEdit_,   minuteEdit_,   dayEdit_,
                              monthEdit_,      yearEdit_,        titleEdit_};
    // Links neighbours pairwise: the 13 widgets make 12 links.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Del on the list deletes like the button.
    auto* remove = new QAction(reminderList_);
    remove->setShortcut(QKeySequence::Delete);
    // Acts just while the list itself has the focus, so Del in a text box still deletes text.
    remove->setShortcutContext(Qt::WidgetShortcut);
    reminderList_->addAction(remove);

    connect(addButton_, &QPushButton::clicked, this, Reporting(this, &ReminderPage::AddReminder));
    connect(deleteButton_, &QPushButton::clicked, this, Reporting(this, &ReminderPage::DeleteReminder));
    connect(remove, &QAction::triggered, this, Reporting(this, &ReminderPage::DeleteReminder));
    connect(reminderList_, &QListWidget::itemSelectionChanged, this,
            Reporting(this, &ReminderPage::UpdateDeleteButton));
    // The hidden description box is not connected; PrefillReminder(), which fills it, refreshes
    // the line itself.
    connect(channelBox_, &QComboBox::editTextChanged, this, Reporting(this, &ReminderPage::UpdatePendingLine));
    for (QLineEdit* edit : {hourEdit_, minuteEdit_, dayEdit_, monthEdit_, yearEdit_, titleEdit_})
        connect(edit, &QLineEdit::textChanged, this, Reporting(this, &ReminderPage::UpdatePendingLine));
    // No selection has changed yet, so no signal has set the button's first state.
    UpdateDeleteButton();
}

// One row above the list, where the page had room: "Meenuta [5] min varem",
// then the two check boxes.
void ReminderPage::MakeOptionControls()
{
    QLabel* leadLabel = MakeLabel(this, "lmeenuta", QRect(8, 8, 52, 17), u"Meenuta"_s);
    leadMinutesBox_ = new QSpinBox(this);
    leadMinutesBox_->setObjectName(u"SpinEdit1"_s);
    leadMinutesBox_->setGeometry(62, 5, 44, 21);
    // The box also holds a value set by Load() within this range.
    leadMinutesBox_->setRange(0, MaxReminderLeadMinutes);
    leadMinutesBox_->setAlignment(Qt::AlignRight);
    leadMinutesBox_->setAccessibleName(u"Meenuta min varem"_s);
    leadMinutesBox_->setAccessibleDescription(
        u"Mitu minutit enne saate algust meeldetuletus tuleb; 0: saate alguses"_s);
    leadMinutesBox_->setToolTip(leadMinutesBox_->accessibleDescription());
    // The focus is in its edit, which a screen reader names on its own.
    if (auto* edit = leadMinutesBox_->findChild<QLineEdit*>())
        edit->setAccessibleName(leadMinutesBox_->accessibleName());
    leadLabel->setBuddy(leadMinutesBox_);
    MakeLabel(this, "lvarem", QRect(110, 8, 66, 17), u"min varem"_s);

    // The text serves as the accessible name and the description as the tooltip too, so both boxes
    // tell the same to the eye and to a screen reader.
    const auto box = [this](const char* name, QRect place, const QString& text, const QString& description) {
        auto* made = new QCheckBox(text, this);
        made->setObjectName(QString::fromLatin1(name));
        made->setGeometry(place);
        made->setAccessibleName(text);
        made->setAccessibleDescription(description);
        made->setToolTip(description);
        return made;
    };
    notificationBox_ = box("CheckBox4", QRect(186, 7, 140, 17), u"Teavita töölaual"_s,
                           u"Meeldetuletus ka töölaua teadetesse"_s);
    soundBox_ = box("CheckBox5", QRect(330, 7, 71, 17), u"Heli"_s, u"Meeldetuletus teeb häält"_s);
}

ReminderOptions ReminderPage::Options() const
{
    // The order must be that of the fields of ReminderOptions; the two flags are both bool, so a
    // swap would compile unnoticed.
    return {leadMinutesBox_->value(), notificationBox_->isChecked(), soundBox_->isChecked()};
}

// Writes into the caller's batch and nothing else: a form still pending is stored by
// AddPendingReminder().
void ReminderPage::StoreOptions(IniBatch& settings) const
{
    const ReminderOptions options = Options();
    settings.WriteInteger(SettingsSection, ReminderLeadKey, options.leadMinutes);
    settings.WriteInteger(SettingsSection, ReminderNotificationKey, options.notification ? 1 : 0);
    settings.WriteInteger(SettingsSection, ReminderSoundKey, options.sound ? 1 : 0);
}

// Fills the page from the settings, the current broadcast day's file and the reminder file. Of the
// form it resets the channel alone; the other boxes keep their text.
void ReminderPage::Load(const IniFile& settings)
{
    const ReminderOptions options = ReadReminderOptions(settings);
    leadMinutesBox_->setValue(options.leadMinutes);
    notificationBox_->setChecked(options.notification);
    soundBox_->setChecked(options.sound);

    channelBox_->clear();
    for (const std::string& code : ReminderChannelCodes(IniFile(DayFile(BroadcastDate(ScheduleCutoffHour))), settings))
        channelBox_->addItem(DecodeText(code));
    // The first item added to an empty combo box becomes the current one. Without these two lines
    // the form would open with a channel nobody chose.
    channelBox_->setCurrentIndex(-1);
    channelBox_->clearEditText();

    // Lines are listed in the order of the entries read, which lets DeleteReminder() take a line's
    // row as a first guess at its position.
    reminderList_->clear();
    for (const std::string& entry : ReadReminderEntries())
        AddListLine(entry);
    // Clearing the list took any selection with it, so the button has to follow.
    UpdateDeleteButton();
}

// The values follow the field order of ReminderForm. programmeTitle_ is the title as the schedule
// gave it, beside the title box's text, which may have been edited since.
ReminderForm ReminderPage::Form() const
{
    return {channelBox_->currentText(), hourEdit_->text(),  minuteEdit_->text(),
            dayEdit_->text(),           monthEdit_->text(), yearEdit_->text(),
            titleEdit_->text(),         descriptionEdit_->text(), programmeTitle_};
}

// A form just stored equals added_ and is not pending, so it is not stored twice. Changing the
// hour from 20 to 21 makes it differ and pending again.
bool ReminderPage::ReminderPending() const
{
    const ReminderForm form = Form();
    return ReminderFormFilled(form) && form != added_;
}

// True when there was nothing to add or the adding succeeded; false when the form was refused,
// with the message already shown.
bool ReminderPage::AddPendingReminder() { return !ReminderPending() || Add(); }

void ReminderPage::UpdatePendingLine() { pendingLine_->setVisible(ReminderPending()); }

void ReminderPage::AddReminder() { Add(); }

// Both the button and AddPendingReminder() come here. The button adds whatever the form holds,
// even the same form again if the check accepts it; the other way asks ReminderPending() first.
bool ReminderPage::Add()
{
    const auto checked = CheckNewReminder(Form(), Now());
    if (const auto* refused = std::get_if<RefusedReminder>(&checked)) {
        ShowMessage(refused->message);
        // Visibility is asked relative to the page, so a box counts as visible even while the page
        // itself is not shown; the hidden description box does not.
        if (QWidget* box = Box(refused->box); box && box->isVisibleTo(this)) {
            box->setFocus(Qt::OtherFocusReason);
            // The channel is a combo box, so the cast gives null and its text is left unselected.
            if (auto* edit = qobject_cast<QLineEdit*>(box))
                edit->selectAll();
        }
        return false;
    }
    const auto& accepted = std::get<AcceptedReminder>(checked);
    // Stored before anything on the page changes: if this throws, the boxes, the list and added_
    // stay as they were and the form remains pending.
    AppendReminder(accepted.entry);
    // The boxes show what was stored.
    hourEdit_->setText(accepted.stored.hour);
    minuteEdit_->setText(accepted.stored.minute);
    dayEdit_->setText(accepted.stored.day);
    monthEdit_->setText(accepted.stored.month);
    yearEdit_->setText(accepted.stored.year);
    titleEdit_->setText(accepted.stored.title);
    reminderList_->scrollToItem(AddListLine(accepted.entry));
    // Taken after the boxes were rewritten. A copy from before would differ from Form() wherever
    // the stored text is not the typed one, and the reminder would look pending still.
    added_ = Form();
    // The rewritten boxes refreshed the line against the old added_, so it has to be refreshed
    // once more.
    UpdatePendingLine();
    return true;
}

// Removes the selected entry from the file and its line from the list. The line goes even when the
// file no longer has the entry.
void ReminderPage::DeleteReminder()
{
    const QList<QListWidgetItem*> selected = reminderList_->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* item = selected.front();
    const int row = reminderList_->row(item);
    // A copy of the entry's bytes, not the text shown, to compare with the file. Positions count
    // from 1, so the line in row 2 is looked for at position 3.
    const std::string entry = item->data(EntryRole).toByteArray().toStdString();
    // The due check may have removed fired entries since the list was made,
    // so the line's position can name another entry or none.
    if (const std::optional<int> position = PositionToRemove(ReadReminderEntries(), row + 1, entry))
        RemoveReminder(*position);
    // takeItem() hands the item over to the caller, who must delete it; the item pointer is not
    // valid after this.
    delete reminderList_->takeItem(row);
    UpdateDeleteButton();
}

// Fills the form from a programme of the schedule and stores nothing. The boxes stay open to
// editing until the reminder is added.
void ReminderPage::PrefillReminder(const ReminderPrefill& prefill)
{
    channelBox_->setEditText(prefill.channel);
    const QStringList parts = prefill.startTime.split(u':');
    // "20:05" splits into "20" and "05"; value() gives an empty string where a part is missing, so
    // a start without a colon leaves the minutes empty.
    hourEdit_->setText(parts.value(0));
    minuteEdit_->setText(parts.value(1));
    // The start is needed beside the broadcast date because a broadcast day runs past midnight: a
    // programme at 01:30 of the 29th is on the 30th by the calendar.
    const QDate date = ProgrammeDate(prefill.startTime.toStdString(), prefill.broadcastDate);
    dayEdit_->setText(date.toString(u"dd"_s));
    monthEdit_->setText(date.toString(u"MM"_s));
    yearEdit_->setText(date.toString(u"yyyy"_s));
    // Set before the title box, whose change signal already compares the whole form.
    programmeTitle_ = prefill.title;
    titleEdit_->setText(prefill.title);
    descriptionEdit_->setText(prefill.description);
    // A change in the description or in programmeTitle_ alone sends no connected signal, so the
    // line is refreshed here.
    UpdatePendingLine();
}

// Constructing the item with the list as its parent appends it and makes the list its owner. The
// returned pointer lets Add() scroll to it.
QListWidgetItem* ReminderPage::AddListLine(const std::string& entry)
{
    auto* item = new QListWidgetItem(DecodeText(ReminderListLine(entry)), reminderList_);
    // The raw bytes are kept beside the decoded line, since the text shown cannot serve to find
    // the entry in the file.
    item->setData(EntryRole, QByteArray::fromStdString(entry));
    return item;
}

// Maps the box named in a refusal to its widget; null for a value that is none of those listed,
// which Add() checks for.
QWidget* ReminderPage::Box(ReminderBox box) const
{
    switch (box) {
    case ReminderBox::Channel: return channelBox_;
    case ReminderBox::Hour: return hourEdit_;
    case ReminderBox::Minute: return minuteEdit_;
    case ReminderBox::Day: return dayEdit_;
    case ReminderBox::Month: return monthEdit_;
    case ReminderBox::Year: return yearEdit_;
    case ReminderBox::Title: return titleEdit_;
    case ReminderBox::Description: return descriptionEdit_;
    }
    return nullptr;
}

void ReminderPage::UpdateDeleteButton() { deleteButton_->setEnabled(!reminderList_->selectedItems().isEmpty()); }

} // namespace kavalo

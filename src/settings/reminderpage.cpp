#include "settings/reminderpage.h"

#include "data/clock.h"
#include "data/codepage.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "onair/onairchoice.h"
#include "reminders/reminderfile.h"
#include "reminders/reminderoptions.h"
#include "reminders/reminderform.h"
#include "data/messages.h"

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
#include <QStyledItemDelegate>

#include <algorithm>

namespace kavalo {

using namespace Qt::StringLiterals;

namespace {

// A line edit whose selection stays, and stays visible, when the focus moves
// on: the title picked from the schedule still shows what will be stored.
class SelectionKeepingEdit : public QLineEdit {
public:
    explicit SelectionKeepingEdit(QWidget* parent) : QLineEdit(parent)
    {
        QPalette colours = palette();
        for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
        setPalette(colours);
    }

protected:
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

// Marks over capitals (Õ Ä Ö Ü Š Ž) reach above the font's ascent in Tahoma,
// and a list row only as high as the font cuts them off; rows get that much
// more room above and below the centred text.
class RoomForMarksDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QFontMetrics metrics(option.font);
        int above = 0;
        for (const QChar letter : u"ÕÄÖÜŠŽ"_s)
            above = std::max(above, -metrics.tightBoundingRect(letter).top() - metrics.ascent());
        size.rheight() += 2 * above;
        return size;
    }
};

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
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    label->setFont(bold);
    // A screen reader reads the boxes' own names; the marks say nothing.
    label->setAccessibleName(QString());
    return label;
}

} // namespace

ReminderPage::ReminderPage(QWidget* parent) : QWidget(parent)
{
    ListBox5 = new QListWidget(this);
    ListBox5->setObjectName(u"ListBox5"_s);
    ListBox5->setGeometry(8, 32, 393, 105);
    ListBox5->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox5->setAccessibleName(u"Meeldetuletused"_s);
    ListBox5->setItemDelegate(new RoomForMarksDelegate(ListBox5));

    Button3 = new QPushButton(u"Lisa"_s, this);
    Button3->setObjectName(u"Button3"_s);
    Button3->setGeometry(216, 144, 89, 25);
    Button2 = new QPushButton(u"Kustuta"_s, this);
    Button2->setObjectName(u"Button2"_s);
    Button2->setGeometry(312, 144, 89, 25);

    GroupBox3 = new QGroupBox(u"Lisamine"_s, this);
    GroupBox3->setObjectName(u"GroupBox3"_s);
    GroupBox3->setGeometry(8, 176, 393, 145);

    lkanal = MakeLabel(GroupBox3, "lkanal", QRect(16, 24, 50, 17), u"Kanal"_s);
    ComboBox3 = new QComboBox(GroupBox3);
    ComboBox3->setObjectName(u"ComboBox3"_s);
    ComboBox3->setEditable(true);
    // Typed text is the reminder's channel, not a new choice of the list.
    ComboBox3->setInsertPolicy(QComboBox::NoInsert);
    ComboBox3->setGeometry(64, 24, 113, 21);
    ComboBox3->setAccessibleName(u"Kanal"_s);
    lkanal->setBuddy(ComboBox3);

    laeg = MakeLabel(GroupBox3, "laeg", QRect(16, 48, 50, 17), u"Aeg"_s);
    Edit4 = MakeEdit(GroupBox3, "Edit4", QRect(64, 48, 20, 21), 2, u"Aeg: tund"_s);
    MakeSeparator(GroupBox3, QRect(88, 48, 8, 19), u":"_s);
    Edit5 = MakeEdit(GroupBox3, "Edit5", QRect(96, 48, 20, 21), 2, u"Aeg: minut"_s);
    Edit6 = MakeEdit(GroupBox3, "Edit6", QRect(128, 48, 20, 21), 2, u"Kuupäev: päev"_s);
    MakeSeparator(GroupBox3, QRect(152, 50, 8, 19), u"."_s);
    Edit7 = MakeEdit(GroupBox3, "Edit7", QRect(160, 48, 20, 21), 2, u"Kuupäev: kuu"_s);
    MakeSeparator(GroupBox3, QRect(184, 50, 8, 19), u"."_s);
    Edit8 = MakeEdit(GroupBox3, "Edit8", QRect(192, 48, 40, 21), 4, u"Kuupäev: aasta"_s);
    laeg->setBuddy(Edit4);

    lsaade = MakeLabel(GroupBox3, "lsaade", QRect(16, 72, 50, 17), u"Saade"_s);
    Edit9 = new SelectionKeepingEdit(GroupBox3);
    Edit9->setObjectName(u"Edit9"_s);
    Edit9->setGeometry(64, 72, 169, 21);
    Edit9->setText(u"Vali kavast saade ja vajuta kellale"_s);
    Edit9->setAccessibleName(u"Saade"_s);
    lsaade->setBuddy(Edit9);

    Edit10 = new QLineEdit(GroupBox3);
    Edit10->setObjectName(u"Edit10"_s);
    Edit10->setAccessibleName(u"Kirjeldus"_s);
    Edit10->hide();

    MakeOptionControls();

    // The form first, in reading order, then the list it adds to, then how
    // the reminders reach the person.
    QWidget* const order[] = {ComboBox3, Edit4, Edit5,   Edit6,     Edit7,     Edit8,    Edit9,
                              Button3,   ListBox5, Button2, SpinEdit1, CheckBox4, CheckBox5};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Del on the list deletes like the button.
    auto* remove = new QAction(ListBox5);
    remove->setShortcut(QKeySequence::Delete);
    remove->setShortcutContext(Qt::WidgetShortcut);
    ListBox5->addAction(remove);

    connect(Button3, &QPushButton::clicked, this, Reporting(this, &ReminderPage::Button3Click));
    connect(Button2, &QPushButton::clicked, this, Reporting(this, &ReminderPage::Button2Click));
    connect(remove, &QAction::triggered, this, Reporting(this, &ReminderPage::Button2Click));
    connect(ListBox5, &QListWidget::itemSelectionChanged, this, Reporting(this, &ReminderPage::UpdateDeleteButton));
    UpdateDeleteButton();
}

// One row above the list, where the page had room: "Meenuta [5] min varem",
// then the two check boxes.
void ReminderPage::MakeOptionControls()
{
    lmeenuta = MakeLabel(this, "lmeenuta", QRect(8, 8, 52, 17), u"Meenuta"_s);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(u"SpinEdit1"_s);
    SpinEdit1->setGeometry(62, 5, 44, 21);
    SpinEdit1->setRange(0, MaxReminderLeadMinutes);
    SpinEdit1->setAlignment(Qt::AlignRight);
    SpinEdit1->setAccessibleName(u"Meenuta min varem"_s);
    SpinEdit1->setAccessibleDescription(u"Mitu minutit enne saate algust meeldetuletus tuleb; 0: saate alguses"_s);
    SpinEdit1->setToolTip(SpinEdit1->accessibleDescription());
    // The focus is in its edit, which a screen reader names on its own.
    if (auto* edit = SpinEdit1->findChild<QLineEdit*>())
        edit->setAccessibleName(SpinEdit1->accessibleName());
    lmeenuta->setBuddy(SpinEdit1);
    lvarem = MakeLabel(this, "lvarem", QRect(110, 8, 66, 17), u"min varem"_s);

    const auto box = [this](const char* name, QRect place, const QString& text, const QString& description) {
        auto* made = new QCheckBox(text, this);
        made->setObjectName(QString::fromLatin1(name));
        made->setGeometry(place);
        made->setAccessibleName(text);
        made->setAccessibleDescription(description);
        made->setToolTip(description);
        return made;
    };
    CheckBox4 = box("CheckBox4", QRect(186, 7, 140, 17), u"Teavita töölaual"_s,
                    u"Meeldetuletus ka töölaua teadetesse"_s);
    CheckBox5 = box("CheckBox5", QRect(330, 7, 71, 17), u"Heli"_s, u"Meeldetuletus teeb häält"_s);
}

ReminderOptions ReminderPage::Options() const
{
    return {SpinEdit1->value(), CheckBox4->isChecked(), CheckBox5->isChecked()};
}

void ReminderPage::StoreReminderOptions(IniBatch& settings) const
{
    const ReminderOptions options = Options();
    settings.WriteInteger(SettingsSection, ReminderLeadKey, options.leadMinutes);
    settings.WriteInteger(SettingsSection, ReminderNotificationKey, options.notification ? 1 : 0);
    settings.WriteInteger(SettingsSection, ReminderSoundKey, options.sound ? 1 : 0);
}

void ReminderPage::LoadReminderPage(const IniFile& settings)
{
    const ReminderOptions options = ReadReminderOptions(settings);
    SpinEdit1->setValue(options.leadMinutes);
    CheckBox4->setChecked(options.notification);
    CheckBox5->setChecked(options.sound);

    // At most as many as the main window has rows: a hand-edited count of
    // millions must not hang the dialog.
    const int channels = std::clamp(settings.ReadInteger(ChosenChannelsSection, CountKey, 53), 0, RowSlots);
    ComboBox3->clear();
    for (int k = 1; k <= channels; ++k)
        ComboBox3->addItem(DecodeText(settings.ReadString(ChosenChannelsSection, std::to_string(k), "Puudub")));
    ComboBox3->setCurrentIndex(-1);
    ComboBox3->clearEditText();

    ListBox5->clear();
    for (const std::string& entry : ReadReminderEntries())
        AddListLine(entry);
    UpdateDeleteButton();
}

void ReminderPage::Button3Click()
{
    const ReminderForm form{ComboBox3->currentText(), Edit4->text(), Edit5->text(), Edit6->text(),
                            Edit7->text(),            Edit8->text(), Edit9->text(), Edit10->text()};
    const auto checked = CheckNewReminder(form, Now());
    if (const auto* refused = std::get_if<RefusedReminder>(&checked)) {
        ShowMessage(refused->message);
        if (QWidget* box = Box(refused->box); box && box->isVisibleTo(this)) {
            box->setFocus(Qt::OtherFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(box))
                edit->selectAll();
        }
        return;
    }
    const auto& accepted = std::get<AcceptedReminder>(checked);
    AppendReminder(accepted.entry);
    // The boxes show what was stored.
    Edit4->setText(accepted.hour);
    Edit5->setText(accepted.minute);
    Edit6->setText(accepted.day);
    Edit7->setText(accepted.month);
    Edit8->setText(accepted.year);
    ListBox5->scrollToItem(AddListLine(accepted.entry));
}

void ReminderPage::Button2Click()
{
    const QList<QListWidgetItem*> selected = ListBox5->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* item = selected.front();
    const int row = ListBox5->row(item);
    const std::string entry = item->data(EntryRole).toByteArray().toStdString();
    // The due check may have removed fired entries since the list was made,
    // so the line's position can name another entry or none.
    if (const std::optional<int> position = PositionToRemove(ReadReminderEntries(), row + 1, entry))
        RemoveReminder(*position);
    delete ListBox5->takeItem(row);
    UpdateDeleteButton();
}

void ReminderPage::PrefillReminder(const ReminderPrefill& prefill)
{
    ComboBox3->setEditText(prefill.channel);
    const QStringList parts = prefill.startTime.split(u':');
    Edit4->setText(parts.value(0));
    Edit5->setText(parts.value(1));
    const QDate date = ProgrammeDate(prefill.startTime.toStdString(), prefill.broadcastDate);
    Edit6->setText(date.toString(u"dd"_s));
    Edit7->setText(date.toString(u"MM"_s));
    Edit8->setText(date.toString(u"yyyy"_s));
    Edit9->setText(prefill.title);
    Edit10->setText(prefill.description);
}

QListWidgetItem* ReminderPage::AddListLine(const std::string& entry)
{
    auto* item = new QListWidgetItem(DecodeText(ReminderListLine(entry)), ListBox5);
    item->setData(EntryRole, QByteArray::fromStdString(entry));
    return item;
}

QWidget* ReminderPage::Box(ReminderBox box) const
{
    switch (box) {
    case ReminderBox::Channel: return ComboBox3;
    case ReminderBox::Hour: return Edit4;
    case ReminderBox::Minute: return Edit5;
    case ReminderBox::Day: return Edit6;
    case ReminderBox::Month: return Edit7;
    case ReminderBox::Year: return Edit8;
    case ReminderBox::Title: return Edit9;
    case ReminderBox::Description: return Edit10;
    }
    return nullptr;
}

void ReminderPage::UpdateDeleteButton() { Button2->setEnabled(!ListBox5->selectedItems().isEmpty()); }

} // namespace kavalo

#include "settings/reminderpage.h"

#include "data/codepage.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "reminders/reminderfile.h"
#include "ui/messages.h"

#include <QComboBox>
#include <algorithm>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kavalo {

using namespace Qt::StringLiterals;

namespace {

QLineEdit* MakeEdit(QWidget* parent, QRect place, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(place);
    edit->setAccessibleName(name);
    return edit;
}

QString ListLine(const QString& day, const QString& month, const QString& hour, const QString& minute,
                 const QString& channel, const QString& title)
{
    return day + u'.' + month + u' ' + hour + u':' + minute + u' ' + channel + u" - "_s + title;
}

QString ListLineOf(const std::string& entry)
{
    const QStringList fields = DecodeText(entry).split(u'|');
    const QStringList stamp = fields.value(0).split(u':');
    return ListLine(stamp.value(2), stamp.value(3), stamp.value(0), stamp.value(1), fields.value(3), fields.value(1));
}

} // namespace

ReminderPage::ReminderPage(QWidget* parent) : QWidget(parent)
{
    ListBox5 = new QListWidget(this);
    ListBox5->setGeometry(8, 32, 393, 105);
    ListBox5->setAccessibleName(u"Meeldetuletused"_s);
    Button3 = new QPushButton(u"Lisa"_s, this);
    Button3->setGeometry(216, 144, 89, 25);
    Button2 = new QPushButton(u"Kustuta"_s, this);
    Button2->setGeometry(312, 144, 89, 25);
    GroupBox3 = new QGroupBox(u"Lisamine"_s, this);
    GroupBox3->setGeometry(8, 176, 393, 145);

    lkanal = new QLabel(u"Kanal"_s, GroupBox3);
    lkanal->setGeometry(16, 24, 50, 17);
    ComboBox3 = new QComboBox(GroupBox3);
    ComboBox3->setEditable(true);
    ComboBox3->setGeometry(64, 24, 113, 21);
    ComboBox3->setAccessibleName(u"Kanal"_s);
    lkanal->setBuddy(ComboBox3);

    laeg = new QLabel(u"Aeg"_s, GroupBox3);
    laeg->setGeometry(16, 48, 50, 17);
    Edit4 = MakeEdit(GroupBox3, QRect(64, 48, 20, 21), u"Aeg, tund"_s);
    Edit5 = MakeEdit(GroupBox3, QRect(96, 48, 20, 21), u"Aeg, minut"_s);
    Edit6 = MakeEdit(GroupBox3, QRect(128, 48, 20, 21), u"Aeg, päev"_s);
    Edit7 = MakeEdit(GroupBox3, QRect(160, 48, 20, 21), u"Aeg, kuu"_s);
    Edit8 = MakeEdit(GroupBox3, QRect(192, 48, 40, 21), u"Aeg, aasta"_s);
    laeg->setBuddy(Edit4);

    lsaade = new QLabel(u"Saade"_s, GroupBox3);
    lsaade->setGeometry(16, 72, 50, 17);
    Edit9 = MakeEdit(GroupBox3, QRect(64, 72, 169, 21), u"Saade"_s);
    Edit9->setText(u"Vali kavast saade ja vajuta kellale"_s);
    lsaade->setBuddy(Edit9);
    Edit10 = new QLineEdit(GroupBox3);
    Edit10->hide();

    connect(Button3, &QPushButton::clicked, this, Reporting(this, &ReminderPage::Button3Click));
    connect(Button2, &QPushButton::clicked, this, Reporting(this, &ReminderPage::Button2Click));
}

void ReminderPage::LoadReminderPage(const IniFile& settings)
{
    const int count = settings.ReadInteger(ChosenChannelsSection, CountKey, 53);
    for (int k = 1; k <= std::min(count, 53); ++k)
        ComboBox3->addItem(DecodeText(settings.ReadString(ChosenChannelsSection, std::to_string(k), "Puudub")));
    ComboBox3->setCurrentIndex(-1);
    for (const std::string& entry : ReadReminderEntries())
        ListBox5->addItem(ListLineOf(entry));
}

void ReminderPage::Button3Click()
{
    const QString entry = Edit4->text() + u':' + Edit5->text() + u':' + Edit6->text() + u':' + Edit7->text() + u':' +
                          Edit8->text() + u'|' + Edit9->text() + u'|' + Edit10->text() + u'|' +
                          ComboBox3->currentText();
    AppendReminder(EncodeText(entry));
    ListBox5->addItem(ListLine(Edit6->text(), Edit7->text(), Edit4->text(), Edit5->text(), ComboBox3->currentText(),
                               Edit9->text()));
}

void ReminderPage::Button2Click()
{
    const int row = ListBox5->currentRow();
    if (row < 0 || ListBox5->selectedItems().isEmpty())
        return;
    RemoveReminder(row + 1);
    delete ListBox5->takeItem(row);
}

void ReminderPage::PrefillReminder(const ReminderPrefill& prefill)
{
    ComboBox3->setCurrentText(prefill.channel);
    const QStringList time = prefill.startTime.split(u':');
    Edit4->setText(time.value(0));
    Edit5->setText(time.value(1));
    Edit6->setText(prefill.broadcastDate.toString(u"dd"_s));
    Edit7->setText(prefill.broadcastDate.toString(u"MM"_s));
    Edit8->setText(prefill.broadcastDate.toString(u"yyyy"_s));
    Edit9->setText(prefill.title);
    Edit10->setText(prefill.description);
}

} // namespace kavalo

#include "settings/settingsdialog.h"

#include "app/mainwindow.h"
#include "data/broadcast.h"
#include "data/codepage.h"
#include "data/inifile.h"
#include "data/inikeys.h"
#include "data/paths.h"
#include "settings/reminderpage.h"
#include "settings/sourcepage.h"
#include "data/messages.h"
#include "ui/skin.h"
#include "update/scheduleupdate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

namespace kavalo {

using namespace Qt::StringLiterals;

namespace {

constexpr int ClientWidth = 427;
constexpr int ClientHeight = 397;
constexpr int ButtonStripHeight = 34;
constexpr int PageMargin = 5;

// Rows tall enough for the marks over capitals (Õ, Ä, Š), which in some
// fonts, Wine's Tahoma among them, reach above the ascent and were cut off.
class WholeMarksDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize hint = QStyledItemDelegate::sizeHint(option, index);
        const QFontMetrics& metrics = option.fontMetrics;
        const int above = std::max(0, -metrics.boundingRect(u"ÕÄÖÜŠŽ"_s).top() - metrics.ascent());
        return {hint.width(), std::max(hint.height(), metrics.height() + 2 * above + 2)};
    }
};

QLabel* MakeLabel(const QString& text, QWidget* parent, QRect place)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    return label;
}

QPushButton* MakeButton(const QString& text, QWidget* parent, QRect place)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(place);
    button->setAccessibleName(text);
    return button;
}

QListWidget* MakeList(QWidget* parent, QRect place, QLabel* label)
{
    auto* list = new QListWidget(parent);
    list->setGeometry(place);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAccessibleName(label->text());
    list->setItemDelegate(new WholeMarksDelegate(list));
    label->setBuddy(list);
    return list;
}

QCheckBox* MakeCheckBox(const QString& text, QWidget* parent, QPoint at)
{
    auto* box = new QCheckBox(text, parent);
    box->setGeometry(at.x(), at.y(), 360, 17);
    box->setAccessibleName(text);
    return box;
}

// One group of the balloon options: its line length and its corner.
struct BalloonGroup {
    QGroupBox* group;
    QLabel* lengthLabel;
    QLineEdit* length;
    QLabel* cornerLabel;
    QComboBox* corner;
};

BalloonGroup MakeBalloonGroup(const QString& title, QWidget* parent, QPoint at)
{
    BalloonGroup made{};
    made.group = new QGroupBox(title, parent);
    made.group->setGeometry(at.x(), at.y(), 185, 129);
    made.lengthLabel = MakeLabel(u"saate sisuakna laius"_s, made.group, QRect(8, 16, 104, 17));
    made.length = new QLineEdit(made.group);
    made.length->setGeometry(112, 16, 49, 17);
    made.length->setMaxLength(3);
    made.length->setAccessibleName(made.lengthLabel->text() + u", "_s + title);
    made.lengthLabel->setBuddy(made.length);
    made.cornerLabel = MakeLabel(u"Sisukasti asukoht kursori suhtes"_s, made.group, QRect(8, 40, 169, 16));
    made.corner = new QComboBox(made.group);
    made.corner->setEditable(true);
    // Typed text stays in the box only; the list keeps its four texts.
    made.corner->setInsertPolicy(QComboBox::NoInsert);
    made.corner->addItems(BalloonCornerChoices());
    made.corner->setGeometry(8, 56, 169, 21);
    made.corner->setAccessibleName(made.cornerLabel->text() + u", "_s + title);
    made.cornerLabel->setBuddy(made.corner);
    return made;
}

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
    box->setText(text);
}

int SelectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

// A push button's text is kept this far off its frame.
constexpr int ButtonPadding = 1;

bool Fits(const QWidget* control, const QString& text, int room)
{
    const QFontMetrics metrics = control->fontMetrics();
    return metrics.horizontalAdvance(text) <= room && metrics.height() <= control->height();
}

} // namespace

SettingsDialog::SettingsDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(u"Seaded"_s);
    setFixedSize(ClientWidth, ClientHeight);
    setModal(false);
    setAttribute(Qt::WA_QuitOnClose, false);

    PageControl1 = new QTabWidget(this);
    PageControl1->setAccessibleName(u"Seaded"_s);
    PageControl1->setGeometry(PageMargin, PageMargin, ClientWidth - 2 * PageMargin,
                              ClientHeight - ButtonStripHeight - PageMargin);

    // ---- "Kanalid", made in the order of the keyboard's way through it ----
    TabSheet1 = new QWidget;
    Label1 = MakeLabel(u"Kõik kanalid"_s, TabSheet1, QRect(8, 8, 105, 16));
    ListBox1 = MakeList(TabSheet1, QRect(8, 24, 105, 289), Label1);
    add = MakeButton(u"-->"_s, TabSheet1, QRect(160, 24, 41, 25));
    add->setAccessibleName(u"Lisa näidatavate kanalite hulka"_s);
    add->setToolTip(add->accessibleName());
    rem = MakeButton(u"<--"_s, TabSheet1, QRect(120, 24, 41, 25));
    rem->setAccessibleName(u"Eemalda näidatavate kanalite hulgast"_s);
    rem->setToolTip(rem->accessibleName());
    Label2 = MakeLabel(u"Näidatavad kanalid"_s, TabSheet1, QRect(272, 8, 132, 16));
    ListBox2 = MakeList(TabSheet1, QRect(296, 24, 105, 289), Label2);
    up = MakeButton(u"üles"_s, TabSheet1, QRect(256, 24, 33, 49));
    down = MakeButton(u"alla"_s, TabSheet1, QRect(256, 72, 33, 49));
    Panel3 = new QFrame(TabSheet1);
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3->setGeometry(120, 152, 169, 161);
    Label3 = MakeLabel(u"Muuda kanali nime"_s, Panel3, QRect(8, 16, 153, 16));
    Edit1 = new QLineEdit(Panel3);
    Edit1->setGeometry(8, 32, 145, 21);
    Edit1->setAccessibleName(Label3->text());
    Label3->setBuddy(Edit1);
    Button1 = MakeButton(u"Muuda"_s, Panel3, QRect(40, 80, 89, 49));
    PageControl1->addTab(TabSheet1, u"Kanalid"_s);

    // ---- "Välimus" ----
    TabSheet2 = new QWidget;
    CheckBox2 = MakeCheckBox(u"Käivita minimeeritult"_s, TabSheet2, QPoint(16, 88));
    CheckBox3 = MakeCheckBox(u"Näita uuendamise dialoogi"_s, TabSheet2, QPoint(16, 112));
    CheckBox1 = MakeCheckBox(u"Aken alati kõige peal"_s, TabSheet2, QPoint(16, 128));
    const BalloonGroup main = MakeBalloonGroup(u"Hetkel eetris"_s, TabSheet2, QPoint(16, 184));
    GroupBox1 = main.group;
    Label4 = main.lengthLabel;
    Edit2 = main.length;
    Label5 = main.cornerLabel;
    ComboBox1 = main.corner;
    const BalloonGroup day = MakeBalloonGroup(u"Kogu kava"_s, TabSheet2, QPoint(216, 184));
    GroupBox2 = day.group;
    Label6 = day.lengthLabel;
    Edit3 = day.length;
    Label7 = day.cornerLabel;
    ComboBox2 = day.corner;
    PageControl1->addTab(TabSheet2, u"Välimus"_s);

    // ---- "Timerid" ----
    Timerid = new ReminderPage;
    Timerid->ListBox5->setItemDelegate(new WholeMarksDelegate(Timerid->ListBox5));
    PageControl1->addTab(Timerid, u"Timerid"_s);

    MakeSourcePage();

    // ---- The bottom strip ----
    const int buttonTop = ClientHeight - ButtonStripHeight + 2;
    OKBtn = MakeButton(u"OK"_s, this, QRect(187, buttonTop, 75, 25));
    katkestabtn = MakeButton(u"Katkesta"_s, this, QRect(267, buttonTop, 75, 25));
    Rakendabtn = MakeButton(u"Rakenda"_s, this, QRect(347, buttonTop, 75, 25));
    OKBtn->setDefault(true);

    connect(OKBtn, &QPushButton::clicked, this, Reporting(this, &SettingsDialog::OKBtnClick));
    connect(katkestabtn, &QPushButton::clicked, this, Reporting(this, &SettingsDialog::katkestabtnClick));
    connect(Rakendabtn, &QPushButton::clicked, this, Reporting(this, &SettingsDialog::RakendabtnClick));
    connect(add, &QPushButton::clicked, this, Reporting(this, &SettingsDialog::addClick));
    connect(rem, &QPushButton::clicked, this, Reporting(this, &SettingsDialog::remClick));
    connect(up, &QPushButton::clicked, this, Reporting(this, &SettingsDialog::upClick));
    connect(down, &QPushButton::clicked, this, Reporting(this, &SettingsDialog::downClick));
    connect(Button1, &QPushButton::clicked, this, Reporting(this, &SettingsDialog::Button1Click));
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, Reporting(this, &SettingsDialog::ListBox1Click));
    // An editable drop-down box keeps Enter from the dialog; there too it
    // is the default button's.
    for (QComboBox* box : findChildren<QComboBox*>())
        if (box->lineEdit())
            connect(box->lineEdit(), &QLineEdit::returnPressed, this, Reporting([this] { OKBtn->click(); }));

    // The system's dialog font, unless it is too large for the places the
    // controls have; then the program's own, for which they were drawn.
    if (!TextsFit())
        UseFontThroughout(ProgramFont(8));

    LoadSettingsDialog();
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::LoadSettingsDialog()
{
    // 1. The broadcast date's day file and the settings file, one reader each.
    const IniFile day(DayFile(BroadcastDate(ScheduleCutoffHour)));
    const IniFile settings(SettingsFile());

    // 2. and 3. All channels, then the channels shown.
    all_ = ReadAllChannels(day, settings);
    shown_ = ReadShownChannels(settings);
    ShowChannels(ListBox1, all_, -1);
    ShowChannels(ListBox2, shown_, -1);
    UpdateChannelButtons();

    // 4. The check boxes, the line lengths, the corners.
    const AppearanceValues values = ReadAppearance(settings);
    CheckBox1->setChecked(values.alwaysOnTop);
    CheckBox2->setChecked(values.startInTray);
    CheckBox3->setChecked(values.updatePrompt);
    ShowLength(Edit2, values.mainLineLength);
    ShowLength(Edit3, values.dayLineLength);
    ShowCorner(ComboBox1, values.mainCorner);
    ShowCorner(ComboBox2, values.dayCorner);

    // 5. and 6. The reminders page.
    Timerid->LoadReminderPage(settings);

    Allikas->LoadSourcePage(settings);
    shownLoaded_ = shown_;
    chosenCountMissing_ = settings.ReadString(ChosenChannelsSection, CountKey, "\x01") == "\x01";
}

AppearanceValues SettingsDialog::Appearance() const
{
    return {CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked(), Edit2->text(),
            Edit3->text(),          ComboBox1->currentText(), ComboBox2->currentText()};
}

bool SettingsDialog::SaveSettingsDialog()
{
    const std::optional<std::vector<SettingWrite>> source = SourcePageWrites();
    if (!source)
        return false;
    const SourceValues before = ReadSourceValues(IniFile(SettingsFile()));
    const bool leaveChoice = LeavesChannelChoiceToTheSource();
    IniBatch settings{IniFile(SettingsFile())};
    for (const SettingWrite& write : SettingsDialogWrites(shown_.codes, Appearance()))
        if (!leaveChoice || write.section != ChosenChannelsSection)
            settings.WriteString(write.section, write.key, write.value);
    for (const SettingWrite& write : *source)
        settings.WriteString(write.section, write.key, write.value);
    Timerid->StoreReminderOptions(settings);
    settings.Commit();
    FetchFromChangedSource(before);

    if (!TheMainWindow)
        return true;
    const bool wasActive = isActiveWindow();
    TheMainWindow->ApplyWindowSettings();
    TheMainWindow->LayoutCaptionButtons();
    // The main window may have been shown again; the dialog keeps the focus.
    if (wasActive && isVisible()) {
        raise();
        activateWindow();
    }
    return true;
}

void SettingsDialog::OKBtnClick()
{
    if (SaveSettingsDialog())
        accept();
}

void SettingsDialog::RakendabtnClick() { SaveSettingsDialog(); }

void SettingsDialog::katkestabtnClick() { reject(); }

// ---- "Kanalid" ----

void SettingsDialog::ShowChannels(QListWidget* list, const ChannelColumn& column, int selected)
{
    const QSignalBlocker quiet(list);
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
        list->clearSelection();
    }
}

void SettingsDialog::UpdateChannelButtons()
{
    const bool room = CanShowAnotherChannel(shown_);
    add->setEnabled(room);
    add->setToolTip(room ? add->accessibleName() : u"Näidata saab kuni %1 kanalit"_s.arg(ShownChannelSlots));
    add->setAccessibleDescription(room ? QString() : add->toolTip());
}

void SettingsDialog::addClick()
{
    if (ShowChannel(shown_, all_, SelectedRow(ListBox1)))
        ShowChannels(ListBox2, shown_, SelectedRow(ListBox2));
    UpdateChannelButtons();
}

void SettingsDialog::remClick()
{
    if (HideChannel(shown_, SelectedRow(ListBox2)))
        ShowChannels(ListBox2, shown_, -1);
    UpdateChannelButtons();
}

void SettingsDialog::upClick()
{
    if (const auto to = MoveChannel(shown_, SelectedRow(ListBox2), -1))
        ShowChannels(ListBox2, shown_, *to);
}

void SettingsDialog::downClick()
{
    if (const auto to = MoveChannel(shown_, SelectedRow(ListBox2), +1))
        ShowChannels(ListBox2, shown_, *to);
}

void SettingsDialog::ListBox1Click()
{
    const int row = SelectedRow(ListBox1);
    if (row >= 0)
        Edit1->setText(all_.names[static_cast<std::size_t>(row)]);
}

void SettingsDialog::Button1Click()
{
    const int row = SelectedRow(ListBox1);
    const QString name = Edit1->text();
    if (name.isEmpty() || row < 0)
        return;
    // The file first: when it cannot be written the lists still match it.
    IniFile(SettingsFile()).WriteString(ChannelNamesSection, all_.codes[static_cast<std::size_t>(row)],
                                        EncodeText(name));
    RenameChannel(all_, shown_, row, name);
    ShowChannels(ListBox1, all_, row);
    ShowChannels(ListBox2, shown_, SelectedRow(ListBox2));
}

// ---- "Allikas" ----

void SettingsDialog::MakeSourcePage()
{
    Allikas = new SourcePage;
    PageControl1->addTab(Allikas, u"Allikas"_s);
}

std::optional<std::vector<SettingWrite>> SettingsDialog::SourcePageWrites()
{
    auto writes = SourceWrites(Allikas->Values());
    if (auto* accepted = std::get_if<std::vector<SettingWrite>>(&writes))
        return std::move(*accepted);
    const auto& refused = std::get<RefusedSource>(writes);
    PageControl1->setCurrentWidget(Allikas);
    ShowMessage(refused.message);
    Allikas->FocusField(refused.field);
    return std::nullopt;
}

bool SettingsDialog::LeavesChannelChoiceToTheSource() const
{
    return chosenCountMissing_ && shown_ == shownLoaded_ && Allikas->Values().xmltv;
}

void SettingsDialog::FetchFromChangedSource(const SourceValues& before)
{
    if (!TheMainWindow || !TheMainWindow->Schedule || UpdateInProgress)
        return;
    if (SameSource(before, ReadSourceValues(IniFile(SettingsFile()))))
        return;
    const bool ticking = TheMainWindow->Timer2->isActive();
    TheMainWindow->Schedule->StartScheduleDownload(DownloadOrder::ByCheck);
    if (ticking)
        TheMainWindow->Timer2->start();
}

// ---- The frame ----

void SettingsDialog::CentreOnScreen()
{
    const QScreen* screen = TheMainWindow ? TheMainWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = frameGeometry().size();
    centredFrame_ = frame;
    move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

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
        event->accept();
        ReportingErrors([this] { Rakendabtn->click(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void SettingsDialog::UseFontThroughout(const QFont& font)
{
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
        if (own.pixelSize() > 0 && own.pixelSize() != before.pixelSize())
            given.setPixelSize(own.pixelSize());
        control->setFont(given);
    }
}

bool SettingsDialog::TextsFit() const
{
    const auto controls = findChildren<QWidget*>();
    return std::all_of(controls.begin(), controls.end(), [](const QWidget* control) {
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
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
            const int indicator = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).left();
            return Fits(box, box->text(), box->width() - indicator);
        }
        if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            QStyleOptionButton option;
            option.initFrom(button);
            const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            return Fits(button, button->text(), contents.width() - 2 * ButtonPadding);
        }
        if (const auto* edit = qobject_cast<const QLineEdit*>(control))
            return edit->fontMetrics().height() + 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) <=
                   edit->height();
        return true;
    });
}

// ---- Opening ----

SettingsDialog* OpenSettingsDialog()
{
    if (UpdateInProgress) {
        ShowMessage(u"Palun oota, kuni uuendamine lõppeb"_s);
        return nullptr;
    }
    DestroySettingsDialog();
    auto* dialog = new SettingsDialog;
    TheSettingsDialog = dialog;
    dialog->PageControl1->setCurrentWidget(dialog->TabSheet1);
    dialog->CentreOnScreen();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void DestroySettingsDialog() { delete TheSettingsDialog.data(); }

} // namespace kavalo

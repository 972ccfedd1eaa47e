/*
 * Builds the page where the listings' source is chosen and lets an XMLTV source be tried before it
 * is stored. Load fills the controls and Values reads them back, while UpdateChoice enables only
 * the fields of the choice taken. A trial runs asynchronously: TrySource checks the field, creates
 * a context object and starts it, and TrialDone later drops that context and shows the outcome.
 * While trial_ is set no second trial can start. A timer separately keeps the notice about a
 * running update current.
 */
#include "settings/sourcepage.h"

#include "data/messages.h"
#include "update/scheduleaddress.h"
#include "update/scheduleupdate.h"
#include "update/xmltvsource.h"

#include <QAccessible>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace kavalo {

using namespace Qt::StringLiterals;

namespace {

QLabel* MakeLabel(const QString& text, QWidget* parent, QRect place)
{
    // Plain text is set explicitly, as QLabel otherwise guesses the format and would render a
    // trial's message that looks like markup.
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, QRect place, QLabel* label, const QString& accessible)
{
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(place);
    // The accessible name says more than the visible label, for instance that the server address
    // is Kavalo's own server's, so the field makes sense when read out without its surroundings.
    edit->setAccessibleName(accessible);
    label->setBuddy(edit);
    return edit;
}

QPushButton* MakeButton(const QString& text, QWidget* parent, QRect place, const QString& accessible)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(place);
    // The fuller wording serves both screen readers and the tool tip, since a caption like
    // "Proovi" does not say what is tried.
    button->setAccessibleName(accessible);
    button->setToolTip(accessible);
    return button;
}

} // namespace

SourcePage::SourcePage(QWidget* parent) : QWidget(parent)
{
    // What a source is, for the person who meets the page first.
    controls_.intro = MakeLabel(u"Kavalo vajab telekava allikat: XMLTV-faili või -aadressi, või Kavalo kavaserverit."_s,
                                this, QRect(16, 10, 385, 30));
    controls_.intro->setWordWrap(true);
    controls_.intro->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Made in the order of the keyboard's way through the page, under the line.
    constexpr int Top = 36;
    // Both radio buttons have the page as their parent, which makes Qt treat them as one exclusive
    // group: checking one unchecks the other. Moving one into another container would break that.
    controls_.serverChoice = new QRadioButton(u"Kavalo kavaserver"_s, this);
    controls_.serverChoice->setGeometry(16, Top + 16, 385, 17);
    controls_.serverChoice->setAccessibleName(controls_.serverChoice->text());
    controls_.serverLabel = MakeLabel(u"Serveri aadress"_s, this, QRect(40, Top + 40, 361, 16));
    controls_.serverAddressEdit = MakeEdit(this, QRect(40, Top + 56, 361, 21), controls_.serverLabel, u"Kavalo kavaserveri aadress"_s);
    // The build's own server, or, in a build without one, what an address looks like.
    const std::string_view builtIn = ScheduleBaseAddress();
    // Shown only while the field is empty, which is also how ReadSourceValues presents a stored
    // address equal to the build's own.
    controls_.serverAddressEdit->setPlaceholderText(builtIn.empty() ? u"https://…/kaust/"_s
                                                                    : QString::fromStdString(std::string(builtIn)));

    controls_.xmltvChoice = new QRadioButton(u"XMLTV"_s, this);
    controls_.xmltvChoice->setGeometry(16, Top + 96, 385, 17);
    controls_.xmltvChoice->setAccessibleName(controls_.xmltvChoice->text());
    controls_.xmltvLabel = MakeLabel(u"Aadress või fail"_s, this, QRect(40, Top + 120, 265, 16));
    controls_.xmltvAddressEdit = MakeEdit(this, QRect(40, Top + 136, 265, 21), controls_.xmltvLabel, u"XMLTV aadress või fail"_s);
    controls_.xmltvAddressEdit->setPlaceholderText(u"https://… või /kaust/kava.xml"_s);
    controls_.chooseFileButton = MakeButton(u"Vali fail…"_s, this, QRect(312, Top + 134, 89, 25), u"Vali XMLTV fail"_s);
    controls_.tryButton = MakeButton(u"Proovi"_s, this, QRect(40, Top + 168, 89, 25), u"Proovi XMLTV allikat"_s);

    // Created after the buttons, so the line with the outcome follows "Proovi" in the tab order,
    // and TrySource relies on that.
    controls_.trialResult = MakeLabel(QString(), this, QRect(40, Top + 200, 361, 80));
    controls_.trialResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    controls_.trialResult->setWordWrap(true);

    // The dialog opens during an update too; the page says one runs, as a
    // source saved meanwhile stops a conversion of the old one.
    controls_.updateRunning = MakeLabel(u"Kava uuendamine käib."_s, this, QRect(136, 172, 265, 16));
    controls_.updateRunning->setObjectName(u"uuendaminekaib"_s);
    // The update's state is polled twice a second. The timer is a child of the page and ends with
    // it.
    auto* updateWatch = new QTimer(this);
    updateWatch->setInterval(500);
    connect(updateWatch, &QTimer::timeout, this, Reporting(this, &SourcePage::ShowWhetherUpdateRuns));
    updateWatch->start();
    // Called once directly, or the notice would be visible for the first half second even with no
    // update running.
    ShowWhetherUpdateRuns();

    // One change of choice can fire both toggled signals. That does no harm, because UpdateChoice
    // works out everything from the present state.
    connect(controls_.serverChoice, &QRadioButton::toggled, this, Reporting(this, &SourcePage::UpdateChoice));
    connect(controls_.xmltvChoice, &QRadioButton::toggled, this, Reporting(this, &SourcePage::UpdateChoice));
    connect(controls_.chooseFileButton, &QPushButton::clicked, this, Reporting(this, &SourcePage::ChooseFile));
    connect(controls_.tryButton, &QPushButton::clicked, this, Reporting(this, &SourcePage::TrySource));

    // Gives the page a valid choice even before Load is called.
    controls_.serverChoice->setChecked(true);
    UpdateChoice();
}

void SourcePage::Load(const IniFile& settings)
{
    const SourceValues values = ReadSourceValues(settings);
    // No control shows these two flags. They are kept so that Values can hand them on and
    // SourceWrites can tell a missing key from an emptied one.
    serverKeyStored_ = values.serverKeyStored;
    xmltvKeyStored_ = values.xmltvKeyStored;
    controls_.serverAddressEdit->setText(values.serverAddress);
    controls_.xmltvAddressEdit->setText(values.xmltvAddress);
    (values.xmltv ? controls_.xmltvChoice : controls_.serverChoice)->setChecked(true);
    // When the loaded choice was already checked, toggled does not fire, so the fields are brought
    // in line here.
    UpdateChoice();
}

SourceValues SourcePage::Values() const
{
    // Filled by position: the two addresses have the same type, as have the two flags, so a swap
    // would compile unnoticed. The texts go out as typed; the functions that use them trim.
    return {controls_.xmltvChoice->isChecked(), controls_.serverAddressEdit->text(), controls_.xmltvAddressEdit->text(), serverKeyStored_,
            xmltvKeyStored_};
}

void SourcePage::FocusField(SourceField field)
{
    QLineEdit* edit = field == SourceField::ServerAddress ? controls_.serverAddressEdit : controls_.xmltvAddressEdit;
    // A disabled field cannot take the focus. This happens when the server address is refused
    // while XMLTV is chosen, since SourceWrites checks that address under either choice; the focus
    // then goes to the radio button that enables the field.
    if (edit->isEnabled()) {
        edit->setFocus(Qt::OtherFocusReason);
        // With the text selected, typing replaces the refused address.
        edit->selectAll();
    } else {
        (field == SourceField::ServerAddress ? controls_.serverChoice : controls_.xmltvChoice)->setFocus(Qt::OtherFocusReason);
    }
}

void SourcePage::UpdateChoice()
{
    // The server button alone decides, as the other is its opposite. Run this after any change of
    // the choice or of trial_.
    const bool server = controls_.serverChoice->isChecked();
    controls_.serverLabel->setEnabled(server);
    controls_.serverAddressEdit->setEnabled(server);
    controls_.xmltvLabel->setEnabled(!server);
    controls_.xmltvAddressEdit->setEnabled(!server);
    controls_.chooseFileButton->setEnabled(!server);
    // Switching to the server and back during a trial must not bring the button back, hence the
    // second condition.
    controls_.tryButton->setEnabled(!server && !TrialRunning());
}

void SourcePage::ShowWhetherUpdateRuns() { controls_.updateRunning->setVisible(UpdateInProgress); }

void SourcePage::ChooseFile()
{
    // Start where the chosen file lies, if the field names one.
    QString folder = QDir::homePath();
    // For /home/a/kava.xml the dialog opens in /home/a, even if the file itself is gone. A web
    // address is not an absolute path and leaves the home folder.
    const QFileInfo current(controls_.xmltvAddressEdit->text().trimmed());
    if (current.isAbsolute() && current.dir().exists())
        folder = current.absolutePath();
    auto* dialog = new QFileDialog(this, u"Vali XMLTV fail"_s, folder);
    // open() below returns at once, so the dialog lives on the heap and deletes itself when
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters({u"XMLTV failid (*.xml *.xml.gz)"_s, u"Kõik failid (*)"_s});
    connect(dialog, &QFileDialog::fileSelected, this, Reporting([this](const QString& file) {
                if (file.isEmpty())
                    return;
                // Only the field changes; nothing is stored or tried yet.
                controls_.xmltvAddressEdit->setText(QDir::toNativeSeparators(file));
                controls_.xmltvAddressEdit->setFocus(Qt::OtherFocusReason);
            }));
    dialog->open();
}

void SourcePage::TrySource()
{
    // There is room for one trial context only, so a second start must not overwrite it.
    if (TrialRunning() || !controls_.xmltvChoice->isChecked())
        return;
    // The answer is either a source or a text saying why there is none. In the second case the
    // text is shown and no trial begins.
    const auto source = SourceToTry(controls_.xmltvAddressEdit->text());
    if (const auto* text = std::get_if<QString>(&source)) {
        ShowResult(*text);
        return;
    }
    // As a child of the page the context is destroyed with it. It is set before the trial starts,
    // so UpdateChoice already counts the trial as running.
    trial_ = new QObject(this);
    // The line first: a focused button that rests hands the focus on to the
    // next in the chain, which is then the line that tells the outcome.
    ShowResult(TrialRunningText());
    controls_.tryButton->setEnabled(false);
    // TrialDone uses trial_ without a check, so it relies on being called once for each trial,
    // after trial_ is set. The source was taken from the field at the start; later edits do not
    // affect the outcome shown.
    TryXmltvSource(std::get<XmltvSource>(source), trial_,
                   [this](const XmltvTrialResult& result) { ReportingErrors([&] { TrialDone(result); }); });
}

void SourcePage::TrialDone(const XmltvTrialResult& result)
{
    // This runs in the context's own event; it goes once that is over.
    trial_->deleteLater();
    // Must be cleared before UpdateChoice, which would otherwise still see a running trial and
    // leave "Proovi" disabled.
    trial_ = nullptr;
    ShowResult(TrialResultText(result), result.detail);
    // Not simply enabling the button: the person may have switched to the server meanwhile, and
    // then it stays off.
    UpdateChoice();
}

void SourcePage::ShowResult(const QString& text, const QString& details)
{
    // Text and tool tip are set together on each call, so starting a new trial, which passes no
    // details, also clears those of the last one.
    controls_.trialResult->setText(text);
    // The machine's own words only for whoever points at the line.
    controls_.trialResult->setToolTip(details);
    // Selectable, and so in the keyboard's way, while it has something to say.
    controls_.trialResult->setTextInteractionFlags(text.isEmpty() ? Qt::NoTextInteraction
                                                     : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    controls_.trialResult->setFocusPolicy(text.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    // A changed label text need not be read out by itself; this event tells assistive tools that
    // the line now says something else.
    QAccessibleEvent changed(controls_.trialResult, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace kavalo

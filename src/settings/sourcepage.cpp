#include "settings/sourcepage.h"

#include "data/messages.h"
#include "update/scheduleaddress.h"
#include "update/xmltvsource.h"

#include <QAccessible>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kavalo {

using namespace Qt::StringLiterals;

namespace {

QLabel* MakeLabel(const QString& text, QWidget* parent, QRect place)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, QRect place, QLabel* label, const QString& accessible)
{
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(place);
    edit->setAccessibleName(accessible);
    label->setBuddy(edit);
    return edit;
}

QPushButton* MakeButton(const QString& text, QWidget* parent, QRect place, const QString& accessible)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(place);
    button->setAccessibleName(accessible);
    button->setToolTip(accessible);
    return button;
}

} // namespace

SourcePage::SourcePage(QWidget* parent) : QWidget(parent)
{
    // Made in the order of the keyboard's way through the page.
    serverChoice_ = new QRadioButton(u"Kavalo kavaserver"_s, this);
    serverChoice_->setGeometry(16, 16, 385, 17);
    serverChoice_->setAccessibleName(serverChoice_->text());
    serverLabel_ = MakeLabel(u"Serveri aadress"_s, this, QRect(40, 40, 361, 16));
    serverAddressEdit_ = MakeEdit(this, QRect(40, 56, 361, 21), serverLabel_, u"Kavalo kavaserveri aadress"_s);
    serverAddressEdit_->setPlaceholderText(QString::fromStdString(std::string(ScheduleBaseAddress())));

    xmltvChoice_ = new QRadioButton(u"XMLTV"_s, this);
    xmltvChoice_->setGeometry(16, 96, 385, 17);
    xmltvChoice_->setAccessibleName(xmltvChoice_->text());
    xmltvLabel_ = MakeLabel(u"Aadress või fail"_s, this, QRect(40, 120, 265, 16));
    xmltvAddressEdit_ = MakeEdit(this, QRect(40, 136, 265, 21), xmltvLabel_, u"XMLTV aadress või fail"_s);
    xmltvAddressEdit_->setPlaceholderText(u"https://… või /kaust/kava.xml"_s);
    chooseFileButton_ = MakeButton(u"Vali fail…"_s, this, QRect(312, 134, 89, 25), u"Vali XMLTV fail"_s);
    tryButton_ = MakeButton(u"Proovi"_s, this, QRect(40, 168, 89, 25), u"Proovi XMLTV allikat"_s);

    trialResult_ = MakeLabel(QString(), this, QRect(40, 200, 361, 112));
    trialResult_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    trialResult_->setWordWrap(true);

    connect(serverChoice_, &QRadioButton::toggled, this, Reporting(this, &SourcePage::UpdateChoice));
    connect(xmltvChoice_, &QRadioButton::toggled, this, Reporting(this, &SourcePage::UpdateChoice));
    connect(chooseFileButton_, &QPushButton::clicked, this, Reporting(this, &SourcePage::ChooseFile));
    connect(tryButton_, &QPushButton::clicked, this, Reporting(this, &SourcePage::TrySource));

    serverChoice_->setChecked(true);
    UpdateChoice();
}

void SourcePage::Load(const IniFile& settings)
{
    const SourceValues values = ReadSourceValues(settings);
    serverKeyStored_ = values.serverKeyStored;
    xmltvKeyStored_ = values.xmltvKeyStored;
    serverAddressEdit_->setText(values.serverAddress);
    xmltvAddressEdit_->setText(values.xmltvAddress);
    (values.xmltv ? xmltvChoice_ : serverChoice_)->setChecked(true);
    UpdateChoice();
}

SourceValues SourcePage::Values() const
{
    return {xmltvChoice_->isChecked(), serverAddressEdit_->text(), xmltvAddressEdit_->text(), serverKeyStored_,
            xmltvKeyStored_};
}

void SourcePage::FocusField(SourceField field)
{
    QLineEdit* edit = field == SourceField::ServerAddress ? serverAddressEdit_ : xmltvAddressEdit_;
    if (edit->isEnabled()) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    } else {
        (field == SourceField::ServerAddress ? serverChoice_ : xmltvChoice_)->setFocus(Qt::OtherFocusReason);
    }
}

void SourcePage::UpdateChoice()
{
    const bool server = serverChoice_->isChecked();
    serverLabel_->setEnabled(server);
    serverAddressEdit_->setEnabled(server);
    xmltvLabel_->setEnabled(!server);
    xmltvAddressEdit_->setEnabled(!server);
    chooseFileButton_->setEnabled(!server);
    tryButton_->setEnabled(!server && !TrialRunning());
}

void SourcePage::ChooseFile()
{
    // Start where the chosen file lies, if the field names one.
    QString folder = QDir::homePath();
    const QFileInfo current(xmltvAddressEdit_->text().trimmed());
    if (current.isAbsolute() && current.dir().exists())
        folder = current.absolutePath();
    auto* dialog = new QFileDialog(this, u"Vali XMLTV fail"_s, folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters({u"XMLTV failid (*.xml *.xml.gz)"_s, u"Kõik failid (*)"_s});
    connect(dialog, &QFileDialog::fileSelected, this, Reporting([this](const QString& file) {
                if (file.isEmpty())
                    return;
                xmltvAddressEdit_->setText(QDir::toNativeSeparators(file));
                xmltvAddressEdit_->setFocus(Qt::OtherFocusReason);
            }));
    dialog->open();
}

void SourcePage::TrySource()
{
    if (TrialRunning() || !xmltvChoice_->isChecked())
        return;
    const auto source = SourceToTry(xmltvAddressEdit_->text());
    if (const auto* text = std::get_if<QString>(&source)) {
        ShowResult(*text);
        return;
    }
    trial_ = new QObject(this);
    // The line first: a focused button that rests hands the focus on to the
    // next in the chain, which is then the line that tells the outcome.
    ShowResult(TrialRunningText());
    tryButton_->setEnabled(false);
    TryXmltvSource(std::get<XmltvSource>(source), trial_,
                   [this](const XmltvTrialResult& result) { ReportingErrors([&] { TrialDone(result); }); });
}

void SourcePage::TrialDone(const XmltvTrialResult& result)
{
    // This runs in the context's own event; it goes once that is over.
    trial_->deleteLater();
    trial_ = nullptr;
    ShowResult(TrialResultText(result));
    UpdateChoice();
}

void SourcePage::ShowResult(const QString& text)
{
    trialResult_->setText(text);
    // Selectable, and so in the keyboard's way, while it has something to say.
    trialResult_->setTextInteractionFlags(text.isEmpty() ? Qt::NoTextInteraction
                                                     : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    trialResult_->setFocusPolicy(text.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    QAccessibleEvent changed(trialResult_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace kavalo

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
    kavaserver = new QRadioButton(u"Kavalo kavaserver"_s, this);
    kavaserver->setGeometry(16, 16, 385, 17);
    kavaserver->setAccessibleName(kavaserver->text());
    lserver = MakeLabel(u"Serveri aadress"_s, this, QRect(40, 40, 361, 16));
    serveraadress = MakeEdit(this, QRect(40, 56, 361, 21), lserver, u"Kavalo kavaserveri aadress"_s);
    serveraadress->setPlaceholderText(QString::fromStdString(std::string(ScheduleBaseAddress())));

    xmltv = new QRadioButton(u"XMLTV"_s, this);
    xmltv->setGeometry(16, 96, 385, 17);
    xmltv->setAccessibleName(xmltv->text());
    lxmltv = MakeLabel(u"Aadress või fail"_s, this, QRect(40, 120, 265, 16));
    xmltvaadress = MakeEdit(this, QRect(40, 136, 265, 21), lxmltv, u"XMLTV aadress või fail"_s);
    xmltvaadress->setPlaceholderText(u"https://… või /kaust/kava.xml"_s);
    valifailbtn = MakeButton(u"Vali fail…"_s, this, QRect(312, 134, 89, 25), u"Vali XMLTV fail"_s);
    proovibtn = MakeButton(u"Proovi"_s, this, QRect(40, 168, 89, 25), u"Proovi XMLTV allikat"_s);

    ltulemus = MakeLabel(QString(), this, QRect(40, 200, 361, 112));
    ltulemus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ltulemus->setWordWrap(true);

    connect(kavaserver, &QRadioButton::toggled, this, Reporting(this, &SourcePage::UpdateChoice));
    connect(xmltv, &QRadioButton::toggled, this, Reporting(this, &SourcePage::UpdateChoice));
    connect(valifailbtn, &QPushButton::clicked, this, Reporting(this, &SourcePage::valifailbtnClick));
    connect(proovibtn, &QPushButton::clicked, this, Reporting(this, &SourcePage::proovibtnClick));

    kavaserver->setChecked(true);
    UpdateChoice();
}

void SourcePage::LoadSourcePage(const IniFile& settings)
{
    const SourceValues values = ReadSourceValues(settings);
    serverKeyStored_ = values.serverKeyStored;
    xmltvKeyStored_ = values.xmltvKeyStored;
    serveraadress->setText(values.serverAddress);
    xmltvaadress->setText(values.xmltvAddress);
    (values.xmltv ? xmltv : kavaserver)->setChecked(true);
    UpdateChoice();
}

SourceValues SourcePage::Values() const
{
    return {xmltv->isChecked(), serveraadress->text(), xmltvaadress->text(), serverKeyStored_, xmltvKeyStored_};
}

void SourcePage::FocusField(SourceField field)
{
    QLineEdit* edit = field == SourceField::ServerAddress ? serveraadress : xmltvaadress;
    if (edit->isEnabled()) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    } else {
        (field == SourceField::ServerAddress ? kavaserver : xmltv)->setFocus(Qt::OtherFocusReason);
    }
}

void SourcePage::UpdateChoice()
{
    const bool server = kavaserver->isChecked();
    lserver->setEnabled(server);
    serveraadress->setEnabled(server);
    lxmltv->setEnabled(!server);
    xmltvaadress->setEnabled(!server);
    valifailbtn->setEnabled(!server);
    proovibtn->setEnabled(!server && !TrialRunning());
}

void SourcePage::valifailbtnClick()
{
    // Start where the chosen file lies, if the field names one.
    QString folder = QDir::homePath();
    const QFileInfo current(xmltvaadress->text().trimmed());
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
                xmltvaadress->setText(QDir::toNativeSeparators(file));
                xmltvaadress->setFocus(Qt::OtherFocusReason);
            }));
    dialog->open();
}

void SourcePage::proovibtnClick()
{
    if (TrialRunning() || !xmltv->isChecked())
        return;
    const auto source = SourceToTry(xmltvaadress->text());
    if (const auto* text = std::get_if<QString>(&source)) {
        ShowResult(*text);
        return;
    }
    trial_ = new QObject(this);
    // The line first: a focused button that rests hands the focus on to the
    // next in the chain, which is then the line that tells the outcome.
    ShowResult(TrialRunningText());
    proovibtn->setEnabled(false);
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
    ltulemus->setText(text);
    // Selectable, and so in the keyboard's way, while it has something to say.
    ltulemus->setTextInteractionFlags(text.isEmpty() ? Qt::NoTextInteraction
                                                     : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ltulemus->setFocusPolicy(text.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    QAccessibleEvent changed(ltulemus, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

} // namespace kavalo

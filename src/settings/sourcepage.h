#pragma once

#include "settings/sourcesettings.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kavalo {

class IniFile;
struct XmltvTrialResult;

// The "Allikas" page of the settings dialog: where the listings come from,
// the schedule server or an XMLTV document, and a trial of the document.
// It writes nothing itself; the dialog stores what Values() gives.
class SourcePage : public QWidget {
public:
    explicit SourcePage(QWidget* parent = nullptr);

    void Load(const IniFile& settings);
    SourceValues Values() const;
    // The refused field gets the focus, or its choice while not taken.
    void FocusField(SourceField field);

    // The controls.
    QRadioButton* ServerChoice() const { return serverChoice_; }
    QLabel* ServerLabel() const { return serverLabel_; }
    QLineEdit* ServerAddressEdit() const { return serverAddressEdit_; }
    QRadioButton* XmltvChoice() const { return xmltvChoice_; }
    QLabel* XmltvLabel() const { return xmltvLabel_; }
    QLineEdit* XmltvAddressEdit() const { return xmltvAddressEdit_; }
    QPushButton* ChooseFileButton() const { return chooseFileButton_; }
    QPushButton* TryButton() const { return tryButton_; }
    QLabel* TrialResult() const { return trialResult_; }

private:
    bool TrialRunning() const { return trial_ != nullptr; }
    void ChooseFile();   // "Vali fail…"
    void TrySource();    // "Proovi"
    void UpdateChoice();
    void ShowResult(const QString& text);
    void TrialDone(const XmltvTrialResult& result);

    QRadioButton* serverChoice_ = nullptr;     // "Kavalo kavaserver"
    QLabel* serverLabel_ = nullptr;
    QLineEdit* serverAddressEdit_ = nullptr;   // "serveraddress"; the build's own as placeholder
    QRadioButton* xmltvChoice_ = nullptr;      // "XMLTV"
    QLabel* xmltvLabel_ = nullptr;
    QLineEdit* xmltvAddressEdit_ = nullptr;    // "xmltvaddress"
    QPushButton* chooseFileButton_ = nullptr;  // "Vali fail…"
    QPushButton* tryButton_ = nullptr;         // "Proovi"
    QLabel* trialResult_ = nullptr;            // what the last trial found

    bool serverKeyStored_ = false;
    bool xmltvKeyStored_ = false;
    QObject* trial_ = nullptr;   // the running trial's context; its answer goes with it
};

} // namespace kavalo

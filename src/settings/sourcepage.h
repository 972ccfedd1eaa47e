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

    // The controls, for the dialog and the tests.
    struct SourceControls {
        QLabel* intro = nullptr;                  // what a source is
        QRadioButton* serverChoice = nullptr;     // "Kavalo kavaserver"
        QLabel* serverLabel = nullptr;
        QLineEdit* serverAddressEdit = nullptr;   // "serveraddress"; the build's own as placeholder
        QRadioButton* xmltvChoice = nullptr;      // "XMLTV"
        QLabel* xmltvLabel = nullptr;
        QLineEdit* xmltvAddressEdit = nullptr;    // "xmltvaddress"
        QPushButton* chooseFileButton = nullptr;  // "Vali fail…"
        QPushButton* tryButton = nullptr;         // "Proovi"
        QLabel* trialResult = nullptr;            // what the last trial found
        QLabel* updateRunning = nullptr;          // shown while an update runs
    };
    const SourceControls& Controls() const { return controls_; }

private:
    bool TrialRunning() const { return trial_ != nullptr; }
    void ChooseFile();   // "Vali fail…"
    void TrySource();    // "Proovi"
    void UpdateChoice();
    void ShowResult(const QString& text, const QString& details = {});
    void TrialDone(const XmltvTrialResult& result);
    void ShowWhetherUpdateRuns();

    SourceControls controls_;

    bool serverKeyStored_ = false;
    bool xmltvKeyStored_ = false;
    QObject* trial_ = nullptr;   // the running trial's context; its answer goes with it
};

} // namespace kavalo

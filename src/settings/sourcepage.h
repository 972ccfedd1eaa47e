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

    QRadioButton* kavaserver;   // "Kavalo kavaserver"
    QLabel* lserver;
    QLineEdit* serveraadress;   // "serveraddress"; the build's own as placeholder
    QRadioButton* xmltv;        // "XMLTV"
    QLabel* lxmltv;
    QLineEdit* xmltvaadress;    // "xmltvaddress"
    QPushButton* valifailbtn;   // "Vali fail…"
    QPushButton* proovibtn;     // "Proovi"
    QLabel* ltulemus;           // what the last trial found

    void LoadSourcePage(const IniFile& settings);
    SourceValues Values() const;
    // The refused field gets the focus, or its choice while not taken.
    void FocusField(SourceField field);

    void valifailbtnClick();
    void proovibtnClick();
    bool TrialRunning() const { return trial_ != nullptr; }

private:
    void UpdateChoice();
    void ShowResult(const QString& text);
    void TrialDone(const XmltvTrialResult& result);

    bool serverKeyStored_ = false;
    bool xmltvKeyStored_ = false;
    QObject* trial_ = nullptr;   // the running trial's context; its answer goes with it
};

} // namespace kavalo

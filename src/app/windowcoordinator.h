#pragma once

namespace kavalo {

class SettingsDialog;

// The one place that knows which window opens which: the windows below the
// application never include one another, they offer hooks that this installs.
// Idempotent; the main window's creation runs it.
void ConnectWindows();

// "Seaded" on "Allikas" ("Vali allikas…"); nullptr where it may not open now.
SettingsDialog* OpenSourceSettings();

// A person's first start without a source: "Seaded" opens by itself on
// "Allikas", until it has been closed once ([seaded] "allikapakutud").
// Nothing where there is a source.
void OfferSourceAtFirstStart();

} // namespace kavalo

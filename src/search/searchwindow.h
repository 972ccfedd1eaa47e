#pragma once

#include "search/programmesearch.h"

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTimer;

namespace kavalo {

class SearchResults;

// The window "Otsi": a field and the programmes it finds, following each
// key press, in every stored day from the programme on air on. Enter or a
// double click opens the programme's day schedule with its row shown;
// "Meenuta" stores a reminder for it. A search runs a slice at a time, its
// programmes listed as they are found, so the window never waits for it. An ordinary framed window; one at a
// time. Its index is made when it opens and goes with it when it closes.
class SearchWindow : public QWidget {
    Q_OBJECT
public:
    explicit SearchWindow(QWidget* parent = nullptr);
    ~SearchWindow() override;

    QLineEdit* QueryEdit() const { return queryEdit_; }
    QListView* ResultList() const { return resultList_; }
    QPushButton* RemindButton() const { return remindButton_; }
    QLabel* StatusLabel() const { return statusLabel_; }

    const ProgrammeIndex& Index() const { return index_; }
    // The programmes the list shows, in its order: while a search goes on,
    // those found so far.
    const std::vector<ProgrammeIndex::Id>& Found() const;
    // Whether a search has more to look through.
    bool Searching() const;
    // How long a slice of a search may run (8 ms unless told); zero gives a
    // piece of work a slice, for tests that watch a search go on.
    void SetSliceTime(std::chrono::nanoseconds time) { sliceTime_ = time; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FindQuery();        // a key press in the field: a new search
    void FindMore();         // the search's next slice
    void OpenChosen();       // Enter, a double click
    void RemindOfChosen();   // "Meenuta"
    // The chosen programme: the current row, else the first found.
    std::optional<ProgrammeIndex::Id> Chosen() const;
    void SetStatus(const QString& text);

    QLineEdit* queryEdit_;      // what to find
    QListView* resultList_;     // the programmes found
    QPushButton* remindButton_;   // "Meenuta"
    QLabel* statusLabel_;       // how many were found, what "Meenuta" did
    ProgrammeIndex index_;
    SearchResults* results_;
    QTimer* slices_;
    std::optional<ProgrammeIndex::Search> search_;   // while one goes on
    QString query_;           // what is looked for
    BoundedQuery::Cut queryCut_ = BoundedQuery::Cut::None;   // whether it was cut to the limits
    std::chrono::nanoseconds sliceTime_;
};

// The window while it is open.
inline QPointer<SearchWindow> TheSearchWindow;

// Opens "Otsi", or brings the one open to the front, the field focused.
SearchWindow& OpenSearchWindow();

// Ctrl+F in the window opens "Otsi".
void AddSearchShortcut(QWidget& window);

} // namespace kavalo

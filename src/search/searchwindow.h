#pragma once

#include "search/programmesearch.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace kavalo {

class SearchResults;

// The window "Otsi": a field and the programmes it finds, following each
// key press, in every stored day from the programme on air on. Enter or a
// double click opens the programme's day schedule with its row shown;
// "Meenuta" stores a reminder for it. An ordinary framed window; one at a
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
    // The programmes the list shows, in its order.
    const std::vector<ProgrammeIndex::Id>& Found() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FindQuery();        // a key press in the field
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
};

// The window while it is open.
inline QPointer<SearchWindow> TheSearchWindow;

// Opens "Otsi", or brings the one open to the front, the field focused.
SearchWindow& OpenSearchWindow();

// Ctrl+F in the window opens "Otsi".
void AddSearchShortcut(QWidget& window);

} // namespace kavalo

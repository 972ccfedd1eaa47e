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

    QLineEdit* Edit1;            // what to find
    QListView* ListBox1;         // the programmes found
    QPushButton* Button1;        // "Meenuta"
    QLabel* StatusLabel;         // how many were found, what "Meenuta" did

    const ProgrammeIndex& Index() const { return index_; }
    // The programmes the list shows, in its order.
    const std::vector<ProgrammeIndex::Id>& Found() const;

    void Edit1Change();        // a key press in the field
    void OpenChosen();         // Enter, a double click
    void Button1Click();       // "Meenuta"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The chosen programme: the current row, else the first found.
    std::optional<ProgrammeIndex::Id> Chosen() const;
    void SetStatus(const QString& text);

    ProgrammeIndex index_;
    SearchResults* results_;
};

// The window while it is open.
inline QPointer<SearchWindow> SearchForm;

// Opens "Otsi", or brings the one open to the front, the field focused.
SearchWindow& OpenSearchWindow();

// Ctrl+F in the window opens "Otsi".
void AddSearchShortcut(QWidget& window);

} // namespace kavalo

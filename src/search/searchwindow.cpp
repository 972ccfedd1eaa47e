/*
 * Searches the stored programmes while a person types and lets the chosen one be opened in its day
 * schedule or made into a reminder. Each change of the field's text replaces the running search,
 * whose first slice runs at once and whose later slices a zero-interval timer drives until it
 * ends. Every slice appends ids to the list model, which turns an id into text when the view asks
 * for it. The model and the search both refer to the window's own index, so the index has to be in
 * place before either and stay unchanged while they live. The list and the search must start
 * afresh together, or programmes of two queries would stand in one list.
 */
#include "search/searchwindow.h"

#include "data/clock.h"
#include "data/messages.h"
#include "reminders/reminderfile.h"
#include "reminders/reminderform.h"
#include "schedule/channelday.h"
#include "schedule/dayschedulewindow.h"
#include "search/textfold.h"
#include "ui/desktop.h"
#include "ui/roomformarksdelegate.h"
#include "ui/skin.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kavalo {
namespace {

// The longest a slice of a search keeps the window busy: with the list's
// drawing after it, well within a frame.
constexpr auto SliceTime = std::chrono::milliseconds(8);

} // namespace

// The programmes found, each line made only when the list draws or reads it.
class SearchResults : public QAbstractListModel {
public:
    // Keeps a reference, not a copy: the index must live as long as lines are asked for.
    explicit SearchResults(const ProgrammeIndex& index, QObject* parent) : QAbstractListModel(parent), index_(index) {}

    // The reset also drops the view's current row, so Chosen() falls back to the first programme
    // of the next search.
    void Clear()
    {
        beginResetModel();
        found_.clear();
        endResetModel();
    }
    // More of the same search, found after those listed.
    void Add(const std::vector<ProgrammeIndex::Id>& more)
    {
        // An empty slice is usual while a search is still marking words, and beginInsertRows()
        // must not be given a last row before its first.
        if (more.empty())
            return;
        const auto first = static_cast<int>(found_.size());
        // Both ends are inclusive: with 40 listed and 3 more, rows 40 to 42 are announced.
        // Inserting rather than resetting keeps the current row and the scroll position while a
        // search goes on.
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(more.size()) - 1);
        found_.insert(found_.end(), more.begin(), more.end());
        endInsertRows();
    }
    const std::vector<ProgrammeIndex::Id>& Found() const { return found_; }

    int rowCount(const QModelIndex& parent) const override
    {
        // A flat list: a valid parent is a line, and lines have no children.
        return parent.isValid() ? 0 : static_cast<int>(found_.size());
    }

    QVariant data(const QModelIndex& at, int role) const override
    {
        if (!at.isValid() || at.row() >= static_cast<int>(found_.size()))
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return index_.ResultLine(found_[static_cast<std::size_t>(at.row())]);
        return {};
    }

private:
    const ProgrammeIndex& index_;
    std::vector<ProgrammeIndex::Id> found_;
};

// Members are initialised in the order of their declaration, so index_ is read from the stored
// days before results_ takes its reference to it. This is the slow part of opening the window.
SearchWindow::SearchWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), queryEdit_(new QLineEdit(this)), resultList_(new QListView(this)),
      remindButton_(new QPushButton(u"&Meenuta"_s, this)), statusLabel_(new QLabel(this)),
      index_(ProgrammeIndex::OfStoredDays(Now())), results_(new SearchResults(index_, this)),
      slices_(new QTimer(this)), sliceTime_(SliceTime)
{
    setWindowTitle(u"Otsi"_s);
    setObjectName(u"Otsi"_s);   // for a style sheet's rules
    // Closing destroys the window and its index, and the QPointer TheSearchWindow turns null, so
    // the next opening reads the stored days anew.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    KeepAboveProgram(*this);
    setFont(ProgramFont(9));
    resize(480, 380);

    auto* label = new QLabel(u"&Otsitav:"_s, this);
    label->setBuddy(queryEdit_);
    queryEdit_->setAccessibleName(u"Otsitav"_s);
    queryEdit_->setAccessibleDescription(u"Saate pealkirja või kirjelduse sõnad, täpid ja suurtähed pole olulised"_s);
    queryEdit_->setPlaceholderText(u"pealkiri või kirjelduse sõna"_s);
    queryEdit_->setClearButtonEnabled(true);
    // One over the limit, so that a longer paste is seen to be cut.
    queryEdit_->setMaxLength(static_cast<int>(QueryCharacterLimit) + 1);
    // The filter sees the field's keys before the field does, which lets Down move into the list.
    queryEdit_->installEventFilter(this);

    resultList_->setModel(results_);
    resultList_->setAccessibleName(u"Leitud saated"_s);
    resultList_->setAccessibleDescription(u"Enter avab kanali päevakava"_s);
    // The view then measures one line and takes the rest as equal, instead of having the text of
    // each line made just to lay the list out.
    resultList_->setUniformItemSizes(true);
    resultList_->setItemDelegate(new RoomForMarksDelegate(resultList_, RoomForMarksDelegate::Around::FontLine));
    resultList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultList_->setSelectionMode(QAbstractItemView::SingleSelection);
    resultList_->installEventFilter(this);

    remindButton_->setAccessibleDescription(u"Lisab valitud saate meeldetuletuse"_s);
    remindButton_->setAutoDefault(false);
    // The status can carry a programme's title, whose characters must not be taken for markup.
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setWordWrap(true);
    statusLabel_->setAccessibleName(u"Olek"_s);

    auto* field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(queryEdit_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(statusLabel_, 1);
    bottom->addWidget(remindButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addWidget(resultList_, 1);
    layout->addLayout(bottom);

    connect(queryEdit_, &QLineEdit::textChanged, this, Reporting(this, &SearchWindow::FindQuery));
    connect(queryEdit_, &QLineEdit::returnPressed, this, Reporting(this, &SearchWindow::OpenChosen));
    connect(resultList_, &QListView::doubleClicked, this, Reporting(this, &SearchWindow::OpenChosen));
    connect(remindButton_, &QPushButton::clicked, this, Reporting(this, &SearchWindow::RemindOfChosen));
    // The rest of a search, a slice each time the window has nothing else to do.
    slices_->setInterval(0);
    connect(slices_, &QTimer::timeout, this, Reporting(this, &SearchWindow::FindMore));
}

SearchWindow::~SearchWindow() = default;

const std::vector<ProgrammeIndex::Id>& SearchWindow::Found() const { return results_->Found(); }

// Runs for each change of the text, whether typed, pasted or cleared. A paste of 300 characters is
// held to 201 by the field, then cut to 200 here and marked as cut by characters.
void SearchWindow::FindQuery()
{
    const BoundedQuery bounded = WithinQueryLimits(queryEdit_->text());
    queryCut_ = bounded.cut;
    if (bounded.cut != BoundedQuery::Cut::None) {
        // The field shows what is looked for.
        const QSignalBlocker quiet(queryEdit_);
        queryEdit_->setText(bounded.text);
    }
    query_ = bounded.text;
    // A new key press leaves the search before it.
    results_->Clear();
    // Replacing the search drops the old one wherever it stood. The first slice runs directly from
    // here, so a quick search shows its result without waiting for the timer.
    search_.emplace(index_, FoldText(bounded.text), Now());
    FindMore();
}

// Called by FindQuery() for the first slice and by the timer for the rest. A call without a search
// counts as ended and just stops the timer.
void SearchWindow::FindMore()
{
    std::vector<ProgrammeIndex::Id> more;
    const bool ended = !search_ || search_->Continue(std::chrono::steady_clock::now() + sliceTime_, more);
    // Added before the status is made, since the count shown is that of the list.
    results_->Add(more);
    if (ended) {
        slices_->stop();
        // An empty search_ is what Searching() reports as finished.
        search_.reset();
    } else if (!slices_->isActive()) {
        slices_->start();
    }
    const std::size_t count = results_->Found().size();
    QString status;
    // An empty field gets no message, while a query of signs alone, such as "?!", is not empty and
    // is told that nothing was found.
    if (!ended)
        status = u"Otsin… seni leitud %1"_s.arg(count);
    else if (query_.trimmed().isEmpty())
        status = QString();
    else if (count == 0)
        status = u"Ei leitud ühtegi saadet"_s;
    else
        status = count == 1 ? u"Leiti 1 saade"_s : u"Leiti %1 saadet"_s.arg(count);
    // The note follows the count, as in "Leiti 12 saadet. Otsitav lühendati 16 sõnani".
    if (queryCut_ != BoundedQuery::Cut::None)
        status += (status.isEmpty() ? QString() : u". "_s) +
                  (queryCut_ == BoundedQuery::Cut::Words ? u"Otsitav lühendati %1 sõnani"_s.arg(QueryWordLimit)
                                                         : u"Otsitav lühendati %1 märgini"_s.arg(QueryCharacterLimit));
    SetStatus(status);
}

bool SearchWindow::Searching() const { return search_.has_value(); }

// Without a current row the first programme stands in, so Enter in the field opens the top result.
// Empty when nothing is listed.
std::optional<ProgrammeIndex::Id> SearchWindow::Chosen() const
{
    const std::vector<ProgrammeIndex::Id>& found = results_->Found();
    if (found.empty())
        return std::nullopt;
    const QModelIndex current = resultList_->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    return found[static_cast<std::size_t>(row)];
}

// The broadcast day goes along, not the calendar date: a programme at 01:30 on the 30th is in the
// schedule of the 29th. The row is looked up in the day file as it is now.
void SearchWindow::OpenChosen()
{
    const std::optional<ProgrammeIndex::Id> chosen = Chosen();
    if (!chosen)
        return;
    const int row = index_.Row(*chosen);
    ShowChannelDay(index_.ChannelCode(*chosen), index_.ChannelName(*chosen), index_.BroadcastDay(*chosen), row);
}

// The window stays open whatever the outcome, which is told in the status line until the next
// search writes over it.
void SearchWindow::RemindOfChosen()
{
    const std::optional<ProgrammeIndex::Id> chosen = Chosen();
    if (!chosen) {
        SetStatus(u"Vali enne saade, mida meenutada"_s);
        return;
    }
    // Checked as a reminder typed into the settings dialog is.
    const auto checked = CheckNewReminder(index_.ReminderFormOf(*chosen), Now());
    if (const auto* refused = std::get_if<RefusedReminder>(&checked)) {
        SetStatus(u"Meeldetuletust ei lisatud: "_s + refused->message);
        return;
    }
    Explaining("Meeldetuletust ei lisatud", [&] { AppendReminder(std::get<AcceptedReminder>(checked).entry); });
    SetStatus(u"Meeldetuletus lisatud: "_s + index_.ResultLine(*chosen));
}

void SearchWindow::SetStatus(const QString& text)
{
    statusLabel_->setText(text);
    // The label's accessible name carries the message itself, because the event below announces a
    // change of name. With no message it goes back to the plain "Olek".
    statusLabel_->setAccessibleName(text.isEmpty() ? u"Olek"_s : text);
    // Read out where the focus stays in the field or the list.
    QAccessibleEvent changed(statusLabel_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

// Watches the field and the list. A handled key stops here; everything else goes on to the widget
// it was meant for.
bool SearchWindow::eventFilter(QObject* watched, QEvent* event)
{
    bool handled = false;
    ReportingErrors([&] {
        if (event->type() != QEvent::KeyPress)
            return;
        const auto* key = static_cast<QKeyEvent*>(event);
        // With nothing found the key stays with the field.
        if (watched == queryEdit_ && (key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown) &&
            !results_->Found().empty()) {
            // From the field down into the list.
            resultList_->setFocus(Qt::TabFocusReason);
            // A row chosen earlier is kept, so going back to the field and down again does not
            // lose the place.
            if (!resultList_->currentIndex().isValid())
                resultList_->setCurrentIndex(results_->index(0));
            handled = true;
        } else if (watched == resultList_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Enter in the field takes another way, through its returnPressed signal.
            OpenChosen();
            handled = true;
        }
    });
    return handled || QWidget::eventFilter(watched, event);
}

// Gets the keys that the focused child left unhandled. Escape closes, and by that deletes, the
// window.
void SearchWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        ReportingErrors([this] { close(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

// The reference returned holds until the window is closed, since closing deletes it.
SearchWindow& OpenSearchWindow()
{
    if (!TheSearchWindow) {
        // Reading the stored days takes a moment.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        {
            // The guard puts the cursor back even when the constructor throws; TheSearchWindow
            // then stays null and the next call tries again.
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            TheSearchWindow = new SearchWindow;
        }
        TheSearchWindow->show();
    }
    TheSearchWindow->raise();
    TheSearchWindow->activateWindow();
    TheSearchWindow->QueryEdit()->setFocus(Qt::ShortcutFocusReason);
    // With the old query selected, typing replaces it.
    TheSearchWindow->QueryEdit()->selectAll();
    return *TheSearchWindow;
}

// The shortcut belongs to the window given and goes with it. Its context limits it to that window,
// so each window that wants the key needs its own call.
void AddSearchShortcut(QWidget& window)
{
    auto* shortcut = new QShortcut(QKeySequence::Find, &window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &window, Reporting([] { OpenSearchWindow(); }));
}

} // namespace kavalo

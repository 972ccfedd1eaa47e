#include "search/searchwindow.h"

#include "data/clock.h"
#include "reminders/reminderfile.h"
#include "schedule/dayschedulewindow.h"
#include "schedule/channelday.h"
#include "reminders/reminderform.h"
#include "data/messages.h"
#include "ui/skin.h"
#include "ui/textmarks.h"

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
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kavalo {

// The programmes found, each line made only when the list draws or reads it.
class SearchResults : public QAbstractListModel {
public:
    explicit SearchResults(const ProgrammeIndex& index, QObject* parent) : QAbstractListModel(parent), index_(index) {}

    void Show(std::vector<ProgrammeIndex::Id> found)
    {
        beginResetModel();
        found_ = std::move(found);
        endResetModel();
    }
    const std::vector<ProgrammeIndex::Id>& Found() const { return found_; }

    int rowCount(const QModelIndex& parent) const override
    {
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

namespace {

// Lines tall enough for the marks over capitals: the text is drawn in the
// middle of its line, so the room they need is kept above and below.
class ResultLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& at) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, at);
        const QFontMetrics metrics(option.font);
        const int marks = std::max(0, MarkAscent(metrics) - metrics.ascent());
        size.setHeight(std::max(size.height(), metrics.height() + 2 * marks + 2));
        return size;
    }
};

} // namespace

SearchWindow::SearchWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), Edit1(new QLineEdit(this)), ListBox1(new QListView(this)),
      Button1(new QPushButton(u"&Meenuta"_s, this)), StatusLabel(new QLabel(this)),
      index_(ProgrammeIndex::OfStoredDays(Now())), results_(new SearchResults(index_, this))
{
    setWindowTitle(u"Otsi"_s);
    setObjectName(u"Otsi"_s);   // for a style sheet's rules
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(ProgramFont(9));
    resize(480, 380);

    auto* label = new QLabel(u"&Otsitav:"_s, this);
    label->setBuddy(Edit1);
    Edit1->setAccessibleName(u"Otsitav"_s);
    Edit1->setAccessibleDescription(u"Saate pealkirja või kirjelduse sõnad, täpid ja suurtähed pole olulised"_s);
    Edit1->setPlaceholderText(u"pealkiri või kirjelduse sõna"_s);
    Edit1->setClearButtonEnabled(true);
    Edit1->installEventFilter(this);

    ListBox1->setModel(results_);
    ListBox1->setAccessibleName(u"Leitud saated"_s);
    ListBox1->setAccessibleDescription(u"Enter avab kanali päevakava"_s);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setItemDelegate(new ResultLineDelegate(ListBox1));
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->installEventFilter(this);

    Button1->setAccessibleDescription(u"Lisab valitud saate meeldetuletuse"_s);
    Button1->setAutoDefault(false);
    StatusLabel->setTextFormat(Qt::PlainText);
    StatusLabel->setWordWrap(true);
    StatusLabel->setAccessibleName(u"Olek"_s);

    auto* field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(Edit1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(StatusLabel, 1);
    bottom->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(bottom);

    connect(Edit1, &QLineEdit::textChanged, this, Reporting(this, &SearchWindow::Edit1Change));
    connect(Edit1, &QLineEdit::returnPressed, this, Reporting(this, &SearchWindow::OpenChosen));
    connect(ListBox1, &QListView::doubleClicked, this, Reporting(this, &SearchWindow::OpenChosen));
    connect(Button1, &QPushButton::clicked, this, Reporting(this, &SearchWindow::Button1Click));
}

SearchWindow::~SearchWindow() = default;

const std::vector<ProgrammeIndex::Id>& SearchWindow::Found() const { return results_->Found(); }

void SearchWindow::Edit1Change()
{
    const QString query = Edit1->text();
    results_->Show(index_.Find(query, Now()));
    const std::size_t count = results_->Found().size();
    if (query.trimmed().isEmpty())
        SetStatus(QString());
    else if (count == 0)
        SetStatus(u"Ei leitud ühtegi saadet"_s);
    else
        SetStatus(count == 1 ? u"Leiti 1 saade"_s : u"Leiti %1 saadet"_s.arg(count));
}

std::optional<ProgrammeIndex::Id> SearchWindow::Chosen() const
{
    const std::vector<ProgrammeIndex::Id>& found = results_->Found();
    if (found.empty())
        return std::nullopt;
    const QModelIndex current = ListBox1->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    return found[static_cast<std::size_t>(row)];
}

void SearchWindow::OpenChosen()
{
    const std::optional<ProgrammeIndex::Id> chosen = Chosen();
    if (!chosen)
        return;
    const int row = index_.Row(*chosen);
    ShowChannelDay(index_.ChannelCode(*chosen), index_.ChannelName(*chosen), index_.BroadcastDay(*chosen),
                   row <= ScheduleRowCapacity ? row : 0);
}

void SearchWindow::Button1Click()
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
    StatusLabel->setText(text);
    StatusLabel->setAccessibleName(text.isEmpty() ? u"Olek"_s : text);
    // Read out where the focus stays in the field or the list.
    QAccessibleEvent changed(StatusLabel, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event)
{
    bool handled = false;
    ReportingErrors([&] {
        if (event->type() != QEvent::KeyPress)
            return;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == Edit1 && (key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown) &&
            !results_->Found().empty()) {
            // From the field down into the list.
            ListBox1->setFocus(Qt::TabFocusReason);
            if (!ListBox1->currentIndex().isValid())
                ListBox1->setCurrentIndex(results_->index(0));
            handled = true;
        } else if (watched == ListBox1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            OpenChosen();
            handled = true;
        }
    });
    return handled || QWidget::eventFilter(watched, event);
}

void SearchWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        ReportingErrors([this] { close(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

SearchWindow& OpenSearchWindow()
{
    if (!SearchForm) {
        // Reading the stored days takes a moment.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        {
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            SearchForm = new SearchWindow;
        }
        SearchForm->show();
    }
    SearchForm->raise();
    SearchForm->activateWindow();
    SearchForm->Edit1->setFocus(Qt::ShortcutFocusReason);
    SearchForm->Edit1->selectAll();
    return *SearchForm;
}

void AddSearchShortcut(QWidget& window)
{
    auto* shortcut = new QShortcut(QKeySequence::Find, &window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &window, Reporting([] { OpenSearchWindow(); }));
}

} // namespace kavalo

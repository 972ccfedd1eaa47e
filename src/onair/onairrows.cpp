#include "onair/onairrows.h"

#include "data/codepage.h"
#include "data/messages.h"
#include "onair/programmespan.h"
#include "ui/detailsballoon.h"
#include "ui/ellipslabel.h"
#include "ui/rowfocus.h"
#include "ui/skin.h"
#include "ui/skinnedwindow.h"
#include "ui/skinpicture.h"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

namespace kavalo {
namespace {

// Row callbacks under way, a click on a row or a key on it: what they do may
// rebuild the rows while the control they came from is still in use.
int rowCallbacks = 0;

class RowCallback {
public:
    RowCallback() { ++rowCallbacks; }
    ~RowCallback() { --rowCallbacks; }
    RowCallback(const RowCallback&) = delete;
    RowCallback& operator=(const RowCallback&) = delete;
};

// The old control of a slot goes at once, as it would in its window's
// deletion. A rebuild from a row callback leaves it, out of sight, until
// the event loop is back: its own click may be what rebuilds the rows.
template <typename Control>
void Retire(Control* control)
{
    if (!control)
        return;
    if (rowCallbacks == 0) {
        delete control;
        return;
    }
    control->hide();
    control->deleteLater();
}

EllipsLabel* MakeLabel(QWidget& window, const SkinText& look, int row, QRect place)
{
    auto* label = new EllipsLabel(&window);
    label->setGeometry(place);
    SetSkinText(*label, look);   // the window's font at 8 points
    label->SetTag(row);
    label->show();
    return label;
}

EllipsLabel* MakeClickableLabel(QWidget& window, const SkinText& look, int row, QRect place,
                                const std::function<void(EllipsLabel*)>& onClick)
{
    EllipsLabel* label = MakeLabel(window, look, row, place);
    label->SetClickable(true);
    QObject::connect(label, &EllipsLabel::clicked, &window, Reporting([onClick, label] {
                         const RowCallback running;
                         if (onClick)
                             onClick(label);
                     }));
    return label;
}

// Replaces the row's controls with new ones without texts, in the order
// background, name, time, title, each over the ones before.
void ReplaceRowControls(const OnAirRowsWindow& into, const SkinText& look, int row)
{
    SkinnedWindow& window = into.window;
    const int width = window.width();
    const int top = SkinRowTop(row);

    Retire(RowImages[row]);
    auto* back = new SkinPicture(into.rowPicture, &window);
    back->setGeometry(0, top, width, SkinRowHeight);
    back->SetTag(row);
    back->show();
    RowImages.Slot(row) = back;

    Retire(ChannelNameLabels[row]);
    ChannelNameLabels.Slot(row) =
        MakeClickableLabel(window, look, row, QRect(6, top, 70, SkinRowHeight), into.nameClicked);

    Retire(TimeLabels[row]);
    TimeLabels.Slot(row) = MakeLabel(window, look, row, QRect(76, top, 30, SkinRowHeight));

    Retire(TitleLabels[row]);
    TitleLabels.Slot(row) = MakeClickableLabel(
        window, look, row, QRect(width - 6 - (width - 112), top, width - 112, SkinRowHeight), into.titleClicked);

    // Worked out when asked for, from the files and the clock of that minute.
    for (EllipsLabel* label : {TimeLabels[row], TitleLabels[row]})
        label->SetToolTipSource([row] { return OnAirRowTooltip(row); });
}

void ShowRowTexts(int row, const OnAirRowTexts& texts)
{
    if (texts.name)
        ChannelNameLabels[row]->SetText(DecodeText(*texts.name));
    if (texts.time)
        TimeLabels[row]->SetText(DecodeText(*texts.time));
    if (texts.title)
        TitleLabels[row]->SetText(DecodeText(*texts.title));
    if (texts.hint)
        TitleLabels[row]->SetHint(DecodeText(*texts.hint));

    // Read aloud, "----" says nothing; a row with a start time shows what
    // is on air now.
    if (texts.time && *texts.time == NotStartedTime)
        TimeLabels[row]->SetSpokenText(QStringLiteral("pole alanud"));
    else if (texts.time && texts.title)
        TitleLabels[row]->SetSpokenNote(QStringLiteral("eetris"));
}

// What a screen reader says of a row the keys are on.
QString RowSpeech(int row)
{
    QStringList parts;
    for (const EllipsLabel* label : {ChannelNameLabels[row], TimeLabels[row], TitleLabels[row]})
        if (label && !label->SpokenText().isEmpty())
            parts << label->SpokenText();
    if (const EllipsLabel* title = TitleLabels[row]; title && !title->SpokenNote().isEmpty())
        parts << title->SpokenNote();
    if (const EllipsLabel* title = TitleLabels[row]; title && !parts.isEmpty())
        if (const QString tip = title->ToolTipText(); !tip.isEmpty())
            parts << QString(tip).replace(u'\n', QStringLiteral(", "));
    return parts.join(QStringLiteral(", "));
}

// Where a balloon opened from the keys points: into the title's text.
QPoint TitleTarget(const EllipsLabel& title)
{
    const int drawn = std::min(title.width(), QFontMetrics(title.font()).horizontalAdvance(title.DisplayedText()));
    return title.mapToGlobal(QPoint(std::max(4, drawn / 2), title.height() / 2));
}

// Each row where the view has it, hidden out of view.
void ShowRowsInView(const RowFocus& keys)
{
    for (int row = 1; row <= RowImages.Rows(); ++row)
        PlaceRowInView({RowImages[row], ChannelNameLabels[row], TimeLabels[row], TitleLabels[row]}, row,
                       keys.FirstShownRow(), keys.ShownRows());
}

// The keys' control over the rows: made with the window's first rows and
// kept through every rebuild, so the marked row stays.
RowFocus& RowKeysOf(const OnAirRowsWindow& into)
{
    if (RowFocus* keys = OnAirRowFocus(into.window))
        return *keys;
    auto* keys = new RowFocus(&into.window);
    keys->setAccessibleName(QStringLiteral("Kanalid"));
    keys->SetRowSpeech(&RowSpeech);
    const auto nameClicked = into.nameClicked;
    const auto titleClicked = into.titleClicked;
    QObject::connect(keys, &RowFocus::viewMoved, &into.window, Reporting([keys] { ShowRowsInView(*keys); }));
    QObject::connect(keys, &RowFocus::rowEntered, &into.window, Reporting([nameClicked](int row) {
                         const RowCallback running;
                         if (nameClicked && ChannelNameLabels[row])
                             nameClicked(ChannelNameLabels[row]);
                     }));
    QObject::connect(keys, &RowFocus::rowSpaced, &into.window, Reporting([titleClicked](int row) {
                         const RowCallback running;
                         EllipsLabel* title = TitleLabels[row];
                         if (!titleClicked || !title)
                             return;
                         const ScopedBalloonTarget target(TitleTarget(*title));
                         titleClicked(title);
                     }));
    return *keys;
}

} // namespace

RowFocus* OnAirRowFocus(const QWidget& window)
{
    return window.findChild<RowFocus*>(QString(), Qt::FindDirectChildrenOnly);
}

void BuildOnAirRows(const OnAirRowsWindow& into)
{
    OnAirFiles files;
    const int rows = OnAirRowsToBuild(files.Settings());
    ScheduleEntry record = FirstOnAirRecord;
    DayFileFaultReport faults;

    // A main window taller than its screen shows the rows that fit, and
    // the others are scrolled to.
    const int sized = OnAirRowsToSize(files.Settings());
    const int shown = into.window.SizeForRows(sized);

    const SkinText look = SkinTextOf(into.window);
    for (int row = 1; row <= rows; ++row) {
        ReplaceRowControls(into, look, row);
        OnAirRowTexts texts;
        ChooseOnAirRow(row, record, texts, faults, files);
        ShowRowTexts(row, texts);
    }

    // The keys and the view reach the rows the window is sized for: those
    // built past them (no channel count stored) are never seen.
    RowFocus& keys = RowKeysOf(into);
    keys.SetRowCount(std::min(rows, sized));
    keys.SetShownRows(shown);
    ShowRowsInView(keys);

    // Rows built past the sized height must not cover the bottom strip.
    into.window.BottomStrip()->raise();
    if (into.frontControl)
        into.frontControl->raise();

    // Once every row is in place, so the report shows over a whole window.
    faults.Tell();
}

void RemoveOnAirRows(const QWidget& window)
{
    for (int row = 1; row <= RowSlots; ++row) {
        Retire(RowImages[row]);
        Retire(ChannelNameLabels[row]);
        Retire(TimeLabels[row]);
        Retire(TitleLabels[row]);
        RowImages.Slot(row) = nullptr;
        ChannelNameLabels.Slot(row) = nullptr;
        TimeLabels.Slot(row) = nullptr;
        TitleLabels.Slot(row) = nullptr;
    }
    if (RowFocus* keys = OnAirRowFocus(window))
        keys->SetRowCount(0);
}

} // namespace kavalo

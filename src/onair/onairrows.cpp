#include "onair/onairrows.h"

#include "app/proov1.h"
#include "data/codepage.h"
#include "ui/ellipslabel.h"
#include "ui/skinpicture.h"

namespace kavalo {
namespace {

constexpr int WindowWidth = 320;
constexpr int TopStripHeight = 12;
constexpr int BottomStripHeight = 6;
constexpr int RowHeight = 13;

int RowTop(int row) { return TopStripHeight + RowHeight * (row - 1); }

EllipsLabel* MakeLabel(TForm1& form, int row, QRect place)
{
    auto* label = new EllipsLabel(&form);
    label->setGeometry(place);
    QFont size;
    size.setPointSize(8);   // the rest of the font follows the window's
    label->setFont(size);
    label->SetTag(row);
    label->show();
    return label;
}

// Destroys the row's old controls and makes new ones without texts, in the
// order background, name, time, title, each over the ones before.
void ReplaceRowControls(TForm1& form, int row)
{
    const int width = form.width();
    const int top = RowTop(row);

    delete RowImages[row];
    auto* back = new SkinPicture(&form);
    back->SetPicture(form.Image1->Picture());
    back->setGeometry(0, top, width, RowHeight);
    back->SetTag(row);
    back->show();
    RowImages.Slot(row) = back;

    delete ChannelNameLabels[row];
    EllipsLabel* name = MakeLabel(form, row, QRect(6, top, 70, RowHeight));
    name->SetClickable(true);
    QObject::connect(name, &EllipsLabel::clicked, &form, [&form, name] { form.LabelkClick(name); });
    ChannelNameLabels.Slot(row) = name;

    delete TimeLabels[row];
    TimeLabels.Slot(row) = MakeLabel(form, row, QRect(76, top, 30, RowHeight));

    delete TitleLabels[row];
    EllipsLabel* title = MakeLabel(form, row, QRect(width - 6 - (width - 112), top, width - 112, RowHeight));
    title->SetClickable(true);
    QObject::connect(title, &EllipsLabel::clicked, &form, [&form, title] { form.LabelsClick(title); });
    TitleLabels.Slot(row) = title;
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
}

} // namespace

void BuildOnAirRows(TForm1& form)
{
    const int rows = OnAirRowsToBuild();
    ScheduleEntry record = FirstOnAirRecord;

    form.Image2->resize(form.Image2->width(), TopStripHeight);
    form.setFixedWidth(WindowWidth);
    form.setFixedHeight(RowHeight * OnAirRowsToSize() + TopStripHeight + BottomStripHeight);
    form.Image3->move(0, form.height() - BottomStripHeight);
    form.Image3->raise();

    for (int row = 1; row <= rows; ++row) {
        ReplaceRowControls(form, row);
        OnAirRowTexts texts;
        try {
            ChooseOnAirRow(row, record, texts);
        } catch (...) {
            // The failing row keeps what was set before the fault; the run stops here.
            ShowRowTexts(row, texts);
            throw;
        }
        ShowRowTexts(row, texts);
    }

    // Rows built past the sized height (no channel count stored) must not
    // cover the bottom strip.
    form.Image3->raise();
    form.imgminbut->raise();
}

void BuildOnAirRows()
{
    if (Form1)
        BuildOnAirRows(*Form1);
}

} // namespace kavalo

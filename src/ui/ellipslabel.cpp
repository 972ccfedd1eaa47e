#include "ui/ellipslabel.h"

#include "data/messages.h"
#include "ui/textmarks.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHelpEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace kavalo {
namespace {

const QString Dots = QStringLiteral("...");

// One line: line breaks and tabs are drawn as blanks, so measure them so too.
QString OneLine(QString text)
{
    for (QChar& c : text)
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    return text;
}

class EllipsLabelAccessible : public QAccessibleWidget {
public:
    explicit EllipsLabelAccessible(EllipsLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        const auto* label = static_cast<const EllipsLabel*>(widget());
        if (kind == QAccessible::Name)
            return label->SpokenText();
        if (kind == QAccessible::Description) {
            // The tooltip is read too, before the long description.
            QStringList parts;
            for (const QString& part : {label->SpokenNote(), label->ToolTipText().replace(u'\n', u", "_s),
                                        label->Hint()})
                if (!part.isEmpty())
                    parts << part;
            return parts.join(u", "_s);
        }
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (static_cast<const EllipsLabel*>(widget())->Clickable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override
    {
        auto* label = static_cast<EllipsLabel*>(widget());
        if (action == pressAction() && label->Clickable())
            label->Click();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(EllipsLabel::staticMetaObject.className()) && object && object->isWidgetType())
        return new EllipsLabelAccessible(static_cast<EllipsLabel*>(object));
    return nullptr;
}

} // namespace

QString EndEllipsis(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const int room = width - metrics.horizontalAdvance(Dots);
    if (room <= 0)
        return Dots;

    // Cut points between whole characters (grapheme clusters), so a letter
    // with its accent or a surrogate pair is never split.
    std::vector<int> cuts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        cuts.push_back(static_cast<int>(at));

    // Widths grow with the length, so the longest fitting start is found by halving.
    int fits = 0;   // characters of the start that fits
    std::size_t low = 0, high = cuts.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (metrics.horizontalAdvance(text.left(cuts[middle])) <= room) {
            fits = cuts[middle];
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return text.left(fits) + Dots;
}

EllipsLabel::EllipsLabel(QWidget* parent) : TaggedControl(parent)
{
    static const bool factoryInstalled = (QAccessible::installFactory(&AccessibleFactory), true);
    (void)factoryInstalled;
}

void EllipsLabel::SetText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    displayed_.reset();
    setAccessibleName(SpokenText());
    update();
}

QString EllipsLabel::DisplayedText() const
{
    // A hidden control gets its resize event only when shown, so the width is
    // checked here.
    if (!displayed_ || displayedWidth_ != width()) {
        displayed_ = EndEllipsis(OneLine(text_), QFontMetrics(font()), width());
        displayedWidth_ = width();
    }
    return *displayed_;
}

void EllipsLabel::SetHint(const QString& hint)
{
    hint_ = hint;
    setAccessibleDescription(SpokenDescription());
}

void EllipsLabel::SetSpokenText(const QString& text)
{
    spoken_ = text;
    setAccessibleName(SpokenText());
}

QString EllipsLabel::SpokenText() const { return spoken_.isEmpty() ? text_ : spoken_; }

void EllipsLabel::SetSpokenNote(const QString& note)
{
    note_ = note;
    setAccessibleDescription(SpokenDescription());
}

QString EllipsLabel::SpokenDescription() const
{
    if (note_.isEmpty() || hint_.isEmpty())
        return note_ + hint_;
    return note_ + u", "_s + hint_;
}

void EllipsLabel::SetClickable(bool clickable)
{
    clickable_ = clickable;
    if (clickable)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void EllipsLabel::Click() { emit clicked(); }

void EllipsLabel::SetToolTipSource(std::function<QString()> source) { toolTipSource_ = std::move(source); }

QString EllipsLabel::ToolTipText() const
{
    QString text;
    if (toolTipSource_)
        ReportingErrors([&] { text = toolTipSource_(); });
    return text;
}

bool EllipsLabel::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !toolTipSource_)
        return TaggedControl::event(event);
    ReportingErrors([&] {
        const QString text = ToolTipText();
        // File text is never markup: a title "<b>" is shown as written. Text
        // the tooltip takes for plain stays so, its lines unwrapped.
        const QString shown =
            Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap) : text;
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), shown, this, rect());
    });
    return true;
}

void EllipsLabel::paintEvent(QPaintEvent*)
{
    if (text_.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // Top aligned as Windows draws it, with the marks over capitals inside
    // the line even where the font's ascent leaves no room for them.
    painter.drawText(QPoint(0, MarkAscent(QFontMetrics(font()))), DisplayedText());
}

void EllipsLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        displayed_.reset();
    QWidget::changeEvent(event);
}

} // namespace kavalo

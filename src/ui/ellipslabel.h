#pragma once

#include "ui/taggedcontrol.h"

#include <QString>
#include <functional>
#include <optional>

namespace kavalo {

// One line of plain text, left and top aligned, over a transparent
// background. A text wider than the control is cut and ended with "...".
// It takes no keyboard focus, reports left-button clicks and holds a hint
// that is never displayed. Assistive technologies read the full text.
class EllipsLabel : public TaggedControl {
    Q_OBJECT
public:
    explicit EllipsLabel(QWidget* parent = nullptr);

    void SetText(const QString& text);
    const QString& Text() const { return text_; }
    // The line as drawn: the text, or its cut form ending in "...".
    QString DisplayedText() const;

    void SetHint(const QString& hint);
    const QString& Hint() const { return hint_; }

    // What assistive technologies read in place of the text ("----" is
    // read as words); empty: the text itself.
    void SetSpokenText(const QString& text);
    QString SpokenText() const;
    // A note read before the hint, such as that the programme is on air.
    void SetSpokenNote(const QString& note);
    const QString& SpokenNote() const { return note_; }
    // The note and the hint, as assistive technologies read them.
    QString SpokenDescription() const;

    // A clickable label shows the hand pointer and offers a press action to
    // assistive technologies.
    void SetClickable(bool clickable);
    bool Clickable() const { return clickable_; }

    // What a left-button click does: emits clicked().
    void Click();

    // Where the toolkit's tooltip gets its text, asked only when a tooltip
    // is wanted (hovering, or a screen reader reading the description), so
    // what it says is of that minute; an empty text shows none.
    void SetToolTipSource(std::function<QString()> source);
    QString ToolTipText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    QString hint_;
    QString spoken_;
    QString note_;
    bool clickable_ = false;
    std::function<QString()> toolTipSource_;
    mutable std::optional<QString> displayed_;
    mutable int displayedWidth_ = 0;
};

// The longest start of the text that, followed by "...", fits the width; the
// text itself when it fits. Cuts only between whole characters.
QString EndEllipsis(const QString& text, const QFontMetrics& metrics, int width);

} // namespace kavalo

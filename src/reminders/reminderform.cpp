/*
 * Turns typed or pre-filled reminder text into the "|"-separated entry that is stored, and stored
 * entries back into list lines, without touching widgets or files. CheckNewReminder stops at the
 * first fault it meets; a form that passes comes back normalised, together with its entry as
 * bytes. Both that check and FitDescription measure encoded bytes, not characters, against
 * IniValueLimit, so they must count the entry's framing alike. No state is kept between calls.
 */
#include "reminders/reminderform.h"

#include "data/broadcast.h"
#include "data/codepage.h"
#include "data/fields.h"
#include "data/inilines.h"

#include <QTime>
#include <string_view>

namespace kavalo {

using namespace Qt::StringLiterals;

namespace {

// Gives a reference, so `pieces` must outlive its use. The static empty string is what lets an
// index past the end return a reference too.
const std::string& PieceOr(const std::vector<std::string>& pieces, std::size_t index)
{
    static const std::string empty;
    return index < pieces.size() ? pieces[index] : empty;
}

// A whole number of `min` to `max` ASCII digits; blanks around it are
// forgiven.
std::optional<int> Digits(const QString& box, qsizetype min, qsizetype max)
{
    const QString text = box.trimmed();
    // The length is tested before the loop: with the four digits at most that callers allow,
    // `value` cannot overflow. A blank box fails the minimum of 1; " 7 " reads as 7.
    if (text.size() < min || text.size() > max)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        // Compared with the ASCII range, as QChar::isDigit would also take the digits of other
        // scripts. A sign is refused as well.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString TwoDigits(int value) { return u"%1"_s.arg(value, 2, 10, QChar(u'0')); }

// Every box of the form, in the order they are checked, with its name as
// the user sees it and what was typed into it.
struct FormBox {
    ReminderBox box;
    std::u16string_view name;
    // A member pointer, so one constant table serves whichever form is being checked.
    QString ReminderForm::*text;
};

// The "|" scan ends at the first hit, so this order decides which box is named when several hold
// one.
constexpr FormBox FormBoxes[] = {
    {ReminderBox::Channel, u"Kanal", &ReminderForm::channel},
    {ReminderBox::Hour, u"Tund", &ReminderForm::hour},
    {ReminderBox::Minute, u"Minut", &ReminderForm::minute},
    {ReminderBox::Day, u"Päev", &ReminderForm::day},
    {ReminderBox::Month, u"Kuu", &ReminderForm::month},
    {ReminderBox::Year, u"Aasta", &ReminderForm::year},
    {ReminderBox::Title, u"Saade", &ReminderForm::title},
    {ReminderBox::Description, u"Kirjeldus", &ReminderForm::description},
};

} // namespace

std::string ReminderListLine(std::string_view entry)
{
    const std::vector<std::string> fields = SplitFields(entry, '|');
    // The entry "20:05:03:11:2024|Uudised|Tekst|ETV" is listed as "03.11 20:05 ETV - Uudised";
    // year and description are left out. front() relies on SplitFields giving at least one field.
    const std::vector<std::string> stamp = SplitFields(fields.front(), ':');
    return PieceOr(stamp, 2) + "." + PieceOr(stamp, 3) + " " + PieceOr(stamp, 0) + ":" + PieceOr(stamp, 1) + " " +
           PieceOr(fields, 3) + " - " + PieceOr(fields, 1);
}

std::variant<AcceptedReminder, RefusedReminder> CheckNewReminder(const ReminderForm& form, const QDateTime& now)
{
    for (const FormBox& formBox : FormBoxes)
        if ((form.*formBox.text).contains(u'|'))
            return RefusedReminder{formBox.box, u"Märki | ei saa kasutada (lahter „%1“)"_s.arg(formBox.name)};

    const std::optional<int> hour = Digits(form.hour, 1, 2);
    if (!hour || *hour > 23)
        return RefusedReminder{ReminderBox::Hour, u"Tund peab olema arv 0 kuni 23"_s};
    const std::optional<int> minute = Digits(form.minute, 1, 2);
    if (!minute || *minute > 59)
        return RefusedReminder{ReminderBox::Minute, u"Minut peab olema arv 0 kuni 59"_s};
    const std::optional<int> day = Digits(form.day, 1, 2);
    if (!day || *day < 1 || *day > 31)
        return RefusedReminder{ReminderBox::Day, u"Päev peab olema arv 1 kuni 31"_s};
    const std::optional<int> month = Digits(form.month, 1, 2);
    if (!month || *month < 1 || *month > 12)
        return RefusedReminder{ReminderBox::Month, u"Kuu peab olema arv 1 kuni 12"_s};
    const std::optional<int> year = Digits(form.year, 4, 4);
    if (!year)
        return RefusedReminder{ReminderBox::Year, u"Aasta peab olema neljakohaline arv"_s};

    // `stored` refers into the result, so what is written below lands in `accepted`. An hour of
    // "7" becomes "07"; the year needs no padding, as only four digits got this far.
    AcceptedReminder accepted{form, {}};
    ReminderForm& stored = accepted.stored;
    stored.hour = TwoDigits(*hour);
    stored.minute = TwoDigits(*minute);
    stored.day = TwoDigits(*day);
    stored.month = TwoDigits(*month);
    stored.year = form.year.trimmed();
    // The range tests let 31 April through, since they look at each box alone; the calendar
    // refuses it here.
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return RefusedReminder{ReminderBox::Day, u"Sellist kuupäeva ei ole: %1.%2.%3"_s.arg(stored.day, stored.month,
                                                                                             stored.year)};
    // A minute the clocks skip never comes, so its reminder would never fire.
    const QTime time(*hour, *minute);
    // For a skipped time Qt may give an invalid value or one moved past the gap, so validity alone
    // is not enough and date and time are compared too.
    const QDateTime local(date, time);
    if (!local.isValid() || local.date() != date || local.time() != time)
        return RefusedReminder{ReminderBox::Hour, u"Seda kellaaega sel päeval ei ole: kell keeratakse edasi"_s};
    // Wall-clock minutes, as the stamp names them; the current minute is
    // already under way and its check may have run.
    const QDate today = now.date();
    // Seconds are dropped: at 20:05:30 this is 1205, so 20:05 today is refused and 20:06 is
    // accepted.
    const int nowMinute = now.time().hour() * 60 + now.time().minute();
    if (date < today || (date == today && *hour * 60 + *minute <= nowMinute))
        return RefusedReminder{ReminderBox::Hour, u"See aeg on juba möödas"_s};

    QString title = form.title;
    if (title.trimmed().isEmpty() || title == ReminderTitleHint)
        title = form.programmeTitle;
    // Tested again because the programme's title may be blank as well.
    if (title.trimmed().isEmpty())
        return RefusedReminder{ReminderBox::Title, u"Kirjuta saate nimi"_s};
    stored.title = title;

    // Same order of parts as ReminderListLine picks them by index: hour 0, minute 1, day 2, month
    // 3.
    const QString stamp =
        stored.hour + u':' + stored.minute + u':' + stored.day + u':' + stored.month + u':' + stored.year;
    accepted.entry = EncodeText(stamp) + "|" + EncodeText(title) + "|" + EncodeText(form.description) + "|" +
                     EncodeText(form.channel);
    // Longer, the file would give it back cut, the channel lost.
    if (accepted.entry.size() > IniValueLimit) {
        // Names the box whose typed text takes more bytes; a tie names the description.
        const bool title = EncodeText(form.title).size() > EncodeText(form.description).size();
        return RefusedReminder{title ? ReminderBox::Title : ReminderBox::Description,
                               u"Saade ja kirjeldus on koos liiga pikad: meeldetuletus on %1 baiti, lubatud kuni %2"_s
                                   .arg(accepted.entry.size())
                                   .arg(IniValueLimit)};
    }
    return accepted;
}

// Looks only for blanks: an hour of "99" counts as filled and is left for CheckNewReminder to
// refuse.
bool ReminderFormFilled(const ReminderForm& form)
{
    return !form.hour.trimmed().isEmpty() && !form.minute.trimmed().isEmpty() && !form.channel.trimmed().isEmpty();
}

void FitDescription(ReminderForm& form)
{
    // The stamp "hh:nn:dd:mm:yyyy" and three '|'.
    constexpr qsizetype Framing = 16 + 3;
    // What title and channel leave for the description: with a limit of 100, a title of 20 bytes
    // and a channel of 5, that is 56. It goes negative when those two are too long; the
    // description is then emptied.
    const qsizetype budget = static_cast<qsizetype>(IniValueLimit) - Framing -
                             static_cast<qsizetype>(EncodeText(form.title).size() + EncodeText(form.channel).size());
    if (static_cast<qsizetype>(EncodeText(form.description).size()) <= std::max<qsizetype>(budget, 0))
        return;
    QString& text = form.description;
    qsizetype cut = text.size();
    for (;;) {
        // With three bytes or fewer there may be room for nothing but the "…", so the description
        // goes entirely.
        if (cut <= 0 || budget <= 3) {
            text.clear();
            return;
        }
        // A cut here would split a surrogate pair, so its first half goes too.
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        const QString shortened = text.left(cut) + u'…';
        // Ten bytes too many shorten the cut by (10 + 2) / 3 = 4, the fewest characters that could
        // free them. One-byte characters free less, so the result is measured again until it fits.
        const auto bytes = static_cast<qsizetype>(EncodeText(shortened).size());
        if (bytes <= budget) {
            text = shortened;
            return;
        }
        // A character takes at most three bytes: never much more is cut.
        cut -= std::max<qsizetype>(1, (bytes - budget + 2) / 3);
    }
}

std::optional<int> PositionToRemove(const std::vector<std::string>& entries, int listedPosition,
                                    std::string_view entry)
{
    if (listedPosition >= 1 && static_cast<std::size_t>(listedPosition) <= entries.size() &&
        entries[static_cast<std::size_t>(listedPosition - 1)] == entry)
        return listedPosition;
    // Reached when the list has changed since it was shown: once position 1 is removed, a line
    // listed at 3 is found at 2.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == entry)
            return static_cast<int>(i + 1);
    return std::nullopt;
}

QDate ProgrammeDate(std::string_view startTime, QDate broadcastDate)
{
    // The key counts the hours 00 to 04 as 24 to 28.
    const std::optional<int> key = ParseBroadcastTimeKey(startTime);
    // "01:30" in the broadcast day of 31 May gives 1 June.
    return key && *key >= 2400 ? broadcastDate.addDays(1) : broadcastDate;
}

} // namespace kavalo

#pragma once

// The day texts of a listing: for each broadcast day, every chosen channel
// from 05:00 to 04:59 of the next morning, laid out so that the program's
// on-air choice (the entry before the first one that starts later than now,
// in file order, hours 00 to 04 counted as 24 to 28) names the programme
// the listing has on air at every minute:
//  - at each minute the programme on air is, of those running, the one
//    that started last (a later one in the document where two start alike);
//    one without a stop runs until the next one starts, the last such to the
//    end of its broadcast day;
//  - an entry stands wherever that changes: at a programme's start, where a
//    programme that an overlapping one interrupted goes on again (its
//    description says when it began), and where nothing runs ("Saateid ei
//    ole", so the last programme is not shown past its stop);
//  - a programme still running at 05:00 opens the day at "05:00", its
//    description saying when it began; nothing at 05:00 and the day starts
//    with its first programme, shown as "----" and "Saateid ei ole" until
//    then;
//  - a channel with nothing on a day has the one entry "05:00|Saateid ei
//    ole|"; every entry of the day is kept, however many.

#include "xmltv/channelcodes.h"
#include "xmltv/listingdays.h"
#include "xmltv/textclean.h"
#include "xmltv/xmltvreader.h"

#include <QDate>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kavalo::feed {

// The title of an entry where the listing has nothing on air.
inline const QString NothingOnAirTitle = QStringLiteral("Saateid ei ole");

struct DayText {
    QDate date;
    std::string bytes;      // Windows-1257 or UTF-8, LF line ends
    ByteWidth width;        // which of the two
    std::vector<QString> notes;   // what was left out, one line each
};

class DayTexts {
public:
    // The channels in the order of the day texts' [info] list; listing
    // channels not among them are left out.
    DayTexts(const XmltvListing& listing, std::vector<ChosenChannel> channels);

    // The broadcast days the chosen channels' programmes cover (a programme
    // two days past the one it starts in at most); First() is invalid when
    // there are none. Programmes without a title and those outside the
    // listing's days (DenseListingDays) are left out and counted, those the
    // reader left outside its span among them (of every channel it read).
    QDate First() const { return first_; }
    QDate Last() const { return last_; }
    ListingDays Days() const { return days_; }
    int Untitled() const { return untitled_; }
    int FarOff() const { return farOff_; }

    // Whether a programme is on air at some minute of the broadcast day.
    bool HasProgrammes(QDate date) const;

    DayText Text(QDate date) const;

    // Text(date)'s bytes handed to `write` as they are laid out, in pieces
    // that end a line, so that no day is whole in memory: for the days that
    // Text() keeps in Windows-1257, nearly all. False when the day is not
    // one of them; what was handed on is then to be dropped, and Text()
    // makes the day. `notes` as Text() has them.
    bool WriteSingleBytes(QDate date, const std::function<void(std::string_view)>& write,
                          std::vector<QString>& notes) const;

    // The chosen channels that have no programme in the listing.
    std::vector<ChosenChannel> Silent() const;

private:
    // Where what is on air changes: from `at` on, programme `programme` of
    // the listing, or nothing (-1).
    struct Change {
        qint64 at;
        int programme;
    };
    struct Entry {
        qint64 at;
        int programme;   // -1: nothing on air
    };

    std::vector<Entry> Entries(std::size_t channel, QDate date) const;
    // The day text in one encoding; `allSingle` tells whether every text in
    // it is kept in Windows-1257.
    std::string DayBytes(QDate date, ByteWidth width, bool* allSingle, std::vector<QString>* notes) const;
    // Lays the day out into `out`, calling `done(out)` after the [info]
    // section and after each channel's (the end of a line).
    template <class Done>
    void LayOut(QDate date, ByteWidth width, bool* allSingle, std::vector<QString>* notes, std::string& out,
                Done&& done) const;

    const XmltvListing& listing_;
    std::vector<ChosenChannel> channels_;
    std::vector<std::vector<Change>> changes_;   // per chosen channel
    QDate first_;
    QDate last_;
    ListingDays days_;
    int untitled_ = 0;
    int farOff_ = 0;
};

} // namespace kavalo::feed

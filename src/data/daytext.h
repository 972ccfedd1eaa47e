#pragma once

#include <string>
#include <string_view>

namespace kavalo {

// The day file bytes for a received day text: the text's last byte is
// dropped (the final line feed of a well-formed text), every line feed
// becomes CR LF as it stands, and one CR LF ends the file. Nothing else is
// touched, so a text with LF line ends is stored with CR LF line ends and no
// empty line at the end.
std::string StoredDayText(std::string_view received);

// The same, turning the received text into the stored one where it lies:
// the bytes move back once, in one pass from the end, and the string grows
// only when its capacity holds no room for the added CRs.
void MakeStoredDayText(std::string& text);

// The same conversion for a text that arrives piece by piece, appending the
// stored bytes to `stored` as each piece comes: the last byte received is
// held back until another comes, and Finish drops it and ends the file. The
// pieces together give what StoredDayText gives their whole.
class StoredDayTextBuilder {
public:
    explicit StoredDayTextBuilder(std::string& stored) : stored_(stored) {}
    void Append(std::string_view piece);
    void Finish();

private:
    void Convert(std::string_view bytes);

    std::string& stored_;
    bool holding_ = false;
    char held_ = 0;
};

// Whether these bytes read as a day's schedule: a day file has an [info]
// section. Anything else that a network hands over with a 200 (a login
// page, a piece of a file, noise) must not replace a good day file.
bool IsDaySchedule(std::string_view dayFile);

} // namespace kavalo

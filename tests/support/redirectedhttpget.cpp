/*
 * Hands each fetch to an inner libcurl client aimed at the test's server, and passes that client's
 * answer on as its own.
 */
#include "support/redirectedhttpget.h"

#include <utility>

namespace kavalo::testing {

RedirectedHttpGet::RedirectedHttpGet(std::string serverBaseAddress)
    : serverBaseAddress_(std::move(serverBaseAddress))
{
    curl_.SetOnDoneString([this](std::string&& body) {
        // Set before delivery, so the receiver already finds this answer's validators.
        SetAnswer(curl_.AnswerValidators(), curl_.AnswerNotModified());
        DeliverDone(std::move(body));
    });
    curl_.SetOnError([this](const HttpFailure& failure) {
        SetAnswer({}, false);
        DeliverError(failure);
    });
}

void RedirectedHttpGet::GetString()
{
    if (curl_.Busy())
        return;
    addresses_.push_back(URL());
    curl_.SetRequestValidators(TakeRequestValidators());
    // An address ending in /2024-05-01.txt becomes the base plus 2024-05-01.txt, so the base must
    // end in a slash.
    curl_.SetURL(serverBaseAddress_ + URL().substr(URL().rfind('/') + 1));
    curl_.GetString();
}

} // namespace kavalo::testing

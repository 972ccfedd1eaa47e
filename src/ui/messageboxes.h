#pragma once

#include "data/messages.h"

namespace kavalo {

// Real Qt message boxes, captioned with the application's title.
class QtMessagePresenter : public MessagePresenter {
public:
    bool Present(MessageKind kind, const QString& text, const QString& details) override;
};

} // namespace kavalo

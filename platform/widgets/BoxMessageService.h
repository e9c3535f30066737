#pragma once

#include "platform/MessageService.h"

class QWidget;

namespace platform {

// Message boxes of the desktop.
class BoxMessageService : public MessageService
{
public:
    void show(const QString& text, const QString& title = {}, MsgIcon icon = MsgIcon::None) override;
    Answer ask(const QString& text, const QString& title = {}, MsgIcon icon = MsgIcon::Question,
        Buttons buttons = Buttons::YesNo, Answer defaultButton = Answer::Yes) override;
};

} // namespace platform

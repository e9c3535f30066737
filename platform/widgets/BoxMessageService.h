#pragma once

#include "platform/MessageService.h"

#include <functional>

class QWidget;

namespace platform {

// Message boxes of the desktop.
class BoxMessageService : public MessageService
{
public:
    // defaultTitle: the title of boxes shown without one (else the application's display name).
    explicit BoxMessageService(QString defaultTitle = {})
        : m_defaultTitle(std::move(defaultTitle))
    {
    }

    void show(const QString& text, const QString& title = {}, MsgIcon icon = MsgIcon::None) override;
    Answer ask(const QString& text, const QString& title = {}, MsgIcon icon = MsgIcon::Question,
        Buttons buttons = Buttons::YesNo, Answer defaultButton = Answer::Yes) override;

    // The window a box belongs over: the active one, else the visible top-level
    // window the user last saw; null when nothing is shown.
    static QWidget* ownerWindow();

    // A program's own rule for where boxes go: `owner` chooses the window a
    // box belongs over (instead of ownerWindow), `prepare` adjusts the box
    // before it shows. Unset, the defaults above serve.
    static void setStacking(std::function<QWidget*()> owner, std::function<void(QWidget&)> prepare);

private:
    QString titleOr(const QString& title) const;
    QString m_defaultTitle;
};

} // namespace platform

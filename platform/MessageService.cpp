/*
 * Turns the system's "\r" line breaks into "\n" for display, and implements the scripted service,
 * which records every box and question as shown.
 */
#include "MessageService.h"

namespace platform {

QString MessageService::toDisplay(const QString& text)
{
    QString t = text;
    // CRLF goes first, so it becomes one break and not two.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void ScriptedMessageService::show(const QString& text, const QString& title, MsgIcon icon)
{
    messages.push_back({ toDisplay(text), title, icon, false, Answer::Ok, Answer::Ok });
}

Answer ScriptedMessageService::ask(
    const QString& text, const QString& title, MsgIcon icon, Buttons, Answer defaultButton)
{
    // With no queued answer, the default button is the answer.
    Answer a = defaultButton;
    if (!m_answers.empty()) {
        a = m_answers.front();
        m_answers.pop_front();
    }
    messages.push_back({ toDisplay(text), title, icon, true, defaultButton, a });
    return a;
}

bool ScriptedMessageService::anyContains(const QString& fragment) const
{
    for (const auto& m : messages)
        if (m.text.contains(fragment))
            return true;
    return false;
}

} // namespace platform

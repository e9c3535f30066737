#pragma once

#include <QString>

#include <deque>
#include <vector>

namespace platform {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class Answer { Yes, No, Cancel, Ok };
enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };

// Message boxes and questions. In the system's texts "\r" is a line break.
class MessageService
{
public:
    virtual ~MessageService() = default;

    // A plain box with an OK button.
    virtual void show(const QString& text, const QString& title = {}, MsgIcon icon = MsgIcon::None) = 0;
    // A question; returns the button chosen.
    virtual Answer ask(const QString& text, const QString& title = {}, MsgIcon icon = MsgIcon::Question,
        Buttons buttons = Buttons::YesNo, Answer defaultButton = Answer::Yes)
        = 0;

    void notice(const QString& text, const QString& title = {}) { show(text, title, MsgIcon::Information); }
    void warning(const QString& text, const QString& title = {}) { show(text, title, MsgIcon::Warning); }
    void error(const QString& text, const QString& title = {}) { show(text, title, MsgIcon::Error); }
    bool askYesNo(const QString& text, const QString& title = {}, MsgIcon icon = MsgIcon::Question,
        Answer defaultButton = Answer::Yes)
    {
        return ask(text, title, icon, Buttons::YesNo, defaultButton) == Answer::Yes;
    }

    // "\r\n" and lone "\r" become line breaks.
    static QString toDisplay(const QString& text);
};

// Records every message; answers questions from a script (default button when the script is empty).
class ScriptedMessageService : public MessageService
{
public:
    struct Message
    {
        QString text; // as shown, "\r" already turned into line breaks
        QString title;
        MsgIcon icon;
        bool question;
        Answer defaultButton;
        Answer answer;
    };

    void show(const QString& text, const QString& title = {}, MsgIcon icon = MsgIcon::None) override;
    Answer ask(const QString& text, const QString& title = {}, MsgIcon icon = MsgIcon::Question,
        Buttons buttons = Buttons::YesNo, Answer defaultButton = Answer::Yes) override;

    void queueAnswer(Answer a) { m_answers.push_back(a); }
    void clear()
    {
        messages.clear();
        m_answers.clear();
    }
    QString lastText() const { return messages.empty() ? QString() : messages.back().text; }
    bool anyContains(const QString& fragment) const;

    std::vector<Message> messages;

private:
    std::deque<Answer> m_answers;
};

} // namespace platform

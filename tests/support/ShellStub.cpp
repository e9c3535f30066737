/*
 * Carries out the desk calls a feature makes on the test shell: opened targets are recorded and
 * handed to the scripted shell service, at most one panel is open at a time, and the icon actions,
 * menu entries, guards, hooks and timer steps that features registered run when the test asks.
 */
#include "ShellStub.h"

#include "platform/Services.h"

namespace testkit {

ShellStub::ShellStub(data::Connection& connection)
    : main(std::make_unique<QWidget>())
    , m_connection(connection)
{
    main->resize(1000, 620);
}

ShellStub::~ShellStub()
{
    // As the desk does: hidden while the stand-in is whole, for the features that watch it.
    if (main)
        main->hide();
}

void ShellStub::ExecFile(const QString& target)
{
    opened << target;
    platform::shell().open(target);
}

void ShellStub::showPanel(QWidget* panel)
{
    // The previous panel is hidden unless it is the one shown again; a null panel just hides it
    // and leaves none open.
    if (m_open && m_open != panel)
        m_open->hide();
    m_open = panel;
    if (panel)
        panel->show();
}

void ShellStub::fechar_paineis()
{
    // With no panel open, the hidden hooks are not run.
    if (!m_open)
        return;
    // m_open is cleared before the hooks run, so a hook calling openPanel() sees no panel.
    QWidget* panel = m_open;
    panel->hide();
    m_open = nullptr;
    for (const auto& hook : m_hidden)
        hook(panel);
}

void ShellStub::showDesk()
{
    ++deskShows;
    trayMode = false;
    main->show();
}

void ShellStub::runEntry(const QString& entryName)
{
    // An entry no feature registered shows the not-available notice instead.
    const auto it = m_entries.constFind(entryName);
    if (it != m_entries.constEnd())
        (*it)();
    else
        platform::messages().notice(agenda::featureNotAvailableText(), QStringLiteral("Tarvo Agenda 3.5"));
}

void ShellStub::setIconAction(const QString& iconName, std::function<void()> open)
{
    m_icons.insert(iconName, std::move(open));
}

void ShellStub::setMenuAction(const QString& entryName, std::function<void()> run)
{
    m_entries.insert(entryName, std::move(run));
}

bool ShellStub::clickIcon(const QString& iconName)
{
    const auto it = m_icons.constFind(iconName);
    if (it == m_icons.constEnd())
        return false;
    (*it)();
    return true;
}

void ShellStub::fireUser(agenda::UserEvent event)
{
    for (const auto& observer : m_userObservers)
        observer(current, event);
}

void ShellStub::fireShown(bool firstShow)
{
    for (const auto& hook : m_shown)
        hook(firstShow);
}

bool ShellStub::requestUserChange()
{
    for (const auto& allowed : m_guards)
        if (!allowed())
            return false;
    return true;
}

void ShellStub::tick()
{
    // The blink runs only when both steps are set and the announce check returns true.
    if (steps.birthdaysToAnnounce && steps.birthdaysToAnnounce() && steps.birthdayBlink)
        steps.birthdayBlink();
    // The remaining steps run in this order, each one skipped when unset.
    for (const auto* step :
        { &steps.emailNotice, &steps.persistence, &steps.alarm, &steps.billsDue, &steps.minuteCheck })
        if (*step)
            (*step)();
}

} // namespace testkit

/*
 * Shows modal Qt message boxes for MessageService. Each box gets a title (the given one, else the
 * default, else the application's display name), an owner window, and a central position when it
 * has no owner, before exec runs. Owner choice and extra preparation come from one process-wide
 * Stacking pair set by setStacking; while it is unset, ownerWindow and placeBox alone apply. ask
 * maps the Buttons set and default Answer to Qt standard buttons, relabels Yes, No and Cancel in
 * Portuguese, and maps the clicked button back.
 */
#include "BoxMessageService.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace platform {

namespace {

// MsgIcon::None, and any value outside the enum, ends as NoIcon.
QMessageBox::Icon toIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton toButton(Answer a)
{
    switch (a) {
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Ok:
        return QMessageBox::Ok;
    }
    return QMessageBox::NoButton;
}

// A box without a window to sit over is centred on the screen, never left where the system puts a new window.
void placeBox(QMessageBox& box)
{
    if (box.parentWidget())
        return;
    // adjustSize comes first so rect() holds the final size; with a 1920x1040 available area and a
    // 400x150 box, (959,519) minus (199,74) puts the top-left corner at (760,445).
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        box.move(screen->availableGeometry().center() - box.rect().center());
}

// Either function may be empty; each is checked on its own.
struct Stacking
{
    std::function<QWidget*()> owner;
    std::function<void(QWidget&)> prepare;
};

Stacking& stacking()
{
    // A function-local static, so setStacking and every box share the one instance from first use.
    static Stacking s;
    return s;
}

QWidget* boxOwner()
{
    // A set owner hook replaces ownerWindow entirely; when it returns null the box has no parent
    // and placeBox centres it.
    return stacking().owner ? stacking().owner() : BoxMessageService::ownerWindow();
}

void prepareBox(QMessageBox& box)
{
    // Placing runs before the hook, so the hook can still move the box.
    placeBox(box);
    if (stacking().prepare)
        stacking().prepare(box);
}

} // namespace

void BoxMessageService::setStacking(std::function<QWidget*()> owner, std::function<void(QWidget&)> prepare)
{
    // Passing two empty functions restores the defaults.
    stacking() = { std::move(owner), std::move(prepare) };
}

QWidget* BoxMessageService::ownerWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Hidden, minimised, popup and tooltip windows and other message boxes are skipped, so a box
    // never sits over a menu or another box; the first match in topLevelWidgets order wins.
    for (QWidget* w : windows)
        if (w->isVisible() && !w->isMinimized() && w->isWindow() && !(w->windowType() == Qt::Popup)
            && !(w->windowType() == Qt::ToolTip) && !qobject_cast<QMessageBox*>(w))
            return w;
    return nullptr;
}

QString BoxMessageService::titleOr(const QString& title) const
{
    if (!title.isEmpty())
        return title;
    return m_defaultTitle.isEmpty() ? QApplication::applicationDisplayName() : m_defaultTitle;
}

void BoxMessageService::show(const QString& text, const QString& title, MsgIcon icon)
{
    QMessageBox box(toIcon(icon), titleOr(title), toDisplay(text), QMessageBox::Ok, boxOwner());
    prepareBox(box);
    box.exec();
}

Answer BoxMessageService::ask(
    const QString& text, const QString& title, MsgIcon icon, Buttons buttons, Answer defaultButton)
{
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case Buttons::Ok:
        set = QMessageBox::Ok;
        break;
    case Buttons::YesNo:
        set = QMessageBox::Yes | QMessageBox::No;
        break;
    case Buttons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case Buttons::OkCancel:
        set = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(toIcon(icon), titleOr(title), toDisplay(text), set, boxOwner());
    prepareBox(box);
    box.setDefaultButton(toButton(defaultButton));
    // Only buttons present in the chosen set are relabelled; Ok keeps Qt's own label.
    if (auto* b = box.button(QMessageBox::Yes))
        b->setText(QStringLiteral("&Sim"));
    if (auto* b = box.button(QMessageBox::No))
        b->setText(QStringLiteral("&Não"));
    if (auto* b = box.button(QMessageBox::Cancel))
        b->setText(QStringLiteral("&Cancelar"));
    // Any result other than Yes, No or Ok maps to Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        return Answer::Cancel;
    }
}

} // namespace platform

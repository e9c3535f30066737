#include "BoxMessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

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

QString titleOr(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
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

} // namespace

void BoxMessageService::show(const QString& text, const QString& title, MsgIcon icon)
{
    QMessageBox box(toIcon(icon), titleOr(title), toDisplay(text), QMessageBox::Ok, QApplication::activeWindow());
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
    QMessageBox box(toIcon(icon), titleOr(title), toDisplay(text), set, QApplication::activeWindow());
    box.setDefaultButton(toButton(defaultButton));
    if (auto* b = box.button(QMessageBox::Yes))
        b->setText(QStringLiteral("&Sim"));
    if (auto* b = box.button(QMessageBox::No))
        b->setText(QStringLiteral("&Não"));
    if (auto* b = box.button(QMessageBox::Cancel))
        b->setText(QStringLiteral("&Cancelar"));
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

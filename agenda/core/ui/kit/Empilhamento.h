#pragma once

class QWidget;

namespace agenda {

// How the agenda's windows stack. A few stay on top of every program (the
// login window, the pinned notes, the persistence list); a modal window or a
// message box must never come up under one of them, and a window left beside
// a modal one must still close. One rule, used by runModal and by every
// message box:
// - a modal window or box belongs over the window in use: the modal window
//   open, else the agenda's active window, else the agenda window on the
//   screen that the user last dealt with (janelaDona);
// - while a stay-on-top window of the agenda is on the screen, the modal
//   window or box stays on top as well and comes to the front once shown
//   (prepararSobreposicao), so it is above every agenda window;
// - runModal blocks only the window it belongs to and those under it: a
//   stay-on-top window that is nobody's child keeps its own buttons.
QWidget* janelaDona();
// Call before the window shows.
void prepararSobreposicao(QWidget& janela);
// Whether a window of the agenda that stays on top is on the screen (besides `exceto`).
bool haJanelaNoTopo(const QWidget* exceto = nullptr);
// Puts the rule into the message boxes of the platform (once, at start).
void instalarEmpilhamento();

} // namespace agenda

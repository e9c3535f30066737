#pragma once

class QApplication;

namespace platform {

// Brazilian Portuguese as the application's default locale: calendar
// pop-ups, date and spin boxes and number parsing of widgets made from then on
// speak it. The agenda calls it at start; the viewer, which speaks English,
// does not.
void useBrazilianLocale();

// Makes every date and time box of the application typable after a click: the
// part under the mouse (day, month, year, hour...) is selected, so the digits
// typed replace it. Without this a click only places the caret, and Qt refuses
// digits inserted into a full part, so typing did nothing until Tab. Installed
// once on the application; boxes made before or after are all covered.
void installDateBoxTyping(QApplication& app);

} // namespace platform

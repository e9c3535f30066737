/*
 * Sets the default locale, and installs one application-wide event filter that, after a
 * left-button release inside a date or time box's line edit, selects the section holding the caret
 * so that typed digits replace it. The selection is deferred to the next turn of the event loop
 * and guarded by QPointers, since the box or its line edit may be destroyed before then.
 */
#include "DateBoxes.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace platform {

namespace {

class DateBoxTyping : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every path returns false, so the box still receives and handles the release itself.
        if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        auto* line = qobject_cast<QLineEdit*>(watched);
        auto* box = line ? qobject_cast<QDateTimeEdit*>(line->parentWidget()) : nullptr;
        if (!box)
            return false;
        // After the release has placed the caret; a drag's own selection is left alone.
        QPointer<QDateTimeEdit> kept(box);
        QPointer<QLineEdit> keptLine(line);
        // A zero-delay timer runs after the line edit has placed the caret; with box as the
        // context, the call is dropped if the box is deleted first.
        QTimer::singleShot(0, box, [kept, keptLine] {
            // Text already selected by a drag is left as it is.
            if (kept && keptLine && !keptLine->hasSelectedText() && kept->currentSection() != QDateTimeEdit::NoSection)
                kept->setSelectedSection(kept->currentSection());
        });
        return false;
    }
};

} // namespace

void useBrazilianLocale()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void installDateBoxTyping(QApplication& app)
{
    static QPointer<DateBoxTyping> installed;
    // A second call for the same application does nothing; the QPointer turns null if the filter
    // was destroyed with an earlier application, which allows installing again.
    if (installed && installed->parent() == &app)
        return;
    installed = new DateBoxTyping(&app);
    app.installEventFilter(installed);
}

} // namespace platform

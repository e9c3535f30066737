#pragma once

#include <QLineEdit>
#include <QObject>
#include <QTest>

namespace testkit {

// A control by the name the window gave it; the test stops with the name
// when it is missing, so a renamed control is found at once.
template <class T> T* control(const QObject* root, const char* name)
{
    T* found = root->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("control %s not found", name);
    return found;
}

// Replaces the box's text as a user would: focus, select all, type.
inline void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

} // namespace testkit

/*
 * Sends keyboard input to widgets: type_text sends a press and a release for each character, each
 * carrying that character as text, and press_enter clicks Return through Qt Test.
 */
#include "typing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace fenvara::testing {

void type_text(QWidget* widget, const QString& text) {
    for (const QChar character : text) {
        // ASCII letters and digits get their upper-case code as the key, and every other
        // character, Chinese included, goes as Key_unknown with only its text.
        const int key = character.isLetterOrNumber() && character.unicode() < 128
                            ? character.toUpper().unicode()
                            : static_cast<int>(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &release);
    }
}

void press_enter(QWidget* widget) {
    QTest::keyClick(widget, Qt::Key_Return);
}

} // namespace fenvara::testing

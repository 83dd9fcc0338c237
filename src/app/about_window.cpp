#include "about_window.h"

#include "app/pictures.h"
#include "core/form_controls.h"
#include "core/pressable_label.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

namespace fenvara {

namespace {

const QString contact_address = QStringLiteral("fv@example.com");

} // namespace

about_window::about_window(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("about_window"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(330, 193);

    图片框1 = add_control<QLabel>(this, QStringLiteral("图片框1"), QRect(-5, -1, 360, 88));
    图片框1->setPixmap(about_banner(QSize(360, 88)));
    标签1 = add_control<QLabel>(this, QStringLiteral("标签1"), QRect(-2, 88, 343, 72));
    标签1->setAutoFillBackground(true);
    标签1->setStyleSheet(QStringLiteral("background: #eef3f8;"));
    透明标签1 = add_control<QLabel>(this, QStringLiteral("透明标签1"), QRect(17, 96, 292, 24));
    透明标签1->setText(QStringLiteral("本软件在开发以来还存在着许多不足之处，请多见谅！"));
    透明标签1->setAttribute(Qt::WA_TranslucentBackground);
    透明标签2 = add_control<QLabel>(this, QStringLiteral("透明标签2"), QRect(17, 125, 292, 24));
    透明标签2->setText(QStringLiteral("如果有意见或建议，请联系我：") + contact_address);
    透明标签2->setAttribute(Qt::WA_TranslucentBackground);

    for (QLabel* part : {图片框1, 标签1, 透明标签1, 透明标签2}) {
        part->installEventFilter(this);
    }
    // The window has no caption and closes on a click on any of its parts, which therefore show
    // the hand and carry names: the banner by its words, the blank background by what it does.
    setAccessibleName(QStringLiteral("关于"));
    setAccessibleDescription(QStringLiteral("单击任意处关闭"));
    图片框1->setAccessibleName(QStringLiteral("Fenvara 家庭理财"));
    标签1->setAccessibleName(QStringLiteral("关闭"));
    for (QLabel* part : {图片框1, 标签1, 透明标签1, 透明标签2}) {
        part->setCursor(Qt::PointingHandCursor);
    }
    // Esc does not close the window; without a mouse, the background is pressed instead, by a
    // screen reader or with Space or Enter (it is the window's one stop of Tab).
    make_pressable_for_readers(*标签1);
    make_pressable_by_keyboard(*标签1);
    init_about_window();
}

void about_window::init_about_window() {
}

void about_window::close_about_window_via_picture() {
    close();
}

void about_window::close_about_window_via_first_line() {
    close();
}

void about_window::close_about_window_via_second_line() {
    close();
}

void about_window::close_about_window_via_background() {
    close();
}

void about_window::keyPressEvent(QKeyEvent* event) {
    // Only a click on one of its parts ends the window, not the dialog's Esc.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool about_window::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == 图片框1) {
            close_about_window_via_picture();
        } else if (watched == 透明标签1) {
            close_about_window_via_first_line();
        } else if (watched == 透明标签2) {
            close_about_window_via_second_line();
        } else if (watched == 标签1) {
            close_about_window_via_background();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void open_about_window(QWidget* owner) {
    auto* window = new about_window(owner);
    window->show();
}

} // namespace fenvara

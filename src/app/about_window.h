#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;

namespace fenvara {

// A small window without caption; a click on any of its parts closes it.
class about_window final : public QDialog {
    Q_OBJECT

public:
    explicit about_window(QWidget* owner);

    void init_about_window();
    void close_about_window_via_picture();
    void close_about_window_via_first_line();
    void close_about_window_via_second_line();
    void close_about_window_via_background();

    QLabel* 图片框1;
    QLabel* 标签1;
    QLabel* 透明标签1;
    QLabel* 透明标签2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Loads the about window modeless, owned by the main window.
void open_about_window(QWidget* owner);

} // namespace fenvara

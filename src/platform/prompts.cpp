#include "prompts.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QScopeGuard>

namespace fenvara {

namespace {

// What a box answers when it is closed without a choice.
box_answer cancel_answer_of(box_style style) {
    switch (style) {
    case box_style::ok_cancel_question:
        return box_answer::cancel;
    case box_style::yes_no_question:
        return box_answer::no;
    case box_style::ok:
    case box_style::ok_question:
        break;
    }
    return box_answer::ok;
}

} // namespace

box_answer prompts::message_box(const QString& text, box_style style,
                                const std::optional<QString>& title, box_default default_button) {
    const int ended_before = m_questions_ended;
    const box_answer answer = show_message_box(text, style, title, default_button);
    // Whatever the box was answered with by then, the window that asked belongs to a login that
    // has ended.
    return m_questions_ended == ended_before ? answer : cancel_answer_of(style);
}

void prompts::end_open_questions() {
    ++m_questions_ended;
    close_open_boxes();
}

void prompts::end_program(int code) {
    if (m_ended) {
        return;
    }
    m_ended = true;
    m_exit_code = code;
    stop_event_loops(code);
}

box_answer qt_prompts::show_message_box(const QString& text, box_style style,
                                        const std::optional<QString>& title,
                                        box_default default_button) {
    QMessageBox box;
    m_open_boxes.push_back(&box);
    const auto shown = qScopeGuard([this] { m_open_boxes.pop_back(); });
    // Messages carry typed data (categories, banks, card numbers): shown as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowTitle(title.value_or(QApplication::applicationDisplayName()));
    switch (style) {
    case box_style::ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case box_style::ok_question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case box_style::ok_cancel_question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case box_style::yes_no_question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    if (default_button == box_default::second && box.buttons().size() == 2) {
        // The standard buttons in the order they were named: OK/Cancel, Yes/No.
        box.setDefaultButton(style == box_style::yes_no_question ? QMessageBox::No
                                                                 : QMessageBox::Cancel);
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return box_answer::ok;
    case QMessageBox::Yes:
        return box_answer::yes;
    case QMessageBox::No:
        return box_answer::no;
    case QMessageBox::Cancel:
        return box_answer::cancel;
    default:
        // Esc on a Yes/No box means No; on the others it closes like Cancel or OK.
        if (style == box_style::yes_no_question) {
            return box_answer::no;
        }
        return style == box_style::ok_cancel_question ? box_answer::cancel : box_answer::ok;
    }
}

QString qt_prompts::open_file(QWidget* owner, const QString& title, const QString& folder,
                              const QString& filter) {
    return QFileDialog::getOpenFileName(owner, title, folder, filter);
}

void qt_prompts::run_modal(QDialog& window) {
    window.exec();
}

void qt_prompts::close_open_boxes() {
    // Innermost first, so that each event loop returns into the one of the box below it.
    for (auto box = m_open_boxes.rbegin(); box != m_open_boxes.rend(); ++box) {
        (*box)->done(QMessageBox::Cancel);
    }
}

void qt_prompts::stop_event_loops(int code) {
    QCoreApplication::exit(code);
}

} // namespace fenvara

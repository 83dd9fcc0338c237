/*
 * Matches message boxes against a queue of expected texts, front first, and modal windows against
 * queues of handlers keyed by the window's objectName; each use pops one entry. Every box shown is
 * recorded whatever its outcome. The destructor fails the test for any expectation or handler left
 * unused.
 */
#include "scripted_prompts.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace fenvara::testing {

scripted_prompts::~scripted_prompts() {
    for (const expected_message& left : m_expected) {
        ADD_FAILURE() << "message never shown: " << left.text.toStdString();
    }
    for (const auto& [name, handlers] : m_modal_handlers) {
        if (!handlers.empty()) {
            ADD_FAILURE() << "window never opened modally: " << name.toStdString();
        }
    }
}

void scripted_prompts::expect_message(const QString& text, box_answer answer) {
    m_expected.push_back({text, answer, {}});
}

void scripted_prompts::expect_message(const QString& text, box_answer answer,
                                      std::function<void()> meanwhile) {
    m_expected.push_back({text, answer, std::move(meanwhile)});
}

void scripted_prompts::on_modal(const QString& window_name, std::function<void(QDialog&)> handler) {
    m_modal_handlers[window_name].push_back(std::move(handler));
}

std::vector<QString> scripted_prompts::shown_texts() const {
    std::vector<QString> texts;
    for (const shown_message& message : m_shown) {
        texts.push_back(message.text);
    }
    return texts;
}

bool scripted_prompts::all_used() const {
    if (!m_expected.empty()) {
        return false;
    }
    for (const auto& [name, handlers] : m_modal_handlers) {
        if (!handlers.empty()) {
            return false;
        }
    }
    return true;
}

box_answer scripted_prompts::show_message_box(const QString& text, box_style style,
                                              const std::optional<QString>& title,
                                              box_default default_button) {
    m_shown.push_back({text, style, title, default_button});
    // A mismatch leaves the expected entry in place and answers no to a yes-or-no question and ok
    // to anything else.
    if (m_expected.empty() || m_expected.front().text != text) {
        ADD_FAILURE() << "unexpected message: " << text.toStdString()
                      << (m_expected.empty()
                              ? std::string()
                              : ", expected: " + m_expected.front().text.toStdString());
        return style == box_style::yes_no_question ? box_answer::no : box_answer::ok;
    }
    // The entry is popped before meanwhile runs, so a box that meanwhile brings up is matched
    // against the next expectation.
    const expected_message expected = std::move(m_expected.front());
    m_expected.pop_front();
    if (expected.meanwhile) {
        expected.meanwhile();
    }
    return expected.answer;
}

QString scripted_prompts::open_file(QWidget*, const QString&, const QString&, const QString&) {
    // The path set last is given only once: a second open_file without a new set_next_file returns
    // an empty string.
    return std::exchange(m_next_file, QString());
}

void scripted_prompts::run_modal(QDialog& window) {
    auto handlers = m_modal_handlers.find(window.objectName());
    if (handlers == m_modal_handlers.end() || handlers->second.empty()) {
        ADD_FAILURE() << "unexpected modal window: " << window.objectName().toStdString();
        return;
    }
    // The handler is taken off its queue before it runs, so a handler that opens the same window
    // again gets the next handler.
    auto handler = std::move(handlers->second.front());
    handlers->second.pop_front();
    // The window is shown first, so that the handler's clicks and keys reach a visible window.
    window.show();
    handler(window);
    if (window.isVisible()) {
        ADD_FAILURE() << "modal window left open: " << window.objectName().toStdString();
        window.hide();
    }
}

} // namespace fenvara::testing

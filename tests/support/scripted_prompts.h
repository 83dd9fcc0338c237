#pragma once

#include "platform/prompts.h"

#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace fenvara::testing {

// Prompts that a test scripts: every message box must be expected, in order, with the answer to
// give; every modal window must have a handler that works it as a person would. Anything else
// fails the test.
class scripted_prompts final : public prompts {
public:
    struct shown_message {
        QString text;
        box_style style;
        std::optional<QString> title;
        box_default default_button = box_default::first;
    };

    ~scripted_prompts() override;

    void expect_message(const QString& text, box_answer answer = box_answer::ok);
    // While the box is open, before it is answered, what a person or a screen reader does
    // meanwhile runs: a menu item, another window's control.
    void expect_message(const QString& text, box_answer answer, std::function<void()> meanwhile);
    void on_modal(const QString& window_name, std::function<void(QDialog&)> handler);
    void set_next_file(const QString& path) { m_next_file = path; }

    const std::vector<shown_message>& shown() const { return m_shown; }
    std::vector<QString> shown_texts() const;
    void forget_shown() { m_shown.clear(); }
    bool all_used() const;
    // Forgets that the program ended, for a test that starts it again.
    void start_over() { clear_program_end(); }

    QString open_file(QWidget* owner, const QString& title, const QString& folder,
                      const QString& filter) override;
    void run_modal(QDialog& window) override;

protected:
    box_answer show_message_box(const QString& text, box_style style,
                                const std::optional<QString>& title,
                                box_default default_button) override;
    // A scripted box is answered as soon as its meanwhile work is done.
    void close_open_boxes() override {}
    void stop_event_loops(int) override {}

private:
    struct expected_message {
        QString text;
        box_answer answer;
        std::function<void()> meanwhile;
    };
    std::deque<expected_message> m_expected;
    std::map<QString, std::deque<std::function<void(QDialog&)>>> m_modal_handlers;
    std::vector<shown_message> m_shown;
    QString m_next_file;
};

} // namespace fenvara::testing

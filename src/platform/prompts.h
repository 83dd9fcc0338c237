#pragma once

#include <QString>
#include <optional>

class QDialog;
class QWidget;

namespace fenvara {

// Message box styles by their numbers: buttons plus icon.
enum class box_style {
    ok = 0,                  // OK only, no icon
    ok_question = 32,        // OK with the question icon
    ok_cancel_question = 33, // OK and Cancel with the question icon
    yes_no_question = 36,    // Yes and No with the question icon
};

enum class box_answer { ok = 1, cancel = 2, yes = 6, no = 7 };

// Which button Enter presses: the first (OK, Yes) unless a question asks for the second.
enum class box_default { first, second };

// Every message box, file dialog, modal run and the end of the program go through here, so that
// a test can script the answers and see every text shown.
class prompts {
public:
    virtual ~prompts() = default;

    // Without a title the box shows the platform's default title.
    virtual box_answer message_box(const QString& text, box_style style = box_style::ok,
                                   const std::optional<QString>& title = std::nullopt,
                                   box_default default_button = box_default::first) = 0;
    // The chosen file, or "" when the dialog was cancelled.
    virtual QString open_file(QWidget* owner, const QString& title, const QString& folder,
                              const QString& filter) = 0;
    // Shows the window modally; returns once it has closed.
    virtual void run_modal(QDialog& window) = 0;

    // Ends the program with the code: the running event loops stop, and whoever is inside a
    // step asks program_ended() before going on.
    void end_program(int code);
    bool program_ended() const { return m_ended; }
    int exit_code() const { return m_exit_code; }

protected:
    virtual void stop_event_loops(int code) = 0;
    // For a scripted program that is started again in the same test.
    void clear_program_end() {
        m_ended = false;
        m_exit_code = 0;
    }

private:
    bool m_ended = false;
    int m_exit_code = 0;
};

// The real boxes, dialogs and event loops.
class qt_prompts final : public prompts {
public:
    box_answer message_box(const QString& text, box_style style,
                           const std::optional<QString>& title,
                           box_default default_button) override;
    QString open_file(QWidget* owner, const QString& title, const QString& folder,
                      const QString& filter) override;
    void run_modal(QDialog& window) override;

protected:
    void stop_event_loops(int code) override;
};

} // namespace fenvara

#pragma once

#include <QString>
#include <optional>
#include <vector>

class QDialog;
class QMessageBox;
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

    // Without a title the box shows the platform's default title. A box that
    // end_open_questions() ends answers as its Cancel: Cancel, No on a Yes/No box, OK on a box
    // that has only OK.
    box_answer message_box(const QString& text, box_style style = box_style::ok,
                           const std::optional<QString>& title = std::nullopt,
                           box_default default_button = box_default::first);
    // The chosen file, or "" when the dialog was cancelled.
    virtual QString open_file(QWidget* owner, const QString& title, const QString& folder,
                              const QString& filter) = 0;
    // Shows the window modally; returns once it has closed.
    virtual void run_modal(QDialog& window) = 0;

    // A new login begins: every box still open belongs to a window of the login that ends, and
    // none of them may be answered for the new operator. Each one closes and answers as its
    // Cancel; boxes shown afterwards are answered as usual.
    void end_open_questions();

    // Ends the program with the code: the running event loops stop, and whoever is inside a
    // step asks program_ended() before going on.
    void end_program(int code);
    bool program_ended() const { return m_ended; }
    int exit_code() const { return m_exit_code; }

protected:
    virtual box_answer show_message_box(const QString& text, box_style style,
                                        const std::optional<QString>& title,
                                        box_default default_button) = 0;
    // Closes the boxes that are open now, so that their event loops return.
    virtual void close_open_boxes() = 0;
    virtual void stop_event_loops(int code) = 0;
    // For a scripted program that is started again in the same test.
    void clear_program_end() {
        m_ended = false;
        m_exit_code = 0;
    }

private:
    bool m_ended = false;
    int m_exit_code = 0;
    // How many times open questions were ended: a box that sees it change while it is open was
    // ended.
    int m_questions_ended = 0;
};

// The real boxes, dialogs and event loops.
class qt_prompts final : public prompts {
public:
    QString open_file(QWidget* owner, const QString& title, const QString& folder,
                      const QString& filter) override;
    void run_modal(QDialog& window) override;

protected:
    box_answer show_message_box(const QString& text, box_style style,
                                const std::optional<QString>& title,
                                box_default default_button) override;
    void close_open_boxes() override;
    void stop_event_loops(int code) override;

private:
    // The boxes being shown, innermost last: a box asked while another is open runs inside it.
    std::vector<QMessageBox*> m_open_boxes;
};

} // namespace fenvara

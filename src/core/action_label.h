#pragma once

#include <QLabel>
#include <functional>
#include <optional>

namespace fenvara {

// A transparent label that acts as a button on a click: it shows the pointing hand and carries
// an accessible name, so a screen reader announces it as what it does; it is in the Tab order,
// and Space or Enter press it. The name is the caption unless the caption holds more than the
// action (arrows pointing at a field).
class action_label final : public QLabel {
public:
    action_label(QWidget* parent, const QString& name, const QString& caption, const QRect& place,
                 const QString& reader_name = QString());

    void on_click(std::function<void()> handler) { m_handler = std::move(handler); }
    // The caption, and the accessible name with it.
    void set_caption(const QString& caption);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_handler;
};

// The caption of a label that ticks everything and then clears everything, in turns: flips the
// caption and returns the tick that the click asks for (nullopt when the caption is neither).
std::optional<bool> flip_select_all(action_label& label);

} // namespace fenvara

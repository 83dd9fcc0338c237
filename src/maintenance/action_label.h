#pragma once

#include <QLabel>
#include <functional>

namespace fenvara {

// A transparent label that acts as a button on a click: it shows the pointing hand and carries
// its caption as accessible name, so a screen reader announces it as what it does.
class action_label final : public QLabel {
public:
    action_label(QWidget* parent, const QString& name, const QString& caption, const QRect& place);

    void on_click(std::function<void()> handler) { m_handler = std::move(handler); }
    // The caption, and the accessible name with it.
    void set_caption(const QString& caption);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_handler;
};

} // namespace fenvara

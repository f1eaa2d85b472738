// The native show window: a Qt window that shows the frames presented to it.
#pragma once

#include <QImage>
#include <QRasterWindow>

namespace platform {
struct Window;
}
class QEvent;

namespace platform::window {

class ShowWindow : public QRasterWindow {
public:
    explicit ShowWindow(platform::Window* record, QWindow* parent = nullptr);
    ~ShowWindow() override;
    // Keeps the frame and repaints the window with it.
    void Present(const QImage& frame);
    const QImage& Frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    platform::Window* record_;
    QImage frame_;
};

// Turns an input, activation or close event of the window into a posted message for its
// procedure (platform::messages::Post). True when the event was taken.
bool TranslateInput(Window* record, QEvent* event);

}  // namespace platform::window

// Drives modal dialogs in tests: a script of steps, each run when the dialog it names is the
// active modal window, played while the code under test sits in its modal loop.
#pragma once

#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vxtest {

class ModalScript {
public:
    // Adds a step: once the active modal window has this object name, `action` runs with it.
    // An action may open another modal window (the script goes on inside that loop).
    ModalScript& Then(const std::string& objectName, std::function<void(QWidget*)> action);

    // Runs `open`, which blocks in a modal loop, while the steps play. A step whose window
    // does not come within the deadline, or a window still open after the last step, fails
    // the test and is closed, so a broken dialog never hangs the run.
    void Run(const std::function<void()>& open,
             std::chrono::milliseconds deadline = std::chrono::seconds(20));

    // True when every step ran.
    bool Finished() const { return next_ == steps_.size(); }

private:
    struct Step {
        std::string objectName;
        std::function<void(QWidget*)> action;
    };
    void Poll();
    std::vector<Step> steps_;
    size_t next_ = 0;
    std::chrono::steady_clock::time_point end_;
    bool running_ = false;
    // Owns the pending polls: they go with the script.
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
};

// A named child of a dialog; fails the test when missing.
template <typename T>
T* Named(QWidget* parent, const std::string& name) {
    T* child = parent->findChild<T*>(QString::fromStdString(name));
    if (child == nullptr) throw std::runtime_error("no child " + name);
    return child;
}

// The object name of the control with this id in the dialog layouts (kept for the run, so
// tables of cases can hold it).
const char* Ctl(int id);

// Clicks a widget with the left button at its centre, as the window system would.
void Click(QWidget* widget);

// Makes sure the Qt application exists (offscreen in tests).
void EnsureQt();

}  // namespace vxtest

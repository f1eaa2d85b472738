/*
 * Plays a script of steps against Qt modal windows while the code under test blocks in its own
 * modal loop. Run arms a 5 ms timer and then calls the opener. Each Poll fires inside that loop,
 * re-arms itself, and runs the next step once the active modal window carries that step's object
 * name. Steps advance strictly in order, and one deadline covers them all.
 */
#include "dialog_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <map>
#include <stdexcept>

#include "platform/qt/qt_app.h"

namespace vxtest {

ModalScript& ModalScript::Then(const std::string& objectName,
                               std::function<void(QWidget*)> action) {
    steps_.push_back(Step{objectName, std::move(action)});
    return *this;
}

void ModalScript::Run(const std::function<void()>& open, std::chrono::milliseconds deadline) {
    EnsureQt();
    end_ = std::chrono::steady_clock::now() + deadline;
    running_ = true;
    // The timer's context is context_, so polls still pending when the script is destroyed never
    // fire.
    QTimer::singleShot(5, context_.get(), [this] { Poll(); });
    open();
    // A poll that fires after this sees running_ false and returns without re-arming, which ends
    // the chain.
    running_ = false;
    EXPECT_TRUE(Finished()) << "the script stopped before step " << next_ + 1 << " of "
                            << steps_.size();
}

// Each poll schedules the next one before acting, so an action that opens a nested modal
// loop does not stop the script.
void ModalScript::Poll() {
    if (!running_) return;
    QTimer::singleShot(5, context_.get(), [this] { Poll(); });
    QWidget* modal = QApplication::activeModalWidget();
    if (std::chrono::steady_clock::now() > end_) {
        if (modal == nullptr) return;
        ADD_FAILURE() << "modal window " << modal->objectName().toStdString()
                      << " still open at step " << next_ + 1;
        // Rejecting first ends a QDialog's exec loop, so the blocked open() returns; plain widgets
        // are only closed.
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        modal->close();
        return;
    }
    if (modal == nullptr || next_ >= steps_.size()) return;
    if (modal->objectName().toStdString() != steps_[next_].objectName) return;
    // next_ advances before the action runs, so polls from a nested modal loop the action opens
    // look for the following step.
    Step& step = steps_[next_++];
    try {
        step.action(modal);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "step " << next_ << ": " << error.what();
    }
}

void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void EnsureQt() {
    if (!platform::qt::EnsureApplication()) throw std::runtime_error("no Qt application");
}

const char* Ctl(int id) {
    static std::map<int, std::string> names;
    // The static map keeps each string alive for the run, so the returned pointer stays valid; a
    // repeated id returns the same string, e.g. 1003 gives ctl1003.
    return names.try_emplace(id, "ctl" + std::to_string(id)).first->second.c_str();
}

}  // namespace vxtest

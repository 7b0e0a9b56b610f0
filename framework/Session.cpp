#include "framework/Session.h"

#include <algorithm>

#include "framework/Diagnostics.h"

namespace fsx::framework {

Session* Session::current_ = nullptr;

Session::Session() : Session(std::make_unique<AbsentPerson>()) {}

Session::Session(std::unique_ptr<FrontEnd> frontEnd)
    : frontEnd_(frontEnd ? std::move(frontEnd) : std::make_unique<AbsentPerson>()),
      windows_(std::make_unique<WindowSystem>(*this)),
      previous_(current_) {
    current_ = this;
}

Session::~Session() {
    // The windows go first: they may still tell observers nothing, but must not outlive us.
    // Then the front end, while the observers it may have registered are still known.
    windows_.reset();
    frontEnd_.reset();
    if (current_ == this) current_ = previous_;
}

Session& Session::Headless() {
    // Code that runs without a session (a unit test of a dialog, say) runs headless.
    static Session* headless = new Session();
    (void)headless;
    return *current_;
}

void Session::SetFrontEnd(std::unique_ptr<FrontEnd> frontEnd) {
    frontEnd_ = frontEnd ? std::move(frontEnd) : std::make_unique<AbsentPerson>();
}

void Session::AddObserver(EventObserver* observer) { observers_.push_back(observer); }

void Session::RemoveObserver(EventObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void Session::ReportError(const std::string& text) {
    Notify([&](EventObserver& o) { o.Error(text); });
    Diagnose(text);
    RaiseExitStatus(2);
}

void Session::Interrupt(const std::string& why) {
    if (interruption_.empty()) interruption_ = why.empty() ? "an interruption" : why;
}

}  // namespace fsx::framework

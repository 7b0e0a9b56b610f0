// The session: the one person (front end), the observers and the windows of a run.
//
// A run has one session. RunApplication makes it from the program options; a test makes its
// own (see script/ScriptSession.h), which is current until it is destroyed. Without one, a
// default session with nobody at the keyboard (AbsentPerson) and no observers is current, so
// that code that shows a box or a dialog still runs headless.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/Events.h"
#include "framework/FrontEnd.h"
#include "framework/WindowModel.h"

namespace fsx::framework {

class Session {
  public:
    // Becomes the current session until destroyed (sessions nest).
    Session();
    explicit Session(std::unique_ptr<FrontEnd> frontEnd);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Asked on every call into the windows: the common case is inline.
    static Session& Current() { return current_ != nullptr ? *current_ : Headless(); }

    FrontEnd& Person() { return *frontEnd_; }
    void SetFrontEnd(std::unique_ptr<FrontEnd> frontEnd);

    // Observers are not owned; each is told every event from its registration on.
    void AddObserver(EventObserver* observer);
    void RemoveObserver(EventObserver* observer);
    // Calls f on every observer, in registration order.
    template <class F>
    void Notify(F&& f) {
        // By index: an observer may be removed while it is told.
        for (std::size_t i = 0; i < observers_.size(); ++i) f(*observers_[i]);
    }

    WindowSystem& Windows() { return *windows_; }

    // A front end's error that the run survives (a script error): an error event, one line on
    // standard error, and exit status 2 at the end. text is UTF-8.
    void ReportError(const std::string& text);
    int ExitStatus() const { return exitStatus_; }

    // The run is being ended from outside (a signal that ends the program): from now on the
    // front end answers every wait as nobody at the keyboard would, and RunApplication lets the
    // program record the failure before its shutdown (SetRunFailureHandler). why is UTF-8
    // ("SIGTERM"); the first reason stays.
    void Interrupt(const std::string& why);
    bool Interrupted() const { return !interruption_.empty(); }
    // Interrupted, after the front end has had its look (FrontEnd::LookForInterruption): what
    // the program's work asks between its steps (fsx::framework::StopRequested, WinApp.h).
    bool StopRequested() {
        if (!Interrupted()) frontEnd_->LookForInterruption();
        return Interrupted();
    }
    const std::string& Interruption() const { return interruption_; }
    void RaiseExitStatus(int status) {
        if (status > exitStatus_) exitStatus_ = status;
    }

  private:
    // The session that runs headless when no other is current; made on first use.
    static Session& Headless();
    static Session* current_;

    std::unique_ptr<FrontEnd> frontEnd_;
    std::vector<EventObserver*> observers_;
    std::unique_ptr<WindowSystem> windows_;
    Session* previous_ = nullptr;
    int exitStatus_ = 0;
    std::string interruption_;
};

}  // namespace fsx::framework

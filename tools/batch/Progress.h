// The batch's progress on standard error: on a terminal one line, redrawn in place (done/total,
// failures so far, elapsed, an estimate of what is left), with a line above it for each data
// set that was not written and checked; elsewhere one plain line per finished data set.
// Safe to call from every worker.
#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

namespace fsx::batch {

class Progress {
  public:
    Progress(std::size_t total, bool terminal, std::FILE* out);
    // One data set ended; good: written and checked.
    void Finished(const std::string& dataId, const std::string& outcome, const std::string& detail,
                  bool good);
    // A line of its own (e.g. "stopping: ..."), above the progress line on a terminal.
    void Note(const std::string& text);
    // Redraws the terminal's line (elapsed time moves on); nothing elsewhere.
    void Tick();
    // Ends the terminal's line.
    void Close();

    std::size_t Done() const;
    std::size_t Failures() const;

    // "1:05", "1:02:03"
    static std::string Clock(double seconds);
    // "12/200 done, 1 not ok, 0:31 elapsed, about 7:40 left" (not ok: not written and checked)
    static std::string Line(std::size_t done, std::size_t total, std::size_t failures,
                            double elapsed);

  private:
    void DrawLocked();

    mutable std::mutex mutex_;
    const std::size_t total_;
    const bool terminal_;
    std::FILE* const out_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::size_t done_ = 0;
    std::size_t failures_ = 0;
    bool drawn_ = false;
};

}  // namespace fsx::batch

/*
 * Counts finished data sets and prints the state of the batch. The public calls that touch the
 * counters or the output take the same mutex, so lines from several workers do not mix, and the
 * printing ones flush before they let go. On a terminal the progress line is left without a
 * newline, so that the next call can erase it, print above it and draw it again.
 */
#include "tools/batch/Progress.h"

namespace fsx::batch {

Progress::Progress(std::size_t total, bool terminal, std::FILE* out)
    : total_(total), terminal_(terminal), out_(out) {}

// Rounds to whole seconds before splitting, so 3599.6 becomes 1:00:00 and not 0:60 or 59:60.
// Negative times count as 0.
std::string Progress::Clock(double seconds) {
    const long s = seconds < 0 ? 0 : static_cast<long>(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

std::string Progress::Line(std::size_t done, std::size_t total, std::size_t failures,
                           double elapsed) {
    std::string line = std::to_string(done) + "/" + std::to_string(total) + " done, " +
                       std::to_string(failures) + " not ok, " + Clock(elapsed) + " elapsed";
    // The estimate is the mean time per finished data set times those left: 10 of 40 after 60 s
    // gives 60 / 10 * 30 = 180 s, "3:00". With none done there is no mean to divide by, and with
    // all done nothing is left.
    if (done > 0 && done < total)
        line += ", about " +
                Clock(elapsed / static_cast<double>(done) * static_cast<double>(total - done)) +
                " left";
    return line;
}

void Progress::Finished(const std::string& dataId, const std::string& outcome,
                        const std::string& detail, bool good) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
    failures_ += good ? 0 : 1;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // On a terminal a good data set only moves the counts; a line of its own is kept for the
    // others.
    if (terminal_) {
        if (!good)
            std::fprintf(out_, "\r\033[K%s %s: %s\n", dataId.c_str(), outcome.c_str(),
                         detail.c_str());
        DrawLocked();
    } else {
        std::fprintf(out_, "%s %s%s%s (%s)\n", dataId.c_str(), outcome.c_str(),
                     detail.empty() ? "" : ": ", detail.c_str(),
                     Line(done_, total_, failures_, elapsed).c_str());
    }
    std::fflush(out_);
}

void Progress::Note(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (terminal_) {
        std::fprintf(out_, "\r\033[K%s\n", text.c_str());
        DrawLocked();
    } else {
        std::fprintf(out_, "%s\n", text.c_str());
    }
    std::fflush(out_);
}

void Progress::Tick() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!terminal_) return;
    DrawLocked();
    std::fflush(out_);
}

void Progress::Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Resetting drawn_ below keeps a second Close from adding another blank line.
    if (terminal_ && drawn_) std::fprintf(out_, "\n");
    drawn_ = false;
    std::fflush(out_);
}

// The caller must hold mutex_ already: it is not recursive, so locking it here would deadlock. The
// caller also flushes.
void Progress::DrawLocked() {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::fprintf(out_, "\r\033[K%s", Line(done_, total_, failures_, elapsed).c_str());
    drawn_ = true;
}

std::size_t Progress::Done() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

std::size_t Progress::Failures() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failures_;
}

}  // namespace fsx::batch

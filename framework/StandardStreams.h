// Where the program's standard output and error go when it was given none. A Windows GUI program
// started from a console has no standard handles, so what it prints (usage, version, its stderr
// lines, a transcript on standard output) would reach no one. While a ConsoleOutput lives, each
// of the two streams that cannot be written goes to the console the program was started from,
// when there is one; a stream that was given (a file, a pipe, a console) stays exactly as it is.
// POSIX programs always have theirs: nothing happens there.
#pragma once

namespace fsx::platform {

class ConsoleOutput {
  public:
    ConsoleOutput();
    // Everything written to the led streams has reached the console.
    ~ConsoleOutput();
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;
};

}  // namespace fsx::platform

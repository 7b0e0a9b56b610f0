// The editions are GUI programs. Started from a console without standard handles they print into
// that console what they print into the files they are given otherwise; a stream that is given
// stays exactly where it was given. This program makes a console of its own (its standard
// streams stay what ctest gave it), starts the editions in it and reads the console back.
#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
// clang-format on

#include <string>
#include <vector>

#include "tests/support/BuildPaths.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

using fsx::testing::BuildPath;

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n,
                          nullptr, nullptr);
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// A console of this process's own, wide enough that no line of the programs wraps.
class OwnConsole {
  public:
    OwnConsole() {
        ::FreeConsole();
        if (!::AllocConsole()) return;
        screen_ =
            ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (screen_ == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(screen_, &info))
            return;
        ready_ = ::SetConsoleScreenBufferSize(screen_, COORD{kWidth, kHeight}) != 0;
    }
    ~OwnConsole() {
        if (screen_ != INVALID_HANDLE_VALUE) ::CloseHandle(screen_);
        ::FreeConsole();
    }
    bool Ready() const { return ready_; }

    void Clear() {
        DWORD done = 0;
        ::FillConsoleOutputCharacterW(screen_, L' ', kWidth * kHeight, COORD{0, 0}, &done);
        ::SetConsoleCursorPosition(screen_, COORD{0, 0});
    }

    // The rows written since Clear, trailing blanks cut.
    std::vector<std::string> Text() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        ::GetConsoleScreenBufferInfo(screen_, &info);
        const SHORT rows =
            info.dwCursorPosition.X > 0 ? info.dwCursorPosition.Y + 1 : info.dwCursorPosition.Y;
        std::vector<std::string> lines;
        for (SHORT y = 0; y < rows; ++y) {
            std::wstring row(kWidth, L' ');
            DWORD read = 0;
            ::ReadConsoleOutputCharacterW(screen_, row.data(), kWidth, COORD{0, y}, &read);
            row.resize(read);
            row.erase(row.find_last_not_of(L' ') + 1);
            lines.push_back(Utf8(row));
        }
        return lines;
    }

  private:
    // A transcript's dialog line holds some 1,200 bytes.
    static constexpr SHORT kWidth = 1500;
    static constexpr SHORT kHeight = 100;
    HANDLE screen_ = INVALID_HANDLE_VALUE;
    bool ready_ = false;
};

// Starts program in this process's console and answers its exit status (-1: it did not start or
// end). Without output and error it gets no standard handles at all, as a GUI program started
// from a console; with one, that handle alone.
int Start(const std::string& program, const std::string& arguments, DWORD flags,
          HANDLE output = nullptr, HANDLE error = nullptr) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    const bool given = output != nullptr || error != nullptr;
    if (given) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = output;
        startup.hStdError = error;
    }
    // A console program's own standard handles would otherwise be passed on.
    HANDLE saved[3] = {::GetStdHandle(STD_INPUT_HANDLE), ::GetStdHandle(STD_OUTPUT_HANDLE),
                       ::GetStdHandle(STD_ERROR_HANDLE)};
    ::SetStdHandle(STD_INPUT_HANDLE, nullptr);
    ::SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
    ::SetStdHandle(STD_ERROR_HANDLE, nullptr);
    std::string line = "\"" + program + "\" " + arguments;
    PROCESS_INFORMATION process{};
    const BOOL started =
        ::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, given ? TRUE : FALSE,
                         flags, nullptr, nullptr, &startup, &process);
    ::SetStdHandle(STD_INPUT_HANDLE, saved[0]);
    ::SetStdHandle(STD_OUTPUT_HANDLE, saved[1]);
    ::SetStdHandle(STD_ERROR_HANDLE, saved[2]);
    if (!started) return -1;
    DWORD status = static_cast<DWORD>(-1);
    if (::WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(process.hProcess, &status)) {
        ::TerminateProcess(process.hProcess, 99);
        status = static_cast<DWORD>(-1);
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

HANDLE InheritableFile(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct Case {
    const char* edition;
    std::string arguments;
};

// A path of this system in the form the programs take (Wine's drive Z: is the root).
std::string WindowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// What the program writes to given files: standard output, standard error, exit status.
struct Redirected {
    std::string out, err;
    int status;
};
Redirected RunRedirected(const fsx::testing::TempDir& dir, const std::string& program,
                         const std::string& arguments) {
    Redirected r;
    r.status = fsx::testing::RunProgram(program, fsx::testing::SplitArguments(arguments),
                                        dir.File("out"), dir.File("err"));
    r.out = fsx::testing::ReadFile(dir.File("out"));
    r.err = fsx::testing::ReadFile(dir.File("err"));
    return r;
}

std::string Program(const char* edition) {
    return BuildPath(std::string("bin/FsExport") + edition + ".exe");
}

class Console : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { console_ = new OwnConsole; }
    static void TearDownTestSuite() {
        delete console_;
        console_ = nullptr;
    }
    void SetUp() override {
        if (!console_->Ready()) GTEST_SKIP() << "this system gives the test no console to read";
        console_->Clear();
    }
    static OwnConsole* console_;
};
OwnConsole* Console::console_ = nullptr;

// The usage, the version line (Japanese), a bad option's line on standard error: in the console
// as they are in the files, with the same exit status. The program either had the console passed
// on to it or attaches itself to its parent's (a program started detached has none of its own).
TEST_F(Console, WithoutStandardHandlesTheConsoleShowsWhatTheFilesWouldHold) {
    const fsx::testing::TempDir dir("fsx-console");
    // A run cancelled at once: its transcript on standard output.
    const std::string script = dir.File("cancel.script");
    fsx::testing::WriteFile(script, "click 1003\n");
    const std::string run = "--windows model --store " +
                            WindowsPath(BuildPath("sample/company.db")) + " --script " +
                            WindowsPath(script);
    const Case cases[] = {{"Std", "--version"},        {"Wel", "--version"}, {"Std", "--help"},
                          {"Std", "--no-such-option"}, {"Wel", "--select"},  {"Std", run}};
    for (const Case& c : cases) {
        const std::string program = Program(c.edition);
        const Redirected expected = RunRedirected(dir, program, c.arguments);
        std::vector<std::string> lines = Lines(expected.out);
        for (const std::string& l : Lines(expected.err)) lines.push_back(l);
        ASSERT_FALSE(lines.empty()) << c.arguments;
        ASSERT_LT(lines.size(), 90u) << c.arguments;
        for (DWORD flags : {DWORD{0}, DWORD{DETACHED_PROCESS}}) {
            SCOPED_TRACE(std::string(c.edition) + " " + c.arguments +
                         (flags != 0 ? " (detached)" : ""));
            console_->Clear();
            EXPECT_EQ(Start(program, c.arguments, flags), expected.status);
            EXPECT_EQ(console_->Text(), lines);
        }
    }
}

// A given standard output keeps every byte it gets when both streams are given; only the stream
// without a handle reaches the console.
TEST_F(Console, AGivenStreamStaysWhereItWasGiven) {
    const fsx::testing::TempDir dir("fsx-console");
    const std::string program = Program("Std");
    for (const char* arguments : {"--version", "--no-such-option"}) {
        SCOPED_TRACE(arguments);
        HANDLE out = InheritableFile(dir.File("out"));
        HANDLE err = InheritableFile(dir.File("err"));
        ASSERT_NE(out, INVALID_HANDLE_VALUE);
        ASSERT_NE(err, INVALID_HANDLE_VALUE);
        const int expected = Start(program, arguments, DETACHED_PROCESS, out, err);
        ::CloseHandle(out);
        ::CloseHandle(err);
        EXPECT_TRUE(console_->Text().empty());

        HANDLE given = InheritableFile(dir.File("given"));
        ASSERT_NE(given, INVALID_HANDLE_VALUE);
        const int status = Start(program, arguments, DETACHED_PROCESS, given);
        ::CloseHandle(given);
        EXPECT_EQ(status, expected);
        EXPECT_EQ(fsx::testing::ReadFile(dir.File("given")),
                  fsx::testing::ReadFile(dir.File("out")));
        EXPECT_EQ(console_->Text(), Lines(fsx::testing::ReadFile(dir.File("err"))));
    }
}

}  // namespace

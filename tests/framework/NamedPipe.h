// A named pipe in place of a file, for tests that a reader does not wait on it (POSIX only:
// Windows has no named pipes among the files of a folder; tests skip there).
//
// Within answers what read gives, run on a thread of its own. A read that still waits after
// the deadline fails the test and is set free by a writer that opens the pipe and closes it at
// once (the reader then sees the end of the file), so that a fault shows as a failure, never as
// a test that hangs.
#pragma once

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <utility>

namespace fsx::test {

inline void MakeNamedPipe(const std::filesystem::path& path) {
#ifdef _WIN32
    FAIL() << "no named pipe can stand in a folder on Windows: " << path;
#else
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
#endif
}

template <class Read>
auto Within(const std::filesystem::path& pipe, Read read,
            std::chrono::seconds deadline = std::chrono::seconds(10)) {
    auto reading = std::async(std::launch::async, std::move(read));
    if (reading.wait_for(deadline) == std::future_status::timeout) {
        ADD_FAILURE() << "the read of " << pipe << " still waits for a writer";
        while (reading.wait_for(std::chrono::milliseconds(10)) == std::future_status::timeout) {
#ifndef _WIN32
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
#endif
        }
    }
    return reading.get();
}

}  // namespace fsx::test

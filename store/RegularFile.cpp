/*
 * Hands both calls to the platform's file functions and turns a failed read into a StoreError that
 * puts the path before the reason.
 */
#include "store/RegularFile.h"

#include "framework/RegularFile.h"
#include "store/StoreError.h"

namespace fsx::store {

std::string RegularFileProblem(const std::string& path) {
    return platform::RegularFileProblem(path);
}

std::string ReadRegularFile(const std::string& path) {
    std::string text, why;
    if (!platform::ReadWholeRegularFile(path, text, why)) throw StoreError(path + ": " + why);
    return text;
}

}  // namespace fsx::store

// Positional reads and writes on a descriptor of the file services (FileReplacement's), for
// the store's file layer, which writes a new store only through that descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace fsx::platform {

// The bytes read at offset (fewer only at the end of the file), or none on an error.
std::optional<std::size_t> ReadAt(int fd, void* buffer, std::size_t count, std::uint64_t offset);
// All bytes at offset; false on an error (diskFull set when the disk is full).
bool WriteAt(int fd, const void* buffer, std::size_t count, std::uint64_t offset, bool& diskFull);
bool TruncateAt(int fd, std::uint64_t size);
std::optional<std::uint64_t> SizeOf(int fd);

}  // namespace fsx::platform

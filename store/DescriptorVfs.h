// An SQLite file layer over a descriptor that is already open, so that a store is written only
// through the descriptor of the new file that replaces the old one (never by a name that
// someone could have changed meanwhile).
//
// A connection opens it with SQLITE_OPEN_URI and the name from DescriptorUri; the database
// must run without a journal (journal_mode OFF): no other file of the connection has a name.
// The descriptor stays the caller's; SQLite never closes it.
#pragma once

#include <string>

namespace fsx::store {

// The VFS's name, registered on the first call.
const char* DescriptorVfs();
// "file:fd?fd=N".
std::string DescriptorUri(int fd);

}  // namespace fsx::store

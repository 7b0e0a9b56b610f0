// How faults and warnings name a place in a company store document: the JSON path, and after
// the element that a person knows by name, that name in brackets, so that a line can be found
// without counting array elements ("data_sets[0].accounts[7] (key 11100000 現金).name").
//
// Only the innermost such element is named: a data set by its data_id, a user by its id, an
// account by its key and name. Names are shown as they stand (UTF-8), control characters
// escaped and a long name cut with "…", so that a line stays one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fsx::store {

// "data_sets[3]"
std::string IndexPath(std::string_view array, std::size_t index);

// A text made fit to stand in a path: control characters as \u00XX, at most 64 characters.
std::string ShownName(std::string_view utf8);

// "users[1] (id U002)"; without the bracket when the id is not known.
std::string UserPath(std::size_t index, const std::optional<std::string>& id);
// "data_sets[0] (data_id D0005)"
std::string DataSetPath(std::size_t index, const std::optional<std::string>& dataId);
// "data_sets[0].accounts[7] (key 11100000 現金)"; key and name each when known. The key is
// given as its JSON text, so that a key out of range is shown as written.
std::string AccountPath(std::size_t dataSet, std::size_t index,
                        const std::optional<std::string>& keyText,
                        const std::optional<std::string>& name);

}  // namespace fsx::store

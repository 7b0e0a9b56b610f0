// The one failure of the company store: a store that cannot be created, opened or read.
#pragma once

#include <stdexcept>

namespace fsx::store {

class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace fsx::store

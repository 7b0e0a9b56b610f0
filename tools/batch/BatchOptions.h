// The options of fsexport-batch.
//
//   fsexport-batch --store STORE --out DIR [--edition std|wel] [--only ID,...] [-j N]
//                  [--months S-E] [--variant 1|2] [--overwrite] [--html]
//
// "--name=value" is taken as "--name value", "-jN" as "-j N".
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fsx::batch {

struct BatchOptions {
    std::string storePath;  // POSIX path
    std::string outDir;     // POSIX path
    std::string edition = "FsExportStd";
    std::vector<std::string> only;  // data ids in the order given, without repeats; empty: all
    unsigned jobs = 0;              // 0: the number of cores this process may use
    std::optional<std::pair<int, int>> months;  // calendar months 1..12; none: the whole year
    int variant = 1;
    bool overwrite = false;
    bool html = false;
    bool help = false;
};

struct BatchOptionsResult {
    std::optional<BatchOptions> options;
    std::string error;  // one line, when options is empty
};

// args without the program's name.
BatchOptionsResult ParseBatchOptions(const std::vector<std::string>& args);

std::string BatchUsage();

// The cores this process may run on (its affinity), at least 1.
unsigned AvailableCores();

}  // namespace fsx::batch

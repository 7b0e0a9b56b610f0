/*
 * Turns the arguments of a batch into one BatchOptions value, or into a one-line error at the
 * first fault found. ParseBatchOptions brings each argument to a name and a value, checks the
 * name, then the value, with WholeNumber testing the numeric ones. Required options and the
 * default number of jobs are settled after the loop, since they depend on the whole line. The
 * options are moved into the result only on success, so they do not come together with an error.
 */
#include "tools/batch/BatchOptions.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <thread>

namespace fsx::batch {

namespace {

// from_chars takes no leading blanks or plus sign and reports overflow through ec; ptr != end
// refuses trailing text. With the range 1 to 12, "4" and "04" give 4, while "13", "4x" and "" give
// nothing.
std::optional<int> WholeNumber(const std::string& text, int low, int high) {
    int n = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (text.empty() || ec != std::errc{} || ptr != end || n < low || n > high) return std::nullopt;
    return n;
}

}  // namespace

BatchOptionsResult ParseBatchOptions(const std::vector<std::string>& args) {
    BatchOptionsResult result;
    BatchOptions o;
    auto fail = [&](std::string why) {
        result.error = std::move(why);
        return result;
    };
    bool haveStore = false, haveOut = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool hasValue = false;
        // The size test sends a bare "-j" to the next branch, which leaves its value to be taken
        // from the following argument. "-j8" becomes the name "-j" and the value "8".
        if (name.size() > 2 && name.compare(0, 2, "-j") == 0) {
            value = name.substr(2);
            name = "-j";
            hasValue = true;
        } else if (name == "-j") {
        } else if (name.compare(0, 2, "--") == 0) {
            // Splits at the first "=", so "--out=a=b" gives the value "a=b". hasValue records that
            // a value was given even if it is empty: "--store=" must not take the next argument.
            if (std::size_t eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.erase(eq);
                hasValue = true;
            }
        } else {
            return fail("unexpected argument \"" + name + "\"");
        }
        if (name == "--overwrite" || name == "--html" || name == "--help") {
            if (hasValue) return fail(name + " takes no value");
            (name == "--overwrite" ? o.overwrite : name == "--html" ? o.html : o.help) = true;
            continue;
        }
        // Has to agree with the branches below: the last one handles --variant without testing the
        // name, so a name added here alone would be read as a variant.
        static const char* const kWithValue[] = {"--store", "--out",  "--edition", "--only",
                                                 "-j",      "--jobs", "--months",  "--variant"};
        if (std::find_if(std::begin(kWithValue), std::end(kWithValue),
                         [&](const char* k) { return name == k; }) == std::end(kWithValue))
            return fail("unknown option " + name);
        if (!hasValue) {
            if (i + 1 >= args.size()) return fail(name + " needs a value");
            value = args[++i];
        }
        // A repeated option overrides the earlier one, except --only, which adds to its list.
        if (name == "--store") {
            if (value.empty()) return fail("--store needs a file");
            o.storePath = value;
            haveStore = true;
        } else if (name == "--out") {
            if (value.empty()) return fail("--out needs a folder");
            o.outDir = value;
            haveOut = true;
        } else if (name == "--edition") {
            if (value == "std")
                o.edition = "FsExportStd";
            else if (value == "wel")
                o.edition = "FsExportWel";
            else
                return fail("--edition takes std or wel, not \"" + value + "\"");
        } else if (name == "--only") {
            // Cuts at each comma: "A,B,A" gives A and B, while "A,,B" or "A," fails on the empty
            // piece.
            std::size_t start = 0;
            while (true) {
                const std::size_t comma = value.find(',', start);
                std::string id = value.substr(
                    start, comma == std::string::npos ? std::string::npos : comma - start);
                if (id.empty())
                    return fail("--only takes data ids separated by commas, not \"" + value + "\"");
                if (std::find(o.only.begin(), o.only.end(), id) == o.only.end())
                    o.only.push_back(id);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (name == "-j" || name == "--jobs") {
            // 0 is refused here because o.jobs == 0 stands for "not given" until the end of the
            // parse.
            auto n = WholeNumber(value, 1, 4096);
            if (!n) return fail("-j takes a number of runs from 1 to 4096, not \"" + value + "\"");
            o.jobs = static_cast<unsigned>(*n);
        } else if (name == "--months") {
            // The end may be lower than the start, as in 4-3 for a year that ends in March. The
            // first dash makes the cut, so "4-3-2" fails on "3-2".
            const std::size_t dash = value.find('-');
            auto s = dash == std::string::npos ? std::nullopt
                                               : WholeNumber(value.substr(0, dash), 1, 12);
            auto e = dash == std::string::npos ? std::nullopt
                                               : WholeNumber(value.substr(dash + 1), 1, 12);
            if (!s || !e)
                return fail("--months takes S-E, two months from 1 to 12 such as 4-3, not \"" +
                            value + "\"");
            o.months = std::make_pair(*s, *e);
        } else {
            auto v = WholeNumber(value, 1, 2);
            if (!v) return fail("--variant takes 1 or 2, not \"" + value + "\"");
            o.variant = *v;
        }
    }
    // Help is answered without --store and --out, but a fault in any argument has already returned
    // by now.
    if (o.help) {
        result.options = std::move(o);
        return result;
    }
    if (!haveStore) return fail("--store STORE is needed");
    if (!haveOut) return fail("--out DIR is needed");
    if (o.jobs == 0) o.jobs = AvailableCores();
    result.options = std::move(o);
    return result;
}

std::string BatchUsage() {
    return "usage: fsexport-batch --store STORE --out DIR [options]\n"
           "Exports every data set of the company store STORE, one run of the program each, as\n"
           "DIR/DATA_ID.xml, checks each report, and writes DIR/summary.csv and DIR/summary.html.\n"
           "\n"
           "  --edition std|wel   FsExportStd (default) or FsExportWel\n"
           "  --only ID,...       only these data sets\n"
           "  -j N                N runs at a time (default: the number of cores)\n"
           "  --months S-E        the months S to E (default: each data set's whole fiscal year)\n"
           "  --variant 1|2       the shareholders' (1, default) or members' (2) equity statement\n"
           "  --overwrite         replace reports that DIR already holds (default: keep them)\n"
           "  --html              view each report as DIR/DATA_ID.html\n"
           "  --help\n"
           "\n"
           "Each run has its own folder DIR/runs/DATA_ID (script, transcript, messages, "
           "settings).\n"
           "Ctrl+C starts no further runs, lets the running ones end and writes the summary;\n"
           "a second Ctrl+C ends the running ones.\n"
           "Exit status: 0 every data set written and checked, 1 any not, 2 bad usage.\n";
}

// Counts the affinity mask, so a process bound to 2 of 8 cores gets 2. If the mask cannot be read,
// hardware_concurrency stands in; it may return 0, hence the max with 1.
unsigned AvailableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace fsx::batch

/*
 * Turns the JSON text of a company store into a Document, or into fault lines that each start with
 * a path. ReadDocument goes over the text twice: DuplicateKeyFinder looks for repeated keys and
 * broken JSON and counts the accounts, then AccountStreamingBuilder builds the tree and hands each
 * account to Reader as soon as it is complete. Reader::ReadRoot walks the finished tree and puts
 * the streamed accounts in their places. The value rules sit in RuleChecks, which ModelChecker
 * also applies to a Document that did not come from JSON.
 */
#include "store/DocumentReader.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "framework/cp932/Cp932.h"
#include "store/CalendarDate.h"
#include "store/DocumentPaths.h"

namespace fsx::store {
namespace {

using json = nlohmann::json;

// The 32-bit limits are held in 64 bits, because Integer compares in 64 bits and takes its bounds
// that way.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// The root's path is empty, so a top-level key gets no leading dot: "" and "users" give "users",
// while "host" and "folders" give "host.folders".
std::string Child(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}
std::string Index(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}
// For keys that are data rather than field names, such as folder types and text kinds:
// host.folders["0"].
std::string Quoted(const std::string& path, const std::string& key) {
    return path + "[\"" + key + "\"]";
}

// Reports keys that occur twice in one object (the parser would silently keep the last one),
// with their paths. A pass of its own over the text, without building values, so that it stays
// linear in the size of the document.
class DuplicateKeyFinder : public nlohmann::json_sax<json> {
  public:
    explicit DuplicateKeyFinder(std::vector<std::string>& faults) : faults_(faults) {}

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Enter(true); }
    bool start_array(std::size_t) override { return Enter(false); }
    bool end_object() override { return Leave(); }
    bool end_array() override { return Leave(); }
    bool key(string_t& key) override {
        // The top frame is the object that holds this key, since Leave has removed the frames of
        // the values before it.
        Frame& top = frames_.back();
        // Set before the test, so that CurrentPath ends in the repeated key itself: a second "id"
        // in the first user is reported as users[0].id.
        top.current = key;
        if (!top.keys.insert(key).second) {
            faults_.push_back(CurrentPath() + ": occurs twice in its object");
        }
        // A repeated key does not stop the parse, so the later ones are found in the same pass.
        return true;
    }
    // The first place where the text is not JSON (a number beyond a double included).
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        // ReadDocument tells by this value being set that the text is not JSON.
        errorPosition = position;
        error = e.what();
        return false;
    }

    std::optional<std::size_t> errorPosition;
    std::string error;
    std::vector<std::size_t> accountCounts;  // by data set: its last accounts array's size

  private:
    // One object or array that is still open. The stack of them, outermost first, is the way to
    // the current value, and CurrentPath turns it into text.
    struct Frame {
        bool object;
        std::set<std::string> keys;
        std::string current;  // key of the current member (objects)
        std::size_t next;     // index of the next element (arrays)
    };

    bool Value() {
        EnterChild();
        return true;
    }
    bool Enter(bool object) {
        // Has to come before the push: it numbers the new value in the array around it, and
        // afterwards the top frame would be the new value's own.
        EnterChild();
        frames_.push_back(Frame{object, {}, {}, 0});
        return true;
    }
    bool Leave() {
        // The elements of data_sets[i].accounts, so that the reader can reserve them.
        if (frames_.size() == 4 && frames_[0].object && frames_[0].current == "data_sets" &&
            !frames_[1].object && frames_[2].object && frames_[2].current == "accounts" &&
            !frames_[3].object) {
            // next was raised when the data set began, so the index is one less: inside the first
            // data set next is 1 and the index is 0.
            const std::size_t dataSet = frames_[1].next - 1;
            // Data sets passed over without an accounts array get a count of 0.
            if (accountCounts.size() <= dataSet) accountCounts.resize(dataSet + 1);
            accountCounts[dataSet] = frames_[3].next;
        }
        // Only now, as the count above is read from the frame that this removes.
        frames_.pop_back();
        return true;
    }
    void EnterChild() {
        // Only array elements need a number here; for a member of an object, key() has already set
        // current. The document's outermost value has no frame around it.
        if (!frames_.empty() && !frames_.back().object) {
            frames_.back().current = std::to_string(frames_.back().next++);
        }
    }

    std::string CurrentPath() const {
        std::string path;
        for (const Frame& f : frames_) {
            if (f.object) {
                path = Child(path, f.current);
            } else {
                path += "[" + f.current + "]";
            }
        }
        return path;
    }

    // Belongs to the caller and must outlive the finder; ReadDocument passes its result's list, so
    // duplicate keys are reported there directly.
    std::vector<std::string>& faults_;
    std::vector<Frame> frames_;
};

// The rules that a value must keep beyond its type. The reader applies each one as soon as the
// value is read, so that a fault elsewhere hides none of them; the check of a loaded store
// applies the same ones to the model.
class RuleChecks {
  public:
    // The lines in the order in which the checks ran. Reader exchanges this list for another one
    // while it streams an account.
    std::vector<std::string> faults;

    void Fault(const std::string& path, const std::string& reason) {
        faults.push_back((path.empty() ? std::string("(document)") : path) + ": " + reason);
    }

    // The code page 932 length, or -1 (reported) when a character does not map.
    long Bytes(const std::string& text, const std::string& path) {
        try {
            // The limits count bytes of the code page, not of UTF-8: 現金 counts as 4 here although
            // it takes 6 bytes in the text.
            return static_cast<long>(cp932::FromUtf8(text).size());
        } catch (const cp932::ConversionError& e) {
            Fault(path, std::string("holds a character that code page 932 cannot hold (") +
                            e.what() + ")");
            return -1;
        }
    }

    // The bytes of UTF-8 characters beyond ASCII are all 0x80 or more, so testing single bytes
    // does not mistake a part of such a character for a control character.
    static bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

    static bool HasControl(const std::string& text) {
        for (const char c : text) {
            if (IsControl(static_cast<unsigned char>(c))) return true;
        }
        return false;
    }

    void Length(const std::string& text, const std::string& path, long minBytes, long maxBytes) {
        const long n = Bytes(text, path);
        // Bytes has already reported the text, and without a length there is nothing to compare.
        if (n < 0) return;
        if (n < minBytes || n > maxBytes) {
            // The lower limit is named only when there is one: 0 and 64 give "at most 64", 1 and
            // 15 give "1 to 15".
            const std::string range =
                minBytes > 0 ? std::to_string(minBytes) + " to " + std::to_string(maxBytes)
                             : "at most " + std::to_string(maxBytes);
            Fault(path,
                  "must be " + range + " bytes in code page 932 (is " + std::to_string(n) + ")");
        }
    }

    // A name goes into the report's attributes, where XML cannot carry control characters.
    void Name(const std::string& text, const std::string& path, long minBytes, long maxBytes) {
        Length(text, path, minBytes, maxBytes);
        // Tested whatever Length found, so one name can get a line for its length and another for
        // its characters.
        if (HasControl(text)) Fault(path, "must not hold control characters");
    }

    // Looks only at the beginning: "C:\" and "\\s" pass, "C:x" does not. How the folder ends is
    // tested in Folder.
    static bool IsWindowsFolder(const std::string& text) {
        const bool drive =
            text.size() >= 3 &&
            ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) &&
            text[1] == ':' && text[2] == '\\';
        const bool share =
            text.size() >= 3 && text[0] == '\\' && text[1] == '\\' && text[2] != '\\';
        return drive || share;
    }

    void UserId(const std::string& id, const std::string& path) {
        // An empty id is refused here by the lower limit of 1, and the characters are tested apart
        // from the length.
        Length(id, path, 1, 64);
        if (HasControl(id) || id.find('/') != std::string::npos ||
            id.find(':') != std::string::npos) {
            Fault(path, "must not hold \"/\", \":\" or control characters");
        }
    }

    void Folder(const std::string& folder, const std::string& path) {
        // The empty text is a valid value and skips the rules for a folder's form.
        if (folder.empty()) return;
        const long n = Bytes(folder, path);
        if (n < 0) return;
        // In code page 932 the second byte of a character can have the backslash's code 0x5C, so
        // the ending is judged by the code page's own function and not by the last byte. This
        // conversion repeats the one that has just succeeded in Bytes.
        const std::string sj = cp932::FromUtf8(folder);
        if (!IsWindowsFolder(folder) || !cp932::EndsWithBackslash(sj) || HasControl(folder) ||
            n > 260) {
            Fault(path,
                  "must be a Windows folder (\"C:\\...\\\" or \"\\\\server\\share\\\") of at "
                  "most 260 bytes ending with a backslash, or \"\"");
        }
    }

    // The period's dates; the order of the two only when both are dates.
    void Period(std::int32_t start, std::int32_t end, const std::string& path) {
        const bool startOk = IsCalendarDate(start);
        const bool endOk = IsCalendarDate(end);
        if (!startOk) Fault(path + ".period_start", "must be a calendar date yyyymmdd");
        if (!endOk) Fault(path + ".period_end", "must be a calendar date yyyymmdd");
        if (startOk && endOk) {
            // Dates compare as plain numbers yyyymmdd, in which one year is 10000: with a start of
            // 20240401 the end may be 20250331 at the latest, and 20250401 is refused. The sum is
            // made in 64 bits, so it cannot overflow.
            if (end <= start) {
                Fault(path + ".period_end", "must be after period_start");
            } else if (static_cast<std::int64_t>(end) >= static_cast<std::int64_t>(start) + 10000) {
                Fault(path + ".period_end",
                      "must be before the same date one year after period_start");
            }
        }
    }

    // Stored texts are lines: TAB, CR and LF are the only control characters they may hold.
    void StoredText(const std::string& text, const std::string& path) {
        // Called only for the fault it reports on characters that do not map; stored texts have no
        // limit of length.
        Bytes(text, path);
        for (const char c : text) {
            const auto u = static_cast<unsigned char>(c);
            if (IsControl(u) && u != '\t' && u != '\r' && u != '\n') {
                Fault(path, u == 0 ? "must not hold a NUL character"
                                   : "must not hold control characters other than TAB, CR and LF");
                // The first forbidden character ends the search, so a text gets one such line
                // however many it holds.
                break;
            }
        }
    }

    // Ids that must be unique, remembered as they come (first index of each).
    void Unique(std::unordered_map<std::string, std::size_t>& seen, const std::string& value,
                std::size_t index, const std::string& path, const char* what, const char* array) {
        // emplace leaves an existing entry as it is, so each repeat is reported against the first
        // holder: when users 0, 2 and 4 share an id, the lines for 2 and 4 both name users[0].
        auto [it, fresh] = seen.emplace(value, index);
        if (!fresh) {
            Fault(path, std::string("is also the ") + what + " of " + IndexPath(array, it->second));
        }
    }
};

// A data set's accounts, read one at a time as the text is parsed, with their faults.
struct StreamedAccounts {
    // An account's place here is its index in the JSON array. Accounts with faults are kept too,
    // so the indexes of those after them stay right.
    std::vector<Account> accounts;
    std::vector<std::string> faults;
};

class Reader : public RuleChecks {
  public:
    // By data set index: the accounts that the parse read (accounts of a data set's last
    // "accounts" array of the last "data_sets" array, as the parsed tree keeps the last of
    // keys given twice).
    std::vector<std::optional<StreamedAccounts>> streamed;

    // Checks one account and keeps it, its faults apart from the others'.
    void StreamAccount(const json& v, std::size_t dataSet, std::size_t index) {
        // The builder must have filled this entry when the accounts array began; an empty one must
        // not be dereferenced.
        StreamedAccounts& s = *streamed[dataSet];
        Account a;
        // Makes the data set's own list the one that Fault writes to, until the second swap puts
        // both back. ReadDataSet adds these lines later, so they appear at the data set's place
        // and not ahead of the whole tree's faults.
        faults.swap(s.faults);
        ReadAccount(v, dataSet, index, a);
        faults.swap(s.faults);
        s.accounts.push_back(std::move(a));
    }

    // An object whose keys are all known; unknown keys are faults.
    bool Object(const json& v, const std::string& path, std::initializer_list<const char*> known) {
        if (!v.is_object()) {
            Fault(path, "must be an object");
            return false;
        }
        // The library keeps an object's members sorted by key, so unknown keys are reported in
        // that order and not in the order of the text.
        for (const auto& [key, value] : v.items()) {
            bool isKnown = false;
            for (const char* k : known) isKnown = isKnown || key == k;
            if (!isKnown) Fault(Child(path, key), "is not a key of this object");
        }
        // Still true after unknown keys, so that the caller goes on to read and check the known
        // ones.
        return true;
    }

    static const json* Member(const json& obj, const char* key) {
        // Makes the peeking methods usable on an element before anyone has tested that it is an
        // object.
        if (!obj.is_object()) return nullptr;
        auto it = obj.find(key);
        // The pointer leads into the tree and holds only while that tree is unchanged.
        return it == obj.end() ? nullptr : &*it;
    }

    // The member's text when it is a string, for naming its element before it is checked.
    static std::optional<std::string> PeekText(const json& obj, const char* key) {
        const json* v = Member(obj, key);
        if (v == nullptr || !v->is_string()) return std::nullopt;
        return v->get<std::string>();
    }
    static std::optional<std::string> PeekInteger(const json& obj, const char* key) {
        const json* v = Member(obj, key);
        if (v == nullptr || !v->is_number_integer()) return std::nullopt;
        // Given as text, so that a key too big for the model, such as 99999999999, still names its
        // account in the fault line.
        return v->dump();
    }

    // An integer from lo to hi.
    bool Integer(const json& v, const std::string& path, std::int64_t lo, std::int64_t hi,
                 std::int64_t& out) {
        bool ok = false;
        // The parser stores a number without a minus sign as unsigned. is_number_integer is true
        // for those as well, so this test has to come first.
        if (v.is_number_unsigned()) {
            const std::uint64_t u = v.get<std::uint64_t>();
            // The first comparison guards the casts after it: 9223372036854775808 and above have
            // no int64 value and are refused before they are converted.
            ok = u <= static_cast<std::uint64_t>(kInt64Max) && static_cast<std::int64_t>(u) <= hi &&
                 static_cast<std::int64_t>(u) >= lo;
            if (ok) out = static_cast<std::int64_t>(u);
        } else if (v.is_number_integer()) {
            const std::int64_t s = v.get<std::int64_t>();
            ok = s >= lo && s <= hi;
            if (ok) out = s;
        } else {
            // Numbers written as 1.0 or 1e3 are floating-point values to the parser and end here
            // too.
            Fault(path, "must be an integer");
            return false;
        }
        // out has not been touched in this case, so the caller's variable keeps the value it had.
        if (!ok) Fault(path, RangeText(lo, hi));
        return ok;
    }

    static std::string RangeText(std::int64_t lo, std::int64_t hi) {
        // Bounds that are exactly those of a signed type are shown as that type; others are
        // spelled out, so 0 and 255 give "must be an integer from 0 to 255".
        if (lo == kInt32Min && hi == kInt32Max) return "must be a 32-bit signed integer";
        if (lo == kInt64Min && hi == kInt64Max) return "must be a 64-bit signed integer";
        if (lo == -32768 && hi == 32767) return "must be a 16-bit signed integer";
        return "must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
    }

    // Answers whether the field holds a value of its rule (a missing optional field does).
    template <class T>
    bool Field(const json& obj, const char* key, const std::string& path, std::int64_t lo,
               std::int64_t hi, T& out, bool required) {
        const json* v = Member(obj, key);
        if (v == nullptr) {
            if (required) Fault(Child(path, key), "is required");
            // A missing optional field leaves out at the model's own default, for example 1 for
            // companiesActLevel.
            return !required;
        }
        std::int64_t value = 0;
        if (!Integer(*v, Child(path, key), lo, hi, value)) return false;
        // Loses nothing as long as the caller's lo and hi lie within T; the range has been tested
        // just before.
        out = static_cast<T>(value);
        return true;
    }

    // Answers whether a string was read into out.
    bool Text(const json& obj, const char* key, const std::string& path, std::string& out,
              bool required) {
        const json* v = Member(obj, key);
        if (v == nullptr) {
            if (required) Fault(Child(path, key), "is required");
            // Unlike Field, this answers false for a missing optional text too, since callers
            // apply the text's rules only to something that was read.
            return false;
        }
        if (!v->is_string()) {
            Fault(Child(path, key), "must be a string");
            return false;
        }
        out = v->get<std::string>();
        return true;
    }

    // A character code: a number or a "0x..." string of 1 to 8 hexadecimal digits.
    void Code(const json& obj, const std::string& path, std::uint32_t& out) {
        const json* v = Member(obj, "code");
        const std::string p = Child(path, "code");
        if (v == nullptr) {
            Fault(p, "is required");
            return;
        }
        if (v->is_string()) {
            const std::string s = v->get<std::string>();
            // The prefix and 1 to 8 digits make 3 to 10 characters.
            bool ok = s.size() > 2 && s.size() <= 10 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
            std::uint32_t value = 0;
            for (std::size_t i = 2; ok && i < s.size(); ++i) {
                const char c = s[i];
                int digit = -1;
                if (c >= '0' && c <= '9') digit = c - '0';
                if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
                if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
                ok = digit >= 0;
                // Each digit moves the earlier ones up by four bits: "0x8E9A" goes through 0x8,
                // 0x8E and 0x8E9 to 0x8E9A. Eight digits fill the 32 bits exactly, so none is
                // pushed out.
                value = (value << 4) | static_cast<std::uint32_t>(digit < 0 ? 0 : digit);
            }
            if (!ok) {
                Fault(p,
                      "must be a 32-bit unsigned number or a \"0x\" string of 1 to 8 hexadecimal "
                      "digits");
                return;
            }
            out = value;
            return;
        }
        // Tested here and not left to Integer, whose message would not mention the string form.
        if (!v->is_number_integer()) {
            Fault(
                p,
                "must be a 32-bit unsigned number or a \"0x\" string of 1 to 8 hexadecimal digits");
            return;
        }
        std::int64_t value = 0;
        if (Integer(*v, p, 0, std::numeric_limits<std::uint32_t>::max(), value)) {
            out = static_cast<std::uint32_t>(value);
        }
    }

    void Sums(const json& obj, const char* key, const std::string& path, SumArray& out) {
        const json* v = Member(obj, key);
        const std::string p = Child(path, key);
        if (v == nullptr) return;  // all zero
        // A shorter or longer array is refused as a whole; no position is guessed from it.
        if (!v->is_array() || v->size() != kSumPositions) {
            Fault(p, "must be an array of exactly 15 integers");
            return;
        }
        for (std::size_t i = 0; i < out.size(); ++i) {
            std::int64_t value = 0;
            // A faulty position is reported under its own index and stays 0, and the other
            // positions are still read.
            if (Integer((*v)[i], Index(p, i), kInt64Min, kInt64Max, value)) out[i] = value;
        }
    }

    // A key that names a kind: a 32-bit decimal number in its plain form.
    bool Kind(const std::string& key, const std::string& path, std::int32_t& out) {
        // i is the index of the first digit: 1 after a minus sign, otherwise 0.
        std::size_t i = key.size() > 0 && key[0] == '-' ? 1 : 0;
        // Wants 1 to 10 digits without a leading zero: "0", "12" and "-5" pass, while "", "-" and
        // "007" do not. The limit of ten digits also keeps stoll below from overflowing.
        bool ok = i < key.size() && key.size() - i <= 10 && !(key[i] == '0' && key.size() > i + 1);
        for (std::size_t j = i; ok && j < key.size(); ++j) ok = key[j] >= '0' && key[j] <= '9';
        std::int64_t value = 0;
        if (ok) {
            value = std::stoll(key);
            // Ten digits can still exceed 32 bits, as 9999999999 does. "-0" is refused because it
            // would be a second spelling of kind 0, and two different keys would then lead to one
            // map entry.
            ok = value >= kInt32Min && value <= kInt32Max && !(value == 0 && i == 1);
        }
        if (!ok) {
            Fault(path, "is not a kind (a 32-bit decimal number)");
            return false;
        }
        out = static_cast<std::int32_t>(value);
        return true;
    }

    void ReadHost(const json& v, HostSettings& host) {
        const std::string path = "host";
        if (!Object(v, path, {"initiate", "exp_sys_link", "folders"})) return;
        Field(v, "initiate", path, kInt32Min, kInt32Max, host.initiate, false);
        Field(v, "exp_sys_link", path, kInt32Min, kInt32Max, host.expSysLink, false);
        if (const json* f = Member(v, "folders")) {
            const std::string fp = Child(path, "folders");
            if (!f->is_object()) {
                Fault(fp, "must be an object");
                // Returning is enough here, because the folders are the last member that is read.
                return;
            }
            for (const auto& [key, value] : f->items()) {
                const std::string p = Quoted(fp, key);
                if (key != "0" && key != "1") {
                    Fault(p, "is not a folder type (\"0\" output, \"1\" settings)");
                    // A faulty entry is skipped, and the remaining ones are still checked.
                    continue;
                }
                if (!value.is_string()) {
                    Fault(p, "must be a string");
                    continue;
                }
                const std::string folder = value.get<std::string>();
                Folder(folder, p);
                // The key is "0" or "1" at this point, so the subtraction gives the type itself. A
                // folder that broke a rule is stored all the same, as ReadDocument hands out no
                // document that has faults.
                host.folders[key[0] - '0'] = folder;
            }
        }
    }

    void ReadUser(const json& v, std::size_t index, User& user) {
        const std::string path = UserPath(index, PeekText(v, "id"));
        if (!Object(v, path, {"id", "selected"})) return;
        if (Text(v, "id", path, user.id, true)) {
            UserId(user.id, path + ".id");
            // An id that broke a rule is remembered as well, so that a current_user naming it does
            // not get a further fault for an unknown user.
            Unique(userIds_, user.id, index, path + ".id", "id", "users");
        }
        const json* s = Member(v, "selected");
        const std::string p = Child(path, "selected");
        if (s == nullptr) {
            Fault(p, "is required");
        } else if (!s->is_array() || s->size() != 2) {
            Fault(p, "must be an array of two 32-bit integers");
        } else {
            std::int64_t a = 0;
            std::int64_t b = 0;
            // The two numbers are read independently, so a fault in the first does not hide one in
            // the second.
            if (Integer((*s)[0], Index(p, 0), kInt32Min, kInt32Max, a)) {
                user.selected1 = static_cast<std::int32_t>(a);
            }
            if (Integer((*s)[1], Index(p, 1), kInt32Min, kInt32Max, b)) {
                user.selected2 = static_cast<std::int32_t>(b);
            }
        }
    }

    void ReadAccount(const json& v, std::size_t dataSet, std::size_t index, Account& a) {
        const std::string path =
            AccountPath(dataSet, index, PeekInteger(v, "key"), PeekText(v, "name"));
        if (!Object(v, path,
                    {"key", "name", "total_name", "row_kind", "side", "code", "debit_a", "credit_a",
                     "debit_b", "credit_b"})) {
            return;
        }
        Field(v, "key", path, kInt32Min, kInt32Max, a.key, true);
        // The rules for a name are applied only to a string that was read; a missing or mistyped
        // one already has its line.
        if (Text(v, "name", path, a.name, true)) Name(a.name, path + ".name", 0, 64);
        if (Text(v, "total_name", path, a.totalName, false)) {
            Name(a.totalName, path + ".total_name", 0, 20);
        }
        // These bounds and the next line's are those of the model's int8 and uint8 fields, so the
        // cast in Field keeps the value.
        Field(v, "row_kind", path, -128, 127, a.rowKind, false);
        Field(v, "side", path, 0, 255, a.side, true);
        Code(v, path, a.code);
        Sums(v, "debit_a", path, a.debitA);
        Sums(v, "credit_a", path, a.creditA);
        Sums(v, "debit_b", path, a.debitB);
        Sums(v, "credit_b", path, a.creditB);
    }

    void ReadFaults(const json& v, const std::string& path, Faults& f) {
        if (!Object(v, path, {"consumption_tax", "sum_count", "move_pos", "move_next", "texts"})) {
            return;
        }
        Field(v, "consumption_tax", path, kInt32Min, kInt32Max, f.consumptionTax, false);
        Field(v, "sum_count", path, kInt32Min, kInt32Max, f.sumCount, false);
        Field(v, "move_pos", path, kInt32Min, kInt32Max, f.movePos, false);
        if (const json* m = Member(v, "move_next")) {
            const std::string p = Child(path, "move_next");
            if (Object(*m, p, {"at", "result"})) {
                // move_next itself may be missing, but once it is there both of its members are
                // required.
                Field(*m, "at", p, 0, kInt64Max, f.moveNext.at, true);
                Field(*m, "result", p, kInt32Min, kInt32Max, f.moveNext.result, true);
            }
        }
        if (const json* t = Member(v, "texts")) {
            const std::string p = Child(path, "texts");
            if (!t->is_object()) {
                Fault(p, "must be an object");
                return;
            }
            for (const auto& [key, value] : t->items()) {
                const std::string kp = Quoted(p, key);
                // This key stands among the kinds and has to be taken out first, since Kind would
                // refuse it as not being a number.
                if (key == "with_buffer") {
                    if (value.is_boolean()) {
                        f.textsWithBuffer = value.get<bool>();
                    } else {
                        Fault(kp, "must be true or false");
                    }
                    continue;
                }
                std::int32_t kind = 0;
                std::int64_t result = 0;
                // The value is looked at only when the key is a kind, and an entry is made only
                // when both are good.
                if (Kind(key, kp, kind) && Integer(value, kp, kInt32Min, kInt32Max, result)) {
                    f.texts[kind] = static_cast<std::int32_t>(result);
                }
            }
        }
    }

    void ReadDataSet(const json& v, std::size_t index, DataSet& d) {
        const std::string path = DataSetPath(index, PeekText(v, "data_id"));
        if (!Object(v, path,
                    {"data_id", "data_no", "company_name", "period_start", "period_end",
                     "cost_report", "interim", "intro_month", "companies_act_level",
                     "consumption_tax", "accounts", "texts", "faults"})) {
            return;
        }
        if (Text(v, "data_id", path, d.dataId, true)) {
            Name(d.dataId, path + ".data_id", 1, 15);
            // Done even after a fault in the id's length or characters, so that a repeat of it is
            // reported in the same run.
            Unique(dataIds_, d.dataId, index, path + ".data_id", "data_id", "data_sets");
        }
        Field(v, "data_no", path, kInt32Min, kInt32Max, d.dataNo, true);
        if (Text(v, "company_name", path, d.companyName, true)) {
            Name(d.companyName, path + ".company_name", 0, 259);
        }
        const bool start =
            Field(v, "period_start", path, kInt32Min, kInt32Max, d.periodStart, true);
        const bool end = Field(v, "period_end", path, kInt32Min, kInt32Max, d.periodEnd, true);
        // Needs both numbers. A date that could not be read has its own line already, and its
        // default 0 would only add a second one.
        if (start && end) Period(d.periodStart, d.periodEnd, path);
        Field(v, "cost_report", path, kInt32Min, kInt32Max, d.costReport, false);
        Field(v, "interim", path, kInt32Min, kInt32Max, d.interim, false);
        Field(v, "intro_month", path, -32768, 32767, d.introMonth, false);
        Field(v, "companies_act_level", path, 0, 255, d.companiesActLevel, false);
        Field(v, "consumption_tax", path, 0, 255, d.consumptionTax, false);
        if (const json* a = Member(v, "accounts")) {
            if (!a->is_array()) {
                Fault(Child(path, "accounts"), "must be an array");
            } else if (index < streamed.size() && streamed[index]) {
                // Read while the text was parsed; their faults take their place here.
                StreamedAccounts& s = *streamed[index];
                for (std::string& f : s.faults) faults.push_back(std::move(f));
                // Moved rather than copied, so that a large data set's accounts exist once. The
                // holder is then replaced by an empty one, which releases what is left in it.
                d.accounts = std::move(s.accounts);
                s = StreamedAccounts{};
            } else {
                // Without streamed accounts the elements are read from the tree, by the same
                // ReadAccount and so with the same rules. The size is set first, since each
                // element is read straight into its place.
                d.accounts.resize(a->size());
                for (std::size_t i = 0; i < a->size(); ++i) {
                    ReadAccount((*a)[i], index, i, d.accounts[i]);
                }
            }
        }
        if (const json* t = Member(v, "texts")) {
            const std::string p = Child(path, "texts");
            if (!t->is_object()) {
                Fault(p, "must be an object");
            } else {
                for (const auto& [key, value] : t->items()) {
                    const std::string kp = Quoted(p, key);
                    std::int32_t kind = 0;
                    // Kind has reported the key already; without a number there is no entry to
                    // store the text under.
                    if (!Kind(key, kp, kind)) continue;
                    if (!value.is_string()) {
                        Fault(kp, "must be a string");
                        continue;
                    }
                    // The reference is to the map's own entry, so the check needs no copy. Kind
                    // admits one spelling for each number, so two different keys do not meet in
                    // one entry.
                    std::string& text = d.texts[kind] = value.get<std::string>();
                    StoredText(text, kp);
                }
            }
        }
        if (const json* f = Member(v, "faults")) ReadFaults(*f, Child(path, "faults"), d.faults);
    }

    void ReadRoot(const json& root, Document& doc) {
        if (!Object(root, "",
                    {"format", "version", "current_user", "users", "host", "data_sets"})) {
            return;
        }
        std::string format;
        const json* fv = Member(root, "format");
        if (fv == nullptr) {
            Fault("format", "is required");
        } else if (!fv->is_string() || fv->get<std::string>() != "fsexport-store") {
            // A wrong format or version is reported without stopping, so the faults in the rest of
            // the document are listed in the same run.
            Fault("format", "must be \"fsexport-store\"");
        }
        const json* vv = Member(root, "version");
        if (vv == nullptr) {
            Fault("version", "is required");
        } else if (!vv->is_number_integer() || vv->get<std::int64_t>() != 1) {
            Fault("version", "must be 1 (the version this program reads)");
        }
        const bool current = Text(root, "current_user", "", doc.currentUser, true);
        // ReadUser fills the ids in which current_user is looked up, so the users have to be read
        // before that test.
        bool usersRead = false;
        if (const json* u = Member(root, "users")) {
            if (!u->is_array()) {
                Fault("users", "must be an array");
            } else {
                usersRead = true;
                // Each element gets its place in advance; one that is not even an object keeps an
                // empty User there, and the later indexes still match the JSON.
                doc.users.resize(u->size());
                for (std::size_t i = 0; i < u->size(); ++i) ReadUser((*u)[i], i, doc.users[i]);
            }
        } else {
            Fault("users", "is required");
        }
        // Only a list of users that could be read tells whether the current user is in it.
        if (current && usersRead && userIds_.find(doc.currentUser) == userIds_.end()) {
            Fault("current_user", "names no user of users");
        }
        // host and data_sets may both be missing without a fault; the model then keeps its
        // defaults and an empty list.
        if (const json* h = Member(root, "host")) ReadHost(*h, doc.host);
        if (const json* d = Member(root, "data_sets")) {
            if (!d->is_array()) {
                Fault("data_sets", "must be an array");
            } else {
                // The index i is the same one under which the builder stored the streamed
                // accounts, so data sets must be read by their place in the array.
                doc.dataSets.resize(d->size());
                for (std::size_t i = 0; i < d->size(); ++i) {
                    ReadDataSet((*d)[i], i, doc.dataSets[i]);
                }
            }
        }
    }

  private:
    // From each id to the index of the first user that has it; Unique reports repeats against that
    // index.
    std::unordered_map<std::string, std::size_t> userIds_;
    // The same for the data sets' data_id values, kept apart because a user and a data set may
    // share a text.
    std::unordered_map<std::string, std::size_t> dataIds_;
};

// The same rules over a model that did not come through the reader (a loaded store).
class ModelChecker : public RuleChecks {
  public:
    // Checks what the model's types leave open. Sums and codes, for example, may take any value of
    // their type and need no test here.
    void Check(const Document& doc) {
        std::unordered_map<std::string, std::size_t> users;
        for (std::size_t i = 0; i < doc.users.size(); ++i) {
            const std::string p = UserPath(i, doc.users[i].id) + ".id";
            UserId(doc.users[i].id, p);
            Unique(users, doc.users[i].id, i, p, "id", "users");
        }
        // No condition as in ReadRoot: a model's list of users is always there, and an empty one
        // means that the current user is unknown.
        if (users.find(doc.currentUser) == users.end()) {
            Fault("current_user", "names no user of users");
        }
        for (const auto& [type, folder] : doc.host.folders) {
            // The numeric type is turned back into the JSON key, so that the line reads as the
            // reader's would: host.folders["1"].
            Folder(folder, Quoted("host.folders", std::to_string(type)));
        }
        std::unordered_map<std::string, std::size_t> ids;
        for (std::size_t i = 0; i < doc.dataSets.size(); ++i) {
            const DataSet& d = doc.dataSets[i];
            const std::string path = DataSetPath(i, d.dataId);
            Name(d.dataId, path + ".data_id", 1, 15);
            Unique(ids, d.dataId, i, path + ".data_id", "data_id", "data_sets");
            Name(d.companyName, path + ".company_name", 0, 259);
            Period(d.periodStart, d.periodEnd, path);
            for (std::size_t j = 0; j < d.accounts.size(); ++j) {
                const Account& a = d.accounts[j];
                // The key is a number in the model, and its decimal text gives the same path that
                // PeekInteger leads to when JSON is read.
                const std::string ap = AccountPath(i, j, std::to_string(a.key), a.name);
                Name(a.name, ap + ".name", 0, 64);
                Name(a.totalName, ap + ".total_name", 0, 20);
            }
            for (const auto& [kind, text] : d.texts) {
                StoredText(text, Quoted(path + ".texts", std::to_string(kind)));
            }
        }
    }
};

// Builds the document's tree from the parse, except for the accounts of the data sets: each
// account is built alone, checked and turned into the model as soon as it is parsed, and its
// tree dropped, so that the tree of a big document never holds its accounts at once (the
// parsed tree of an account takes many times its text). The tree keeps the "accounts" member
// as an empty array; the reader takes the accounts read here in its place.
class AccountStreamingBuilder : public nlohmann::json_sax<json> {
  public:
    // root, reader and counts are held by reference and must outlive the builder. The false tells
    // the library's tree builder not to throw on a parse error.
    AccountStreamingBuilder(json& root, Reader& reader, const std::vector<std::size_t>& counts)
        : tree_(root, false), reader_(reader), counts_(counts) {}

    // This and the other scalar events are wrapped in a lambda because only Value knows who
    // receives them: the document's tree or the account being built.
    bool null() override {
        return Value([&](auto& to) { return to.null(); });
    }
    bool boolean(bool b) override {
        return Value([&](auto& to) { return to.boolean(b); });
    }
    bool number_integer(number_integer_t n) override {
        return Value([&](auto& to) { return to.number_integer(n); });
    }
    bool number_unsigned(number_unsigned_t n) override {
        return Value([&](auto& to) { return to.number_unsigned(n); });
    }
    bool number_float(number_float_t n, const string_t& text) override {
        return Value([&](auto& to) { return to.number_float(n, text); });
    }
    bool string(string_t& text) override {
        return Value([&](auto& to) { return to.string(text); });
    }
    bool binary(binary_t& b) override {
        return Value([&](auto& to) { return to.binary(b); });
    }
    bool key(string_t& key) override {
        // A key inside an account belongs to that account alone; the top frame is then the
        // accounts array, which has no keys.
        if (account_) return account_->key(key);
        // Open recognises data_sets and accounts by the keys remembered here, so it has to be set
        // before the member's value arrives.
        frames_.back().key = key;
        return tree_.key(key);
    }
    bool start_object(std::size_t n) override { return Open(true, n); }
    bool start_array(std::size_t n) override { return Open(false, n); }
    bool end_object() override {
        // Close is shared by both kinds of end and learns from this flag which event to pass on.
        closing_object_ = true;
        return Close();
    }
    bool end_array() override {
        closing_object_ = false;
        return Close();
    }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        error = e.what();
        return false;
    }

    std::string error;

  private:
    using Tree = nlohmann::detail::json_sax_dom_parser<json>;

    // One open object or array of the document's tree. The inside of an account gets no frames;
    // accountDepth_ alone follows it.
    struct Frame {
        bool object;
        bool accounts;      // the accounts array of a data set
        std::string key;    // the current member's key (objects)
        std::size_t count;  // elements begun (arrays)
    };

    // The value goes to the account being built, or is an account of its own, or goes to the
    // tree.
    template <class Event>
    bool Value(Event event) {
        // Must be tested before InAccounts, which stays true while an account is being built; in
        // the other order each member of an account would start a new one.
        if (account_) return event(*account_);
        if (InAccounts()) {
            // An element that is a bare value, as in "accounts": [5], goes through the same steps
            // as a real account. It so keeps its index, and ReadAccount reports that it must be an
            // object.
            BeginAccount();
            const bool ok = event(*account_);
            EndAccount();
            return ok;
        }
        Begin();
        return event(tree_);
    }

    bool Open(bool object, std::size_t n) {
        if (account_) {
            // Counts the brackets open within the account: the array of debit_a raises it from 1
            // to 2, and its end brings it back to 1.
            ++accountDepth_;
            return object ? account_->start_object(n) : account_->start_array(n);
        }
        if (InAccounts()) {
            BeginAccount();
            // The 1 stands for the account's own bracket. When Close brings the depth to 0, the
            // account is complete.
            accountDepth_ = 1;
            return object ? account_->start_object(n) : account_->start_array(n);
        }
        // Counts this value in the array around it, so it must run before the new frame is pushed.
        Begin();
        bool accounts = false;
        if (!object && frames_.size() == 1 && frames_[0].object && frames_[0].key == "data_sets") {
            reader_.streamed.clear();  // a later "data_sets" replaces an earlier one
        }
        if (!object && frames_.size() == 3 && frames_[0].object && frames_[0].key == "data_sets" &&
            !frames_[1].object && frames_[2].object && frames_[2].key == "accounts") {
            accounts = true;
            // The data set was counted when it was opened, so its index is one less than the
            // count: 0 while the first is open.
            const std::size_t dataSet = frames_[1].count - 1;
            if (reader_.streamed.size() <= dataSet) reader_.streamed.resize(dataSet + 1);
            // Starts an empty holder, which also drops the accounts of an earlier accounts array
            // in the same data set.
            reader_.streamed[dataSet].emplace();
            if (dataSet < counts_.size()) {
                // With the size known from the first pass, the vector is allocated once and does
                // not have to move its accounts as it grows.
                reader_.streamed[dataSet]->accounts.reserve(counts_[dataSet]);
            }
        }
        // Only the accounts array itself is opened in the tree. Its elements are caught by
        // InAccounts from here on, which leaves it empty there.
        frames_.push_back(Frame{object, accounts, {}, 0});
        return object ? tree_.start_object(n) : tree_.start_array(n);
    }

    bool Close() {
        if (account_) {
            // The builder's own events; which of the two ends it is, it knows itself.
            const bool ok = closing_object_ ? account_->end_object() : account_->end_array();
            // The end event has to reach the account's builder first, since EndAccount reads the
            // finished tree.
            if (--accountDepth_ == 0) EndAccount();
            return ok;
        }
        // The end of the accounts array itself comes here as well, because account_ is empty
        // between two accounts.
        frames_.pop_back();
        return closing_object_ ? tree_.end_object() : tree_.end_array();
    }

    // Looks only at the innermost frame, so it is false for the other arrays and objects of a data
    // set, such as texts.
    bool InAccounts() const { return !frames_.empty() && frames_.back().accounts; }

    // A value begins in the tree: an array counts its elements.
    void Begin() {
        // Members of an object are told apart by their key and need no count.
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().count;
    }

    void BeginAccount() {
        // Done here because Begin is not called for accounts, whose events bypass the tree.
        ++frames_.back().count;
        element_ = json();
        // The builder writes into element_ by reference, so element_ is emptied before and must
        // stay in place until the account ends.
        account_.emplace(element_, false);
    }

    void EndAccount() {
        // Ends the builder before the tree it wrote is used; an empty account_ also sends the next
        // event back to the frames.
        account_.reset();
        // frames_[1] is the data_sets array and the last frame the accounts array. Both counts
        // include the current element, so the first account of the first data set is passed as 0,
        // 0.
        reader_.StreamAccount(element_, frames_[1].count - 1, frames_.back().count - 1);
        // Releases this account's tree at once, so that not more than one of them exists at a
        // time.
        element_ = json();
    }

    Tree tree_;
    Reader& reader_;
    const std::vector<std::size_t>& counts_;
    std::vector<Frame> frames_;
    std::optional<Tree> account_;  // the account being built
    // The tree of the one account being built; account_ refers to it.
    json element_;
    std::size_t accountDepth_ = 0;
    bool closing_object_ = false;
};

// Where the text stops being JSON, as a person counts: line and column from 1.
std::string Position(std::string_view text, std::size_t position) {
    // When the text ends too early, the reported position may lie behind its last character; the
    // loop must not read there.
    const std::size_t end = position < text.size() ? position : text.size();
    std::size_t line = 1;
    std::size_t lineStart = 0;
    // Example: with "{" and a newline as the first line and position 5, the newline at index 1
    // sets line to 2 and lineStart to 2, and the column is 5 - 2 = 3.
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // position counts the character that failed; the column is that character's.
    const std::size_t column = end > lineStart ? end - lineStart : 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's reason without its own prefixes ("[json.exception.parse_error.101] parse error
// at line 1, column 2: ").
std::string Reason(const std::string& what) {
    std::string reason = what;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    if (reason.rfind("[json.exception.", 0) == 0) {
        const std::size_t close = reason.find("] ");
        if (close != std::string::npos) reason.erase(0, close + 2);
    }
    // The library's out-of-range messages have no such second part; "number overflow parsing ..."
    // is left as it stands, and ReadDocument looks for exactly that beginning.
    if (reason.rfind("parse error", 0) == 0) {
        const std::size_t colon = reason.find(": ");
        if (colon != std::string::npos) reason.erase(0, colon + 2);
    }
    return reason;
}

}  // namespace

// Lists the faults of a model by the rules that the reader applies, users first, then the folders
// and the data sets; an empty list means that it keeps them.
std::vector<std::string> CheckDocumentRules(const Document& document) {
    ModelChecker checker;
    checker.Check(document);
    // The list is a member of a local object and would be copied without the move.
    return std::move(checker.faults);
}

ReadResult ReadDocument(std::string_view jsonText) {
    ReadResult result;
    // One pass over the text finds the keys given twice and the first place that is not JSON;
    // a text that is not JSON gets that one line, with where it is.
    DuplicateKeyFinder duplicates(result.faults);
    // The answer is not needed: the handlers stop for nothing but a parse error, and that sets
    // errorPosition.
    json::sax_parse(jsonText.begin(), jsonText.end(), &duplicates);
    if (duplicates.errorPosition) {
        const std::string where = Position(jsonText, *duplicates.errorPosition);
        const std::string reason = Reason(duplicates.error);
        const std::string overflow = "number overflow parsing ";
        // assign replaces the whole list, so duplicate keys found before the broken place are
        // dropped. A number such as 1e999 is valid JSON in form but beyond a double, and so gets a
        // wording of its own.
        result.faults.assign(1, reason.rfind(overflow, 0) == 0
                                    ? "(document): " + where + ": the number " +
                                          reason.substr(overflow.size()) +
                                          " is beyond the range of the document's numbers"
                                    : "(document): not a JSON document: " + where + ": " + reason);
        return result;
    }
    // The second pass builds the tree and reads the accounts on the way.
    json root;
    // Declared before the builder, which refers to it and fills its streamed accounts during the
    // parse.
    Reader reader;
    AccountStreamingBuilder builder(root, reader, duplicates.accountCounts);
    if (!json::sax_parse(jsonText.begin(), jsonText.end(), &builder)) {
        // Replaces the duplicate-key lines too, so that a text that could not be parsed gets one
        // line here as well.
        result.faults.assign(1, "(document): not a JSON document: " + Reason(builder.error));
        return result;
    }
    Document doc;
    // Only after the parse, when every accounts array has been streamed; ReadRoot moves the
    // accounts out of the reader, so it can run once.
    reader.ReadRoot(root, doc);
    // The reader's lines follow the duplicate keys that the first pass has already put into the
    // list.
    for (std::string& f : reader.faults) result.faults.push_back(std::move(f));
    // A repeated key alone is enough to withhold the document, even when all the values that were
    // read keep the rules.
    if (result.faults.empty()) result.document = std::move(doc);
    return result;
}

}  // namespace fsx::store

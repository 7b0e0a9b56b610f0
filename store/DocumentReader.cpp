#include "store/DocumentReader.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unordered_map>

#include "framework/Cp932.h"
#include "store/CalendarDate.h"

namespace fsx::store {
namespace {

using json = nlohmann::json;

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

std::string Child(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}
std::string Index(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}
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
        Frame& top = frames_.back();
        top.current = key;
        if (!top.keys.insert(key).second) {
            faults_.push_back(CurrentPath() + ": occurs twice in its object");
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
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
        EnterChild();
        frames_.push_back(Frame{object, {}, {}, 0});
        return true;
    }
    bool Leave() {
        frames_.pop_back();
        return true;
    }
    void EnterChild() {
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

    std::vector<std::string>& faults_;
    std::vector<Frame> frames_;
};

class Reader {
  public:
    std::vector<std::string> faults;

    void Fault(const std::string& path, const std::string& reason) {
        faults.push_back((path.empty() ? std::string("(document)") : path) + ": " + reason);
    }

    // An object whose keys are all known; unknown keys are faults.
    bool Object(const json& v, const std::string& path, std::initializer_list<const char*> known) {
        if (!v.is_object()) {
            Fault(path, "must be an object");
            return false;
        }
        for (const auto& [key, value] : v.items()) {
            bool isKnown = false;
            for (const char* k : known) isKnown = isKnown || key == k;
            if (!isKnown) Fault(Child(path, key), "is not a key of this object");
        }
        return true;
    }

    static const json* Member(const json& obj, const char* key) {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }

    // An integer from lo to hi.
    bool Integer(const json& v, const std::string& path, std::int64_t lo, std::int64_t hi,
                 std::int64_t& out) {
        bool ok = false;
        if (v.is_number_unsigned()) {
            const std::uint64_t u = v.get<std::uint64_t>();
            ok = u <= static_cast<std::uint64_t>(kInt64Max) && static_cast<std::int64_t>(u) <= hi &&
                 static_cast<std::int64_t>(u) >= lo;
            if (ok) out = static_cast<std::int64_t>(u);
        } else if (v.is_number_integer()) {
            const std::int64_t s = v.get<std::int64_t>();
            ok = s >= lo && s <= hi;
            if (ok) out = s;
        } else {
            Fault(path, "must be an integer");
            return false;
        }
        if (!ok) Fault(path, RangeText(lo, hi));
        return ok;
    }

    static std::string RangeText(std::int64_t lo, std::int64_t hi) {
        if (lo == kInt32Min && hi == kInt32Max) return "must be a 32-bit signed integer";
        if (lo == kInt64Min && hi == kInt64Max) return "must be a 64-bit signed integer";
        if (lo == -32768 && hi == 32767) return "must be a 16-bit signed integer";
        return "must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
    }

    template <class T>
    void Field(const json& obj, const char* key, const std::string& path, std::int64_t lo,
               std::int64_t hi, T& out, bool required) {
        const json* v = Member(obj, key);
        if (v == nullptr) {
            if (required) Fault(Child(path, key), "is required");
            return;
        }
        std::int64_t value = 0;
        if (Integer(*v, Child(path, key), lo, hi, value)) out = static_cast<T>(value);
    }

    void Text(const json& obj, const char* key, const std::string& path, std::string& out,
              bool required) {
        const json* v = Member(obj, key);
        if (v == nullptr) {
            if (required) Fault(Child(path, key), "is required");
            return;
        }
        if (!v->is_string()) {
            Fault(Child(path, key), "must be a string");
            return;
        }
        out = v->get<std::string>();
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
            bool ok = s.size() > 2 && s.size() <= 10 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
            std::uint32_t value = 0;
            for (std::size_t i = 2; ok && i < s.size(); ++i) {
                const char c = s[i];
                int digit = -1;
                if (c >= '0' && c <= '9') digit = c - '0';
                if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
                if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
                ok = digit >= 0;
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
        if (!v->is_array() || v->size() != kSumPositions) {
            Fault(p, "must be an array of exactly 15 integers");
            return;
        }
        for (std::size_t i = 0; i < out.size(); ++i) {
            std::int64_t value = 0;
            if (Integer((*v)[i], Index(p, i), kInt64Min, kInt64Max, value)) out[i] = value;
        }
    }

    // A key that names a kind: a 32-bit decimal number in its plain form.
    bool Kind(const std::string& key, const std::string& path, std::int32_t& out) {
        std::size_t i = key.size() > 0 && key[0] == '-' ? 1 : 0;
        bool ok = i < key.size() && key.size() - i <= 10 && !(key[i] == '0' && key.size() > i + 1);
        for (std::size_t j = i; ok && j < key.size(); ++j) ok = key[j] >= '0' && key[j] <= '9';
        std::int64_t value = 0;
        if (ok) {
            value = std::stoll(key);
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
                return;
            }
            for (const auto& [key, value] : f->items()) {
                const std::string p = Quoted(fp, key);
                if (key != "0" && key != "1") {
                    Fault(p, "is not a folder type (\"0\" output, \"1\" settings)");
                    continue;
                }
                if (!value.is_string()) {
                    Fault(p, "must be a string");
                    continue;
                }
                host.folders[key[0] - '0'] = value.get<std::string>();
            }
        }
    }

    void ReadUser(const json& v, const std::string& path, User& user) {
        if (!Object(v, path, {"id", "selected"})) return;
        Text(v, "id", path, user.id, true);
        const json* s = Member(v, "selected");
        const std::string p = Child(path, "selected");
        if (s == nullptr) {
            Fault(p, "is required");
        } else if (!s->is_array() || s->size() != 2) {
            Fault(p, "must be an array of two 32-bit integers");
        } else {
            std::int64_t a = 0;
            std::int64_t b = 0;
            if (Integer((*s)[0], Index(p, 0), kInt32Min, kInt32Max, a)) {
                user.selected1 = static_cast<std::int32_t>(a);
            }
            if (Integer((*s)[1], Index(p, 1), kInt32Min, kInt32Max, b)) {
                user.selected2 = static_cast<std::int32_t>(b);
            }
        }
    }

    void ReadAccount(const json& v, const std::string& path, Account& a) {
        if (!Object(v, path,
                    {"key", "name", "total_name", "row_kind", "side", "code", "debit_a", "credit_a",
                     "debit_b", "credit_b"})) {
            return;
        }
        Field(v, "key", path, kInt32Min, kInt32Max, a.key, true);
        Text(v, "name", path, a.name, true);
        Text(v, "total_name", path, a.totalName, false);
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
                if (Kind(key, kp, kind) && Integer(value, kp, kInt32Min, kInt32Max, result)) {
                    f.texts[kind] = static_cast<std::int32_t>(result);
                }
            }
        }
    }

    void ReadDataSet(const json& v, const std::string& path, DataSet& d) {
        if (!Object(v, path,
                    {"data_id", "data_no", "company_name", "period_start", "period_end",
                     "cost_report", "interim", "intro_month", "companies_act_level",
                     "consumption_tax", "accounts", "texts", "faults"})) {
            return;
        }
        Text(v, "data_id", path, d.dataId, true);
        Field(v, "data_no", path, kInt32Min, kInt32Max, d.dataNo, true);
        Text(v, "company_name", path, d.companyName, true);
        Field(v, "period_start", path, kInt32Min, kInt32Max, d.periodStart, true);
        Field(v, "period_end", path, kInt32Min, kInt32Max, d.periodEnd, true);
        Field(v, "cost_report", path, kInt32Min, kInt32Max, d.costReport, false);
        Field(v, "interim", path, kInt32Min, kInt32Max, d.interim, false);
        Field(v, "intro_month", path, -32768, 32767, d.introMonth, false);
        Field(v, "companies_act_level", path, 0, 255, d.companiesActLevel, false);
        Field(v, "consumption_tax", path, 0, 255, d.consumptionTax, false);
        if (const json* a = Member(v, "accounts")) {
            const std::string p = Child(path, "accounts");
            if (!a->is_array()) {
                Fault(p, "must be an array");
            } else {
                d.accounts.resize(a->size());
                for (std::size_t i = 0; i < a->size(); ++i) {
                    ReadAccount((*a)[i], Index(p, i), d.accounts[i]);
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
                    if (!Kind(key, kp, kind)) continue;
                    if (!value.is_string()) {
                        Fault(kp, "must be a string");
                        continue;
                    }
                    d.texts[kind] = value.get<std::string>();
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
            Fault("format", "must be \"fsexport-store\"");
        }
        const json* vv = Member(root, "version");
        if (vv == nullptr) {
            Fault("version", "is required");
        } else if (!vv->is_number_integer() || vv->get<std::int64_t>() != 1) {
            Fault("version", "must be 1 (the version this program reads)");
        }
        Text(root, "current_user", "", doc.currentUser, true);
        if (const json* u = Member(root, "users")) {
            if (!u->is_array()) {
                Fault("users", "must be an array");
            } else {
                doc.users.resize(u->size());
                for (std::size_t i = 0; i < u->size(); ++i) {
                    ReadUser((*u)[i], Index("users", i), doc.users[i]);
                }
            }
        } else {
            Fault("users", "is required");
        }
        if (const json* h = Member(root, "host")) ReadHost(*h, doc.host);
        if (const json* d = Member(root, "data_sets")) {
            if (!d->is_array()) {
                Fault("data_sets", "must be an array");
            } else {
                doc.dataSets.resize(d->size());
                for (std::size_t i = 0; i < d->size(); ++i) {
                    ReadDataSet((*d)[i], Index("data_sets", i), doc.dataSets[i]);
                }
            }
        }
    }
};

// Rules on texts, in code page 932.
class RuleChecker {
  public:
    std::vector<std::string> faults;

    void Fault(const std::string& path, const std::string& reason) {
        faults.push_back(path + ": " + reason);
    }

    // The code page 932 length, or -1 (reported) when a character does not map.
    long Bytes(const std::string& text, const std::string& path) {
        try {
            return static_cast<long>(cp932::FromUtf8(text).size());
        } catch (const cp932::ConversionError& e) {
            Fault(path, std::string("holds a character that code page 932 cannot hold (") +
                            e.what() + ")");
            return -1;
        }
    }

    static bool HasControl(const std::string& text) {
        for (const char c : text) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7F) return true;
        }
        return false;
    }

    void Length(const std::string& text, const std::string& path, long minBytes, long maxBytes) {
        const long n = Bytes(text, path);
        if (n < 0) return;
        if (n < minBytes || n > maxBytes) {
            const std::string range =
                minBytes > 0 ? std::to_string(minBytes) + " to " + std::to_string(maxBytes)
                             : "at most " + std::to_string(maxBytes);
            Fault(path,
                  "must be " + range + " bytes in code page 932 (is " + std::to_string(n) + ")");
        }
    }

    void NoControl(const std::string& text, const std::string& path) {
        if (HasControl(text)) Fault(path, "must not hold control characters");
    }

    void NoNul(const std::string& text, const std::string& path) {
        if (text.find('\0') != std::string::npos) Fault(path, "must not hold a NUL character");
    }

    static bool IsWindowsFolder(const std::string& text) {
        const bool drive =
            text.size() >= 3 &&
            ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) &&
            text[1] == ':' && text[2] == '\\';
        const bool share =
            text.size() >= 3 && text[0] == '\\' && text[1] == '\\' && text[2] != '\\';
        return drive || share;
    }

    void Check(const Document& doc) {
        std::unordered_map<std::string, std::size_t> users;
        for (std::size_t i = 0; i < doc.users.size(); ++i) {
            const std::string p = Index("users", i) + ".id";
            const std::string& id = doc.users[i].id;
            Length(id, p, 1, 64);
            if (HasControl(id) || id.find('/') != std::string::npos ||
                id.find(':') != std::string::npos) {
                Fault(p, "must not hold \"/\", \":\" or control characters");
            }
            auto [it, fresh] = users.emplace(id, i);
            if (!fresh) Fault(p, "is also the id of " + Index("users", it->second));
        }
        if (users.find(doc.currentUser) == users.end()) {
            Fault("current_user", "names no user of users");
        }
        for (const auto& [type, folder] : doc.host.folders) {
            const std::string p = Quoted("host.folders", std::to_string(type));
            if (folder.empty()) continue;
            const long n = Bytes(folder, p);
            if (n < 0) continue;
            const std::string sj = cp932::FromUtf8(folder);
            if (!IsWindowsFolder(folder) || !cp932::EndsWithBackslash(sj) || HasControl(folder) ||
                n > 260) {
                Fault(p,
                      "must be a Windows folder (\"C:\\...\\\" or \"\\\\server\\share\\\") of at "
                      "most 260 bytes ending with a backslash, or \"\"");
            }
        }
        std::unordered_map<std::string, std::size_t> ids;
        for (std::size_t i = 0; i < doc.dataSets.size(); ++i) {
            const DataSet& d = doc.dataSets[i];
            const std::string path = Index("data_sets", i);
            Length(d.dataId, path + ".data_id", 1, 15);
            NoControl(d.dataId, path + ".data_id");
            auto [it, fresh] = ids.emplace(d.dataId, i);
            if (!fresh)
                Fault(path + ".data_id",
                      "is also the data_id of " + Index("data_sets", it->second));
            Length(d.companyName, path + ".company_name", 0, 259);
            NoNul(d.companyName, path + ".company_name");
            const bool startOk = IsCalendarDate(d.periodStart);
            const bool endOk = IsCalendarDate(d.periodEnd);
            if (!startOk) Fault(path + ".period_start", "must be a calendar date yyyymmdd");
            if (!endOk) Fault(path + ".period_end", "must be a calendar date yyyymmdd");
            if (startOk && endOk) {
                if (d.periodEnd <= d.periodStart) {
                    Fault(path + ".period_end", "must be after period_start");
                } else if (static_cast<std::int64_t>(d.periodEnd) >=
                           static_cast<std::int64_t>(d.periodStart) + 10000) {
                    Fault(path + ".period_end",
                          "must be before the same date one year after period_start");
                }
            }
            for (std::size_t j = 0; j < d.accounts.size(); ++j) {
                const Account& a = d.accounts[j];
                const std::string ap = Index(path + ".accounts", j);
                Length(a.name, ap + ".name", 0, 64);
                NoControl(a.name, ap + ".name");
                Length(a.totalName, ap + ".total_name", 0, 20);
                NoControl(a.totalName, ap + ".total_name");
            }
            for (const auto& [kind, text] : d.texts) {
                const std::string tp = Quoted(path + ".texts", std::to_string(kind));
                Bytes(text, tp);
                NoNul(text, tp);
            }
        }
    }
};

}  // namespace

std::vector<std::string> CheckDocumentRules(const Document& document) {
    RuleChecker checker;
    checker.Check(document);
    return std::move(checker.faults);
}

ReadResult ReadDocument(std::string_view jsonText) {
    ReadResult result;
    json root;
    try {
        root = json::parse(jsonText.begin(), jsonText.end());
    } catch (const json::exception& e) {
        // Also a number beyond a double (out_of_range), which the parser throws while parsing.
        result.faults.push_back(std::string("(document): not a JSON document: ") + e.what());
        return result;
    }
    DuplicateKeyFinder duplicates(result.faults);
    json::sax_parse(jsonText.begin(), jsonText.end(), &duplicates);
    Reader reader;
    Document doc;
    reader.ReadRoot(root, doc);
    for (std::string& f : reader.faults) result.faults.push_back(std::move(f));
    if (result.faults.empty()) {
        result.faults = CheckDocumentRules(doc);
    }
    if (result.faults.empty()) result.document = std::move(doc);
    return result;
}

}  // namespace fsx::store

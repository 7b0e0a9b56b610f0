// The document's rules: each rejected document names the JSON path and the reason.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "store/DocumentReader.h"
#include "store/DocumentWriter.h"

namespace {

using fsx::store::ReadDocument;
using json = nlohmann::json;

// The valid document from which the tests start. It is built anew on each call, so a test may
// change its copy freely. It covers both forms of an account's code, a "0x" string and a plain
// number, and leaves out several optional fields so that their defaults can be checked.
json Base() {
    return json::parse(R"({
      "format": "fsexport-store", "version": 1, "current_user": "U001",
      "users": [ { "id": "U001", "selected": [1, 5] }, { "id": "U002", "selected": [1, 6] } ],
      "host": { "initiate": 0, "exp_sys_link": 0, "folders": { "0": "Z:\\home\\me\\Documents\\" } },
      "data_sets": [ {
        "data_id": "D0005", "data_no": 5, "company_name": "株式会社サンプル製作所",
        "period_start": 20250401, "period_end": 20260331,
        "accounts": [
          { "key": 1110000, "name": "現金", "side": 1, "code": "0x80880100",
            "debit_a": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15] },
          { "key": 1120000, "name": "ソフトウェア", "side": 1, "code": 2156150784 } ],
        "texts": { "0": "Note=1\r\n", "1000": "" },
        "faults": {} } ]
    })");
}

// dump() escapes control characters, so a TAB in a value reaches the reader as \t in valid JSON.
// Written raw, it would be a syntax error and the rule under test would never be reached.
std::string Text(const json& j) { return j.dump(); }

TEST(DocumentReader, AcceptsTheExampleAndFillsDefaults) {
    const auto result = ReadDocument(Text(Base()));
    // The message after the assertion is evaluated just when it fails, so front() is never called
    // on an empty list.
    ASSERT_TRUE(result.faults.empty()) << result.faults.front();
    ASSERT_TRUE(result.document.has_value());
    const auto& d = result.document->dataSets.at(0);
    // The one default here that isn't zero: a data set that leaves out companies_act_level gets 1,
    // whereas consumption_tax and intro_month get 0.
    EXPECT_EQ(d.companiesActLevel, 1);
    EXPECT_EQ(d.consumptionTax, 0);
    EXPECT_EQ(d.introMonth, 0);
    EXPECT_EQ(d.accounts.at(0).code, 0x80880100u);
    EXPECT_EQ(d.accounts.at(1).code, 2156150784u);
    EXPECT_EQ(d.accounts.at(0).debitA[14], 15);
    // credit_b is missing from this account, and a missing list of sums reads as zeros.
    EXPECT_EQ(d.accounts.at(1).creditB[7], 0);
    EXPECT_EQ(d.accounts.at(0).totalName, "");
    // The text of kind 1000 is empty but still counts as present.
    EXPECT_EQ(d.texts.size(), 2u);
    EXPECT_EQ(d.faults.moveNext.result, 0);
    // A folder that isn't named stays absent. It isn't filled in as "", which is a value of its
    // own.
    EXPECT_EQ(result.document->host.folders.count(1), 0u);
}

TEST(DocumentReader, AcceptsTheLimitsOfEachRule) {
    json j = Base();
    // Lengths count in code page 932, where the half-width ｱ takes one byte: 32 + 1 + 31 = 64. In
    // UTF-8 it takes three, and a count of those bytes would give 66 and refuse the id.
    j["users"][0]["id"] = std::string(32, 'x') + "ｱ" + std::string(31, 'y');  // 64 bytes
    // current_user must name one of the users, so it has to follow the changed id.
    j["current_user"] = j["users"][0]["id"];
    auto& d = j["data_sets"][0];
    // Three characters of two bytes and nine of one: 6 + 9 = 15. The second byte of 表, ソ and 能 in
    // code page 932 is 0x5C, the code of the backslash, so they also show up code that looks at
    // single bytes.
    d["data_id"] = "表ソ能ABCDEFGHI";  // 15 bytes
    d["company_name"] = std::string(259, 'c');
    d["period_start"] = 20240101;
    d["period_end"] = 20241231;  // a 366-day year
    d["intro_month"] = 99;
    d["companies_act_level"] = 255;
    // 62 + 2 = 64 bytes, the most a name may take.
    d["accounts"][0]["name"] = std::string(62, 'n') + "表";
    // Ten half-width characters of one byte and five of two bytes: 10 + 10 = 20.
    d["accounts"][0]["total_name"] = "ｿｿｿｿｿｿｿｿｿｿ能能能能能";  // 20 bytes
    d["accounts"][0]["row_kind"] = -128;
    d["accounts"][0]["code"] = "0xFFFFFFFF";
    d["accounts"][0]["credit_b"] = json::array();
    // Fifteen different values from INT64_MIN up to INT64_MIN + 14, the exact count the reader
    // asks for.
    for (int i = 0; i < 15; ++i) d["accounts"][0]["credit_b"].push_back(INT64_MIN + i);
    // A kind may be negative, and its text may hold markup characters as well as TAB, CR and LF.
    d["texts"]["-7"] = "&amp;<>\r\n\t";
    // 0 is the lowest sum at which move_next may stand.
    d["faults"] = json::parse(R"({"consumption_tax": -1, "move_next": {"at": 0, "result": 5000},
                                 "texts": {"100": 2, "with_buffer": true}})");
    j["host"]["folders"]["1"] = "";
    // The UNC form of a folder, whose last name ends with 表. The final backslash is a character of
    // its own after it, not the second byte of 表.
    j["host"]["folders"]["0"] = "\\\\server\\share\\帳表\\";
    // The lowest and highest 32-bit values. The braces make a JSON array of two numbers.
    j["users"][1]["selected"] = {-2147483648LL, 2147483647LL};
    const auto result = ReadDocument(Text(j));
    ASSERT_TRUE(result.faults.empty()) << result.faults.front();
    EXPECT_EQ(result.document->dataSets[0].accounts[0].creditB[0], INT64_MIN);
    EXPECT_EQ(result.document->dataSets[0].faults.texts.at(100), 2);
    EXPECT_TRUE(result.document->dataSets[0].faults.textsWithBuffer);
}

// One broken rule: how to break it in a valid document, and the fault that must come of it.
struct Rejected {
    // Shown when the case fails. The name "not JSON" also has a meaning for the test, which picks
    // the text to read by it.
    const char* name;
    // Changes a fresh copy of Base(), so cases don't build on each other and may stand in whatever
    // order.
    std::function<void(json&)> change;
    // Compared as the beginning of a fault, so a long reason may be cut short, as those of the
    // folders are.
    const char* fault;  // the line expected among the faults
};

const Rejected kRejected[] = {
    {"not JSON", [](json&) {}, "(document): not a JSON document"},
    {"wrong format", [](json& j) { j["format"] = "other"; }, "format: must be \"fsexport-store\""},
    {"missing format", [](json& j) { j.erase("format"); }, "format: is required"},
    {"other version", [](json& j) { j["version"] = 2; }, "version: must be 1"},
    {"unknown key", [](json& j) { j["data_sets"][0]["accounts"][0]["debits_a"] = 1; },
     "data_sets[0].accounts[0] (key 1110000 現金).debits_a: is not a key of this object"},
    {"current user unknown", [](json& j) { j["current_user"] = "U009"; },
     "current_user: names no user of users"},
    {"no users", [](json& j) { j.erase("users"); }, "users: is required"},
    {"empty user id", [](json& j) { j["users"][1]["id"] = ""; },
     "users[1].id: must be 1 to 64 bytes in code page 932 (is 0)"},
    {"user id of 65 bytes", [](json& j) { j["users"][1]["id"] = std::string(63, 'x') + "表"; },
     "users[1] (id xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx表).id: must be "
     "1 to 64 bytes in code page 932 (is 65)"},
    {"user id with slash", [](json& j) { j["users"][1]["id"] = "a/b"; },
     "users[1] (id a/b).id: must not hold \"/\", \":\" or control characters"},
    {"user id with colon", [](json& j) { j["users"][1]["id"] = "a:b"; },
     "users[1] (id a:b).id: must not hold \"/\", \":\" or control characters"},
    {"user id with tab", [](json& j) { j["users"][1]["id"] = "a\tb"; },
     "users[1] (id a\\u0009b).id: must not hold \"/\", \":\" or control characters"},
    {"duplicate user", [](json& j) { j["users"][1]["id"] = "U001"; },
     "users[1] (id U001).id: is also the id of users[0]"},
    {"one selection number", [](json& j) { j["users"][0]["selected"] = {1}; },
     "users[0] (id U001).selected: must be an array of two 32-bit integers"},
    {"selection beyond 32 bits", [](json& j) { j["users"][0]["selected"][1] = 2147483648LL; },
     "users[0] (id U001).selected[1]: must be a 32-bit signed integer"},
    {"initiate beyond 32 bits", [](json& j) { j["host"]["initiate"] = -2147483649LL; },
     "host.initiate: must be a 32-bit signed integer"},
    {"exp_sys_link not a number", [](json& j) { j["host"]["exp_sys_link"] = "1"; },
     "host.exp_sys_link: must be an integer"},
    {"folder type 2", [](json& j) { j["host"]["folders"]["2"] = "C:\\x\\"; },
     "host.folders[\"2\"]: is not a folder type"},
    {"folder without final backslash", [](json& j) { j["host"]["folders"]["0"] = "C:\\x"; },
     "host.folders[\"0\"]: must be a Windows folder"},
    {"folder ending in the second byte of 表",
     [](json& j) { j["host"]["folders"]["1"] = "C:\\帳表"; },
     "host.folders[\"1\"]: must be a Windows folder"},
    {"folder in POSIX form", [](json& j) { j["host"]["folders"]["0"] = "/home/me/"; },
     "host.folders[\"0\"]: must be a Windows folder"},
    {"empty data_id", [](json& j) { j["data_sets"][0]["data_id"] = ""; },
     "data_sets[0].data_id: must be 1 to 15 bytes in code page 932 (is 0)"},
    {"data_id of 16 bytes", [](json& j) { j["data_sets"][0]["data_id"] = "D00000000000000表"; },
     "data_sets[0] (data_id D00000000000000表).data_id: must be 1 to 15 bytes in code page 932 (is "
     "17)"},
    {"duplicate data_id",
     [](json& j) {
         j["data_sets"].push_back(j["data_sets"][0]);
         // data_no is made to differ, so the two data sets clash in their data_id.
         j["data_sets"][1]["data_no"] = 6;
     },
     "data_sets[1] (data_id D0005).data_id: is also the data_id of data_sets[0]"},
    {"company name of 260 bytes",
     [](json& j) { j["data_sets"][0]["company_name"] = std::string(258, 'a') + "能"; },
     "data_sets[0] (data_id D0005).company_name: must be at most 259 bytes in code page 932 (is "
     "260)"},
    {"company name with NUL",
     [](json& j) { j["data_sets"][0]["company_name"] = std::string("a\0b", 3); },
     "data_sets[0] (data_id D0005).company_name: must not hold control characters"},
    {"no data_no", [](json& j) { j["data_sets"][0].erase("data_no"); },
     "data_sets[0] (data_id D0005).data_no: is required"},
    {"31 June", [](json& j) { j["data_sets"][0]["period_start"] = 20250631; },
     "data_sets[0] (data_id D0005).period_start: must be a calendar date yyyymmdd"},
    {"29 February of a common year", [](json& j) { j["data_sets"][0]["period_end"] = 20250229; },
     "data_sets[0] (data_id D0005).period_end: must be a calendar date yyyymmdd"},
    {"end before start", [](json& j) { j["data_sets"][0]["period_end"] = 20250331; },
     "data_sets[0] (data_id D0005).period_end: must be after period_start"},
    {"end equal to start", [](json& j) { j["data_sets"][0]["period_end"] = 20250401; },
     "data_sets[0] (data_id D0005).period_end: must be after period_start"},
    {"a year and a day", [](json& j) { j["data_sets"][0]["period_end"] = 20260401; },
     "data_sets[0] (data_id D0005).period_end: must be before the same date one year after "
     "period_start"},
    {"intro month beyond 16 bits", [](json& j) { j["data_sets"][0]["intro_month"] = 32768; },
     "data_sets[0] (data_id D0005).intro_month: must be a 16-bit signed integer"},
    {"companies act level 256", [](json& j) { j["data_sets"][0]["companies_act_level"] = 256; },
     "data_sets[0] (data_id D0005).companies_act_level: must be an integer from 0 to 255"},
    {"negative consumption tax byte", [](json& j) { j["data_sets"][0]["consumption_tax"] = -1; },
     "data_sets[0] (data_id D0005).consumption_tax: must be an integer from 0 to 255"},
    {"cost report flag as a fraction", [](json& j) { j["data_sets"][0]["cost_report"] = 1.5; },
     "data_sets[0] (data_id D0005).cost_report: must be an integer"},
    {"accounts not an array", [](json& j) { j["data_sets"][0]["accounts"] = json::object(); },
     "data_sets[0] (data_id D0005).accounts: must be an array"},
    {"account without key", [](json& j) { j["data_sets"][0]["accounts"][1].erase("key"); },
     "data_sets[0].accounts[1] (ソフトウェア).key: is required"},
    {"account without name", [](json& j) { j["data_sets"][0]["accounts"][1].erase("name"); },
     "data_sets[0].accounts[1] (key 1120000).name: is required"},
    {"name of 65 bytes",
     [](json& j) { j["data_sets"][0]["accounts"][1]["name"] = std::string(61, 'a') + "ソソ"; },
     "data_sets[0].accounts[1] (key 1120000 "
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaソソ).name: must be at most 64 "
     "bytes in code page 932 (is 65)"},
    {"name with line feed", [](json& j) { j["data_sets"][0]["accounts"][1]["name"] = "a\nb"; },
     "data_sets[0].accounts[1] (key 1120000 a\\u000Ab).name: must not hold control characters"},
    {"second name of 21 bytes",
     [](json& j) { j["data_sets"][0]["accounts"][1]["total_name"] = std::string(19, 'a') + "表"; },
     "data_sets[0].accounts[1] (key 1120000 ソフトウェア).total_name: must be at most 20 bytes in "
     "code page 932 (is 21)"},
    {"character outside code page 932",
     [](json& j) { j["data_sets"][0]["accounts"][0]["name"] = "現金😀"; },
     "data_sets[0].accounts[0] (key 1110000 現金😀).name: holds a character that code page 932 "
     "cannot hold"},
    {"row kind 128", [](json& j) { j["data_sets"][0]["accounts"][0]["row_kind"] = 128; },
     "data_sets[0].accounts[0] (key 1110000 現金).row_kind: must be an integer from -128 to 127"},
    {"no side", [](json& j) { j["data_sets"][0]["accounts"][0].erase("side"); },
     "data_sets[0].accounts[0] (key 1110000 現金).side: is required"},
    {"side 256", [](json& j) { j["data_sets"][0]["accounts"][0]["side"] = 256; },
     "data_sets[0].accounts[0] (key 1110000 現金).side: must be an integer from 0 to 255"},
    {"no code", [](json& j) { j["data_sets"][0]["accounts"][0].erase("code"); },
     "data_sets[0].accounts[0] (key 1110000 現金).code: is required"},
    {"code of nine hex digits",
     [](json& j) { j["data_sets"][0]["accounts"][0]["code"] = "0x180880100"; },
     "data_sets[0].accounts[0] (key 1110000 現金).code: must be a 32-bit unsigned number"},
    {"code in decimal text", [](json& j) { j["data_sets"][0]["accounts"][0]["code"] = "123"; },
     "data_sets[0].accounts[0] (key 1110000 現金).code: must be a 32-bit unsigned number"},
    {"negative code", [](json& j) { j["data_sets"][0]["accounts"][0]["code"] = -1; },
     "data_sets[0].accounts[0] (key 1110000 現金).code: must be an integer from 0 to 4294967295"},
    {"14 sums", [](json& j) { j["data_sets"][0]["accounts"][0]["debit_a"].erase(14); },
     "data_sets[0].accounts[0] (key 1110000 現金).debit_a: must be an array of exactly 15 "
     "integers"},
    {"sum beyond 64 bits",
     [](json& j) {
         // 9223372036854775808 is one more than the highest signed 64-bit value. The JSON library
         // keeps it exactly as an unsigned number, so the reader has to check the range itself; a
         // plain conversion to signed would turn it into the lowest value.
         j["data_sets"][0]["accounts"][0]["credit_a"] =
             json::parse("[9223372036854775808,0,0,0,0,0,0,0,0,0,0,0,0,0,0]");
     },
     "data_sets[0].accounts[0] (key 1110000 現金).credit_a[0]: must be a 64-bit signed integer"},
    {"text kind not a number", [](json& j) { j["data_sets"][0]["texts"]["notes"] = ""; },
     "data_sets[0] (data_id D0005).texts[\"notes\"]: is not a kind"},
    {"text kind with leading zero", [](json& j) { j["data_sets"][0]["texts"]["0100"] = ""; },
     "data_sets[0] (data_id D0005).texts[\"0100\"]: is not a kind"},
    {"text not a string", [](json& j) { j["data_sets"][0]["texts"]["100"] = 1; },
     "data_sets[0] (data_id D0005).texts[\"100\"]: must be a string"},
    {"text with NUL", [](json& j) { j["data_sets"][0]["texts"]["1000"] = std::string("a\0b", 3); },
     "data_sets[0] (data_id D0005).texts[\"1000\"]: must not hold a NUL character"},
    {"fault not a number", [](json& j) { j["data_sets"][0]["faults"]["sum_count"] = true; },
     "data_sets[0] (data_id D0005).faults.sum_count: must be an integer"},
    {"unknown fault", [](json& j) { j["data_sets"][0]["faults"]["initiate"] = 1; },
     "data_sets[0] (data_id D0005).faults.initiate: is not a key of this object"},
    {"move_next without result",
     [](json& j) {
         // Doubled braces make an object: the library takes a list of pairs that each begin with a
         // string as keys and values, here {"at": 2}.
         j["data_sets"][0]["faults"]["move_next"] = {{"at", 2}};
     },
     "data_sets[0] (data_id D0005).faults.move_next.result: is required"},
    {"move_next at a negative sum",
     [](json& j) {
         // result is given, so the negative position is what remains to be refused.
         j["data_sets"][0]["faults"]["move_next"] = {{"at", -1}, {"result", 3}};
     },
     "data_sets[0] (data_id D0005).faults.move_next.at: must be an integer from 0"},
    {"text fault with_buffer not a boolean",
     [](json& j) {
         // The number 1 isn't taken for true.
         j["data_sets"][0]["faults"]["texts"] = {{"with_buffer", 1}};
     },
     "data_sets[0] (data_id D0005).faults.texts[\"with_buffer\"]: must be true or false"},
    {"text fault of a bad kind",
     [](json& j) {
         // Apart from with_buffer, the keys of this object are kinds and must be whole numbers, as
         // in texts.
         j["data_sets"][0]["faults"]["texts"] = {{"x", 1}};
     },
     "data_sets[0] (data_id D0005).faults.texts[\"x\"]: is not a kind"},
};

TEST(DocumentReader, RejectsEachBrokenRuleWithItsPathAndReason) {
    for (const Rejected& c : kRejected) {
        SCOPED_TRACE(c.name);
        json j = Base();
        c.change(j);
        // No change to a json value can make its text invalid, so for this one case the text is a
        // document cut off after its first key. The case is found by its name: under another name
        // the unchanged Base() would be read and accepted.
        const std::string text = std::string(c.name) == "not JSON" ? "{\"format\": " : Text(j);
        const auto result = ReadDocument(text);
        EXPECT_FALSE(result.document.has_value());
        bool found = false;
        // One matching fault is enough here, because a change may bring further faults with it.
        // The tests below check complete lists.
        for (const std::string& f : result.faults) found = found || f.rfind(c.fault, 0) == 0;
        EXPECT_TRUE(found) << "faults: "
                           << (result.faults.empty() ? "none" : result.faults.front());
    }
}

TEST(DocumentReader, ReportsEveryFaultOnALineOfItsOwn) {
    json j = Base();
    j["data_sets"][0]["accounts"][0]["side"] = "debit";
    j["data_sets"][0]["accounts"][1]["row_kind"] = 300;
    // A string where the array of two numbers belongs gives one fault for the whole field, not one
    // for each number.
    j["users"][0]["selected"] = "1/5";
    const auto result = ReadDocument(Text(j));
    // Exactly three: a wrong value brings no second fault about the same field.
    ASSERT_EQ(result.faults.size(), 3u);
    for (const std::string& f : result.faults) EXPECT_EQ(f.find('\n'), std::string::npos);
}

// A fault in one field hides nothing else: faults in the root, a user, the host, both data
// sets, their accounts, texts and faults all come out of one read, in document order, each
// naming the element a person knows.
TEST(DocumentReader, ReportsEveryFaultOfTheDocumentInOneRead) {
    json j = Base();
    // A version the reader doesn't know doesn't stop it: the rest of the document is still
    // checked.
    j["version"] = 2;
    j["users"][1]["id"] = "U/2";
    // Since the first element is a number, the braces make an array and not a key with its value.
    // Its first number is valid, so the fault names selected[1].
    j["users"][1]["selected"] = {1, "6"};
    j["host"]["folders"]["0"] = "/home/me/";
    auto& d = j["data_sets"][0];
    d["period_end"] = "20260331";  // not a number: the period's order is not judged
    d["company_name"] = std::string("株式会社\x01サンプル");
    // The name takes 2 bytes and then 16 times 現金 at 4 bytes each: 2 + 64 = 66, two above the
    // limit.
    d["accounts"][0]["name"] =
        "xx" + std::string("現金現金現金現金現金現金現金現金現金現金現金現金現金現金現金現金");
    d["accounts"][0]["side"] = 256;
    d["accounts"][1]["code"] = "0xG";
    d["texts"]["100"] = "InputMode=1\x1b";
    d["faults"]["sum_count"] = 1.5;
    // Taken from a new Base() and not from d, so it brings none of the faults already set in the
    // first data set.
    json second = Base()["data_sets"][0];
    second["data_id"] = "D0005";  // the same as the first
    // June has 30 days. With no valid start the order of the period can't be judged, so the date
    // is the one fault the period gives.
    second["period_start"] = 20250631;
    // Without its key the account is labelled by its name alone.
    second["accounts"][1].erase("key");
    j["data_sets"].push_back(second);
    const auto result = ReadDocument(Text(j));
    EXPECT_FALSE(result.document.has_value());
    const std::string name =
        "xx" + std::string("現金現金現金現金現金現金現金現金現金現金現金現金現金現金現金現金");
    // The order is the reader's own order of fields, not that of the text: the JSON library writes
    // keys sorted, so data_sets stands before users and version in the text, yet version comes
    // first here. In the same way texts and faults follow accounts, and the name of an account
    // comes before its side.
    const std::vector<std::string> expected = {
        "version: must be 1 (the version this program reads)",
        "users[1] (id U/2).id: must not hold \"/\", \":\" or control characters",
        "users[1] (id U/2).selected[1]: must be an integer",
        "host.folders[\"0\"]: must be a Windows folder (\"C:\\...\\\" or \"\\\\server\\share\\\") "
        "of at most 260 bytes ending with a backslash, or \"\"",
        "data_sets[0] (data_id D0005).company_name: must not hold control characters",
        "data_sets[0] (data_id D0005).period_end: must be an integer",
        "data_sets[0].accounts[0] (key 1110000 " + name +
            ").name: must be at most 64 bytes in code page 932 (is 66)",
        "data_sets[0].accounts[0] (key 1110000 " + name +
            ").side: must be an integer from 0 to 255",
        "data_sets[0].accounts[1] (key 1120000 ソフトウェア).code: must be a 32-bit unsigned "
        "number or a \"0x\" string of 1 to 8 hexadecimal digits",
        "data_sets[0] (data_id D0005).texts[\"100\"]: must not hold control characters other "
        "than TAB, CR and LF",
        "data_sets[0] (data_id D0005).faults.sum_count: must be an integer",
        "data_sets[1] (data_id D0005).data_id: is also the data_id of data_sets[0]",
        "data_sets[1] (data_id D0005).period_start: must be a calendar date yyyymmdd",
        "data_sets[1].accounts[1] (ソフトウェア).key: is required",
    };
    // The whole lists are compared, so a missing fault, an extra one or a changed order fails.
    EXPECT_EQ(result.faults, expected);
}

// Names go into the report's attributes, texts into its elements: XML carries no control
// characters but TAB, CR and LF, and those only in texts.
TEST(DocumentReader, ControlCharactersInNamesAndTexts) {
    struct Case {
        // The field that gets the value: "name" and "total_name" belong to the first account,
        // "text" stands for the text of kind 0, and anything else is a field of the data set.
        const char* where;
        std::string value;
        // TAB, CR and LF are accepted in a text but refused in a name. 0x7F is refused in both,
        // although it lies above the range below 0x20.
        bool accepted;
    } cases[] = {
        {"company_name", "株式会社\x01", false},
        {"company_name", "\x1f", false},
        {"company_name", "A\x7f", false},
        {"company_name", "A\tB", false},
        {"name", "現金\r", false},
        {"total_name", "\x0b", false},
        {"data_id", "D\x02", false},
        {"text", "Note=1\x01", false},
        {"text", "Note=1\x7f", false},
        {"text", "Note=1\x0c", false},
        {"text", "Note=1\t\r\n[Note_01]\n", true},
        {"company_name", "株式会社～ｱ", true},
    };
    for (const Case& c : cases) {
        // dump() escapes the control characters, so the trace of a failure stays readable.
        SCOPED_TRACE(std::string(c.where) + " " + json(c.value).dump());
        json j = Base();
        auto& d = j["data_sets"][0];
        const std::string where = c.where;
        if (where == "name" || where == "total_name") {
            d["accounts"][0][where] = c.value;
        } else if (where == "text") {
            d["texts"]["0"] = c.value;
        } else {
            d[where] = c.value;
        }
        const auto result = ReadDocument(Text(j));
        EXPECT_EQ(result.document.has_value(), c.accepted);
        if (!c.accepted) {
            ASSERT_EQ(result.faults.size(), 1u);
            // Names and texts have different reasons, "control characters" against "control
            // characters other than TAB, CR and LF". The words they share are enough here.
            EXPECT_NE(result.faults[0].find("must not hold"), std::string::npos)
                << result.faults[0];
        }
    }
}

// A text that is not JSON, or holds a number that no double holds, is one line that says
// where, never an abort.
TEST(DocumentReader, TextThatIsNotJsonIsOneLineWithItsPlace) {
    struct Case {
        // Read as it stands and not built from a json value, because such a value can't hold these
        // mistakes.
        std::string text;
        // The beginning of the one fault. For a syntax error it ends after the place, since the
        // words that follow describe the error in detail and aren't fixed by this test. For a
        // number out of range the column is that of its last character: in [1e400] the last 0
        // stands at column 6.
        std::string fault;
    } cases[] = {
        {"[1e400]",
         "(document): line 1, column 6: the number '1e400' is beyond the range of the "
         "document's numbers"},
        {"{\"data_sets\": [ {\"period_end\": -1e999} ]}",
         "(document): line 1, column 37: the number '-1e999' is beyond the range of the "
         "document's numbers"},
        {"{\n  \"format\": tru }", "(document): not a JSON document: line 2, column 16: "},
        {"", "(document): not a JSON document: line 1, column 1: "},
        {"{\"format\": \"fsexport-store\"} x",
         "(document): not a JSON document: line 1, column 30: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = ReadDocument(c.text);
        EXPECT_FALSE(result.document.has_value());
        ASSERT_EQ(result.faults.size(), 1u);
        // Cuts the fault to the length of the expected beginning, so the rest of it may vary.
        EXPECT_EQ(result.faults[0].substr(0, c.fault.size()), c.fault);
    }
}

TEST(DocumentReader, RejectsAKeyGivenTwiceInOneObject) {
    // Written out by hand because a json object keeps one value for a key, so dump() could never
    // write "side" twice. Both values of side are valid by themselves, which leaves the repetition
    // as the one fault.
    const std::string text = R"({"format": "fsexport-store", "version": 1, "current_user": "U001",
      "users": [ { "id": "U001", "selected": [1, 5] } ],
      "data_sets": [ { "data_id": "D1", "data_no": 5, "company_name": "", "period_start": 20250401,
        "period_end": 20260331, "accounts": [ { "key": 1, "name": "a", "side": 1, "code": 1 },
          { "key": 2, "name": "b", "side": 1, "side": 2, "code": 1 } ] } ] })";
    const auto result = ReadDocument(text);
    ASSERT_FALSE(result.document.has_value());
    ASSERT_EQ(result.faults.size(), 1u);
    // The path gives the index alone, without the label (key 2 b) that other faults of an account
    // carry.
    EXPECT_EQ(result.faults[0], "data_sets[0].accounts[1].side: occurs twice in its object");
}

// A data set's accounts are read one at a time while the text is parsed. Wherever they stand
// in the text, and whatever the shape around them, the faults are those of the document read
// as a whole: the last of a key given twice counts, accounts come in their place among the data
// set's fields, and "accounts" anywhere else is an ordinary member.
TEST(DocumentReader, AccountsReadWhileParsingKeepTheDocumentsOrder) {
    // The root object stays open and ends with a comma: each case adds the remaining members, and
    // the closing brace is added when the text is put together.
    const std::string head = R"({"format": "fsexport-store", "version": 1, "current_user": "U001",
      "users": [ { "id": "U001", "selected": [1, 5] } ], )";
    // The required fields of a data set without braces, so that a case can put accounts before or
    // after them.
    const std::string fields = R"("data_id": "D1", "data_no": 5, "company_name": "",
      "period_start": 20250401, "period_end": 20260331)";
    const std::string good = R"({ "key": 1, "name": "a", "side": 1, "code": 1 })";
    // The side of 9999 marks this account. Where it is dropped or stands in a place that isn't
    // read as accounts, no fault about side may appear.
    const std::string bad = R"({ "key": 2, "name": "b", "side": 9999, "code": 1 })";
    const struct {
        // The members that follow head. They are put together as text because json would sort the
        // keys and drop the repeated ones, and both matter here.
        std::string dataSets;
        // In the first case the earlier accounts hold the bad account and the later ones replace
        // them, so its side isn't reported. Index 1 counts within the later array, and the label
        // is (key 3) since the name 5 is no string. In the second case the whole first data_sets
        // is replaced in the same way. In its last data set accounts stand before data_id in the
        // text, yet the fault of data_id comes first.
        std::vector<std::string> faults;
    } cases[] = {
        {R"("data_sets": [ { "accounts": [ )" + bad + " ], " + fields + R"(, "accounts": [ )" +
             good + R"(, { "key": 3, "side": 1, "code": 1, "name": 5 } ] } ])",
         {"data_sets[0].accounts: occurs twice in its object",
          "data_sets[0].accounts[1] (key 3).name: must be a string"}},
        {R"("data_sets": [ { )" + fields + R"(, "accounts": [ )" + bad +
             R"( ] } ], "data_sets": [ { )" + fields + R"(, "accounts": 7 }, { "accounts": [ )" +
             bad + " ], " + fields + " } ]",
         {"data_sets: occurs twice in its object",
          "data_sets[0] (data_id D1).accounts: must be an array",
          "data_sets[1] (data_id D1).data_id: is also the data_id of data_sets[0]",
          "data_sets[1].accounts[0] (key 2 b).side: must be an integer from 0 to 255"}},
        {R"("data_sets": [ { "accounts": [ 1, [ )" + bad + R"( ], null, "x", { "accounts": [ )" +
             bad + " ] } ], " + fields + " } ]",
         {"data_sets[0].accounts[0]: must be an object",
          "data_sets[0].accounts[1]: must be an object",
          "data_sets[0].accounts[2]: must be an object",
          "data_sets[0].accounts[3]: must be an object",
          "data_sets[0].accounts[4].accounts: is not a key of this object",
          "data_sets[0].accounts[4].key: is required", "data_sets[0].accounts[4].name: is required",
          "data_sets[0].accounts[4].side: is required",
          "data_sets[0].accounts[4].code: is required"}},
        {R"("accounts": [ )" + bad + R"( ], "data_sets": [ [ { )" + fields + R"(, "accounts": [ )" +
             bad + R"( ] } ], { "faults": { "accounts": [ )" + bad + R"( ] }, "accounts": [], )" +
             fields + " } ]",
         {"accounts: is not a key of this object", "data_sets[0]: must be an object",
          "data_sets[1] (data_id D1).faults.accounts: is not a key of this object"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataSets);
        // Adds the brace that closes the root object opened in head.
        const auto result = ReadDocument(head + c.dataSets + "}");
        EXPECT_FALSE(result.document.has_value());
        // Complete lists again: a fault from a replaced or misplaced array would make the list
        // longer.
        EXPECT_EQ(result.faults, c.faults);
    }
    // When the root isn't an object, that is the one fault. The number 1 inside accounts isn't
    // reported, although it lies under keys of the right names.
    const auto notAnObject = ReadDocument(R"([ { "data_sets": [ { "accounts": [ 1 ] } ] } ])");
    EXPECT_EQ(notAnObject.faults, std::vector<std::string>{"(document): must be an object"});

    // Accepted, the accounts are the model's in document order, each data set its own.
    json j = json::parse(head + R"("data_sets": [ { "accounts": [ )" + good + ", " + good + " ], " +
                         fields + " } ] }");
    // The first data set keeps two accounts with the same key 1: unlike a data_id or a user id,
    // the key of an account may occur twice.
    j["data_sets"].push_back(j["data_sets"][0]);
    j["data_sets"][1]["data_id"] = "D2";
    // Two accounts are put in, the first gets key 7 and the second is removed, which leaves one.
    j["data_sets"][1]["accounts"] = json::array({json::parse(good), json::parse(good)});
    j["data_sets"][1]["accounts"][0]["key"] = 7;
    j["data_sets"][1]["accounts"].erase(1);
    const auto two = ReadDocument(Text(j));
    ASSERT_TRUE(two.document.has_value()) << two.faults.front();
    ASSERT_EQ(two.document->dataSets.size(), 2u);
    // The sizes differ, 2 against 1, so accounts that ended up in the wrong data set would show.
    ASSERT_EQ(two.document->dataSets[0].accounts.size(), 2u);
    ASSERT_EQ(two.document->dataSets[1].accounts.size(), 1u);
    EXPECT_EQ(two.document->dataSets[1].accounts[0].key, 7);
}

TEST(DocumentWriter, WritesWhatTheReaderReadsBack) {
    json j = Base();
    // Base() has an empty faults object, so this fills it with the nested forms, to be written and
    // read again as well.
    j["data_sets"][0]["faults"] = json::parse(R"({"move_next": {"at": 1, "result": 9},
        "texts": {"100": 3, "with_buffer": true}, "sum_count": 4})");
    const auto first = ReadDocument(Text(j));
    ASSERT_TRUE(first.document.has_value());
    const std::string written = fsx::store::WriteDocument(*first.document);
    const json parsed = json::parse(written);
    // Base() gives this code as the number 2156150784. The writer uses the "0x" form with eight
    // digits whichever form was read: 2156150784 is 0x80844000.
    EXPECT_EQ(parsed["data_sets"][0]["accounts"][1]["code"], "0x80844000");
    // The document left this field out, so the writer writes the default that the reader filled
    // in.
    EXPECT_EQ(parsed["data_sets"][0]["companies_act_level"], 1);
    // debit_b was left out too and is written as a full list of fifteen, the length the reader
    // requires when the field is present.
    EXPECT_EQ(parsed["data_sets"][0]["accounts"][1]["debit_b"].size(), 15u);
    const auto second = ReadDocument(written);
    ASSERT_TRUE(second.document.has_value()) << second.faults.front();
    // Once written, the text no longer changes: reading it and writing it again gives the same
    // bytes. A comparison with Base() wouldn't hold, because of the added defaults and the one
    // form for codes.
    EXPECT_EQ(fsx::store::WriteDocument(*second.document), written);
}

}  // namespace

// The toolkit's conversion tables against glibc's iconv "CP932" on this machine, over every
// code point and every single byte and byte pair (POSIX builds only: Windows has no iconv).
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <optional>
#include <string>

#include "framework/cp932/Cp932.h"

namespace {

// Owns one conversion descriptor. Copying is deleted because two owners would close it twice, and
// since iconv_open reports failure as -1, the destructor closes only what was opened.
class Iconv {
  public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (Opened()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool Opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    std::optional<std::string> Convert(const std::string& in) {
        // Returns the descriptor to its initial state, so a conversion that failed halfway cannot
        // affect the next one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        // Enough for the inputs used here, one character or two bytes. Longer output would make
        // iconv fail and look like a refusal.
        char buf[32];
        char* outPtr = buf;
        std::size_t outLeft = sizeof buf;
        // The second call, with no input, flushes output the converter may still hold back;
        // without it a last character could be missing. Only -1 is failure: a positive result
        // counts irreversible conversions and is accepted.
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
            iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            return std::nullopt;
        }
        return std::string(buf, static_cast<std::size_t>(outPtr - buf));
    }

  private:
    iconv_t cd_;
};

// Encodes one code point by its range, without checking for surrogates or values above U+10FFFF.
// U+3042 takes the three-byte branch: 0xE0|3, 0x80|1 and 0x80|2 give E3 81 82.
std::string Utf8(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// Turns the toolkit's ConversionError into an empty optional, the form Iconv::Convert uses for a
// refusal, so the two results compare directly. Other exceptions pass through and fail the test.
template <class F>
std::optional<std::string> Converted(F convert, const std::string& in) {
    try {
        return convert(in);
    } catch (const fsx::cp932::ConversionError&) {
        return std::nullopt;
    }
}

// glibc drops the tag characters U+E0000-U+E007F without a word; the toolkit refuses them, as
// every other character that code page 932 cannot hold.
bool IsTag(char32_t cp) { return cp >= 0xE0000 && cp <= 0xE007F; }

TEST(Cp932Tables, EveryCodePointEncodesAsIconvDoes) {
    Iconv iconv("CP932", "UTF-8");
    ASSERT_TRUE(iconv.Opened());
    int differences = 0;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates are not characters and have no valid UTF-8 form.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string in = Utf8(cp);
        const auto ours =
            Converted([](const std::string& s) { return fsx::cp932::FromUtf8(s); }, in);
        const auto expected = IsTag(cp) ? std::nullopt : iconv.Convert(in);
        // Equal means the same bytes or a refusal on both sides. Each mismatch is counted, but
        // only the first ten are printed, so a broken table does not flood the log; the check
        // after the loop uses the full count.
        if (ours != expected && ++differences <= 10) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(cp);
        }
    }
    EXPECT_EQ(differences, 0);
}

// Covers 256 single bytes and 65536 pairs. A pair need not be one character: 41 42 is two, and a
// lead byte with an unfit second byte tests that both sides refuse alike.
TEST(Cp932Tables, EveryByteAndPairDecodesAsIconvDoes) {
    Iconv iconv("UTF-8", "CP932");
    ASSERT_TRUE(iconv.Opened());
    int differences = 0;
    auto compare = [&](const std::string& in) {
        const auto ours = Converted([](const std::string& s) { return fsx::cp932::ToUtf8(s); }, in);
        if (ours != iconv.Convert(in) && ++differences <= 10) {
            char hex[8];
            // A single byte prints with 00 as its second half, so the size in the message tells it
            // from a real pair ending in 00.
            std::snprintf(hex, sizeof hex, "%02X%02X", static_cast<unsigned char>(in[0]),
                          in.size() > 1 ? static_cast<unsigned char>(in[1]) : 0u);
            ADD_FAILURE() << "bytes " << hex << " (" << in.size() << ")";
        }
    };
    for (unsigned first = 0; first < 256; ++first) {
        compare(std::string(1, static_cast<char>(first)));
        for (unsigned second = 0; second < 256; ++second) {
            // The braces matter: in parentheses the two values would be taken as a count and a
            // fill character.
            compare(std::string{static_cast<char>(first), static_cast<char>(second)});
        }
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace

// The conversion remembers each character's bytes once iconv gave them: whatever the order in
// which characters come, every text converts as iconv converts it.
TEST(Cp932Conversion, AgreesWithIconvOnEveryCharacter) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    auto oracle = [&](const std::string& in) -> std::optional<std::string> {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Code page 932 needs at most two bytes per character, so this room cannot run out.
        std::string out(in.size() * 2 + 4, '\0');
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            return std::nullopt;
        }
        // outLeft is the unused room; cutting it off leaves just the converted bytes.
        out.resize(out.size() - outLeft);
        return out;
    };
    auto ours = [](const std::string& in) -> std::optional<std::string> {
        try {
            return fsx::cp932::FromUtf8(in);
        } catch (const fsx::cp932::ConversionError&) {
            return std::nullopt;
        }
    };
    // Valid only from U+0080 to U+FFFF, the range looped over below. U+00A7 gives C2 A7.
    auto utf8 = [](unsigned cp) {
        std::string s;
        if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
        } else {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        s += static_cast<char>(0x80 | (cp & 0x3F));
        return s;
    };
    std::string all;  // every convertible character, in one text
    for (unsigned cp = 0x80; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string one = "x" + utf8(cp);
        const auto expected = oracle(one);
        ASSERT_EQ(ours(one), expected) << std::hex << cp;
        // One refused character would make the whole text fail on both sides, and the comparison
        // after the loop would then prove nothing.
        if (expected) all += utf8(cp);
    }
    EXPECT_EQ(ours(all), oracle(all));
    // Overlong forms, encoded surrogates, characters beyond U+FFFF and cut sequences go
    // through iconv itself.
    for (const std::string odd :
         {"\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF0\x9F\x98\x80", "\xE6\xB1",
          "\xEF\xBB\xBF"
          "a"}) {
        // Two refusals also count as equal: E6 B1, for example, lacks its third byte, so iconv
        // reports an error and the toolkit has to throw.
        EXPECT_EQ(ours("a" + odd), oracle("a" + odd));
    }
    iconv_close(cd);
}

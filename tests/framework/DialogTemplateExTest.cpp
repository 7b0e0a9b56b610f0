/*
 * Builds an extended dialog template from a DialogTemplate and reads the bytes back field by
 * field, in the order in which the Windows dialog manager expects them. Reader keeps one position
 * that its calls move forward, so the checks must stand in the order of the fields, and a field
 * skipped or read with the wrong width shifts what follows. The long test covers the header, the
 * font and six controls; the short ones cover a template without a font and the conversion of code
 * page 932 text to UTF-16.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/DialogTemplateEx.h"
#include "framework/cp932/Cp932.h"

namespace fsx::framework::testing {

namespace {

// Reads the template back as the system's dialog manager does.
class Reader {
  public:
    // Keeps a pointer into the template's storage, so the DialogTemplateBytes must outlive the
    // reader.
    explicit Reader(const DialogTemplateBytes& b)
        : p_(static_cast<const std::uint8_t*>(b.Data())), size_(b.size) {}
    std::uint32_t Dword() { return Get(4); }
    std::uint16_t Word() { return static_cast<std::uint16_t>(Get(2)); }
    std::int16_t Short() { return static_cast<std::int16_t>(Get(2)); }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Get(1)); }
    // Takes the closing zero as well, so the next read starts behind the text. A text without one
    // still ends, because a read past the template answers 0.
    std::u16string Text() {
        std::u16string s;
        for (std::uint16_t c = Word(); c != 0; c = Word()) s.push_back(static_cast<char16_t>(c));
        return s;
    }
    // A name or an ordinal: 0xFFFF then the ordinal.
    std::u16string NameOrOrdinal(std::uint16_t& ordinal) {
        // An ordinal of 0 tells the caller that a name was read instead.
        ordinal = 0;
        // Looks without moving on: if the first unit is not 0xFFFF it is already the first
        // character of the name, or its closing zero, and Text must still read it.
        if (Peek() == 0xFFFF) {
            Word();
            ordinal = Word();
            return {};
        }
        return Text();
    }
    // Rounds up to the next multiple of four: 26 becomes 28 and 28 stays. It counts from the start
    // of the template, which matches real addresses because the data itself starts on a 4-byte
    // boundary.
    void AlignDword() { pos_ = (pos_ + 3) & ~std::size_t{3}; }
    std::size_t Position() const { return pos_; }

  private:
    std::uint16_t Peek() const {
        return static_cast<std::uint16_t>(p_[pos_] | (p_[pos_ + 1] << 8));
    }
    // Puts the bytes together with the lowest first, so 0x0A 0x00 reads as 10, whatever the byte
    // order or alignment of the machine running the test.
    std::uint32_t Get(std::size_t n) {
        EXPECT_LE(pos_ + n, size_) << "read past the template";
        // EXPECT_LE records the failure but does not stop, so this return is what keeps the loop
        // below inside the buffer.
        if (pos_ + n > size_) return 0;
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v |= static_cast<std::uint32_t>(p_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }
    const std::uint8_t* p_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

ControlTemplate Item(int id, ControlKind kind, std::string text, DWORD style, DWORD exStyle = 0) {
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = std::move(text);
    // The position depends on the id so that neighbouring controls differ and a mix-up shows: 1001
    // gives 1004. The negative y below checks that signed values survive.
    c.x = static_cast<short>(3 + id);
    c.y = -2;
    c.cx = 40;
    c.cy = 12;
    c.style = style;
    c.exStyle = exStyle;
    return c;
}

}  // namespace

// Every field as the template data says, odd-length texts included (the items after them must
// start at a 4-byte boundary), the ids of controls without one as 0xFFFFFFFF, the standard
// classes by atom and the progress bar by name.
TEST(DialogTemplateEx, HoldsTheTemplateExactly) {
    DialogTemplate t;
    t.id = 130;
    t.title = cp932::FromUtf8("決算書 - 集計条件");
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.exStyle = WS_EX_STATICEDGE;
    t.x = 1, t.y = 2, t.cx = 281, t.cy = 167;
    t.font.face = cp932::FromUtf8("ＭＳ Ｐゴシック");
    t.font.pointSize = 9;
    t.font.weight = 700;
    t.font.italic = true;
    t.font.charset = 128;
    t.controls = {
        Item(kNoControlId, ControlKind::Static, "ab", WS_CHILD | WS_VISIBLE | SS_RIGHT | WS_GROUP),
        Item(1001, ControlKind::Edit, "", WS_CHILD | ES_NUMBER | WS_BORDER | WS_TABSTOP,
             WS_EX_STATICEDGE),
        Item(1002, ControlKind::AutoRadioButton, cp932::FromUtf8("出力(&K)"),
             WS_CHILD | BS_AUTORADIOBUTTON | WS_GROUP),
        Item(1003, ControlKind::PushButton, "OK", WS_CHILD | BS_DEFPUSHBUTTON | WS_TABSTOP),
        Item(1004, ControlKind::GroupBox, "G", WS_CHILD | BS_GROUPBOX),
        Item(1005, ControlKind::ProgressBar, "Progress1", WS_CHILD | WS_BORDER | PBS_SMOOTH,
             WS_EX_CLIENTEDGE),
    };
    const DialogTemplateBytes bytes = BuildDialogTemplateEx(t);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(bytes.Data()) % 4, 0u);
    // The storage is counted in 4-byte words and the size in bytes, so the last word may be partly
    // unused.
    ASSERT_LE(bytes.size, bytes.words.size() * 4);
    Reader r(bytes);
    EXPECT_EQ(r.Word(), 1);
    EXPECT_EQ(r.Word(), 0xFFFF);
    EXPECT_EQ(r.Dword(), 0u);
    // The extended form puts the extended style before the style; the older template form has them
    // the other way round.
    EXPECT_EQ(r.Dword(), t.exStyle);
    EXPECT_EQ(r.Dword(), t.style);
    EXPECT_EQ(r.Word(), t.controls.size());
    EXPECT_EQ(r.Short(), 1);
    EXPECT_EQ(r.Short(), 2);
    EXPECT_EQ(r.Short(), 281);
    EXPECT_EQ(r.Short(), 167);
    EXPECT_EQ(r.Word(), 0);  // menu
    EXPECT_EQ(r.Word(), 0);  // class
    EXPECT_EQ(r.Text(), u"決算書 - 集計条件");
    EXPECT_EQ(r.Word(), 9);
    EXPECT_EQ(r.Word(), 700);
    EXPECT_EQ(r.Byte(), 1);
    EXPECT_EQ(r.Byte(), 128);
    EXPECT_EQ(r.Text(), u"ＭＳ Ｐゴシック");
    // Radio button, push button and group box share the button class 0x80 and differ by their
    // style bits alone. The 0 at the end marks the control whose class is given by name.
    const std::uint16_t atoms[] = {0x82, 0x81, 0x80, 0x80, 0x80, 0};
    const std::u16string texts[] = {u"ab", u"", u"出力(&K)", u"OK", u"G", u"Progress1"};
    for (std::size_t i = 0; i < t.controls.size(); ++i) {
        const ControlTemplate& c = t.controls[i];
        // Aligns before the first control too, as the font name ahead of it can end off a 4-byte
        // boundary. The padding belongs to no field, so without this step the reads would start
        // too early.
        r.AlignDword();
        EXPECT_EQ(r.Dword(), 0u) << i;
        EXPECT_EQ(r.Dword(), c.exStyle) << i;
        EXPECT_EQ(r.Dword(), c.style) << i;
        EXPECT_EQ(r.Short(), c.x) << i;
        EXPECT_EQ(r.Short(), -2) << i;
        EXPECT_EQ(r.Short(), 40) << i;
        EXPECT_EQ(r.Short(), 12) << i;
        EXPECT_EQ(r.Dword(), static_cast<std::uint32_t>(c.id)) << i;
        std::uint16_t atom = 0;
        const std::u16string className = r.NameOrOrdinal(atom);
        EXPECT_EQ(atom, atoms[i]) << i;
        EXPECT_EQ(className, atom == 0 ? u"msctls_progress32" : u"") << i;
        std::uint16_t ordinal = 0;
        EXPECT_EQ(r.NameOrOrdinal(ordinal), texts[i]) << i;
        EXPECT_EQ(r.Word(), 0) << i;  // creation data
    }
    // Reading ends exactly at the size: nothing follows the last control, not even padding to a
    // 4-byte boundary.
    EXPECT_EQ(r.Position(), bytes.size);
    EXPECT_EQ(static_cast<std::uint32_t>(t.controls[0].id), 0xFFFFFFFFu);
}

// Without DS_SETFONT the template has no font fields: the system font is used.
TEST(DialogTemplateEx, NoFontWithoutSetFont) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION;
    t.title = "T";
    t.font.face = "ignored";
    const DialogTemplateBytes bytes = BuildDialogTemplateEx(t);
    // The header takes 26 bytes, the empty menu and class 2 each, and "T" with its closing zero 4.
    // A font would add its size, weight, italic and charset fields and the face name, so the sum
    // shows that "ignored" was left out.
    EXPECT_EQ(bytes.size, 26u + 8u);  // header, menu, class, "T"
}

// Unlike the strict conversion to UTF-8, a lone lead byte does not throw here but becomes the
// replacement character.
TEST(DialogTemplateEx, Utf16OfCodePage932) {
    EXPECT_EQ(Utf16FromCp932(cp932::FromUtf8("表ソ能\\~｡")), u"表ソ能\\~｡");
    EXPECT_EQ(Utf16FromCp932(""), u"");
    EXPECT_EQ(Utf16FromCp932("\x81"), u"\uFFFD");  // a lead byte alone
}

}  // namespace fsx::framework::testing

/*
 * Turns a DialogTemplate into the byte stream that Windows reads as an extended dialog template.
 * BuildDialogTemplateEx hands the fields, in the format's fixed order, to a Writer, which collects
 * bytes and at the end copies them into 32-bit words. The stream carries no field names or
 * offsets, so a field dropped, added or written at another width shifts everything behind it.
 * Caption, font face and control texts pass through Utf16FromCp932 on the way.
 */
#include "framework/DialogTemplateEx.h"

#include <cstring>

#include "framework/cp932/Cp932.h"

namespace fsx::framework {

namespace {

class Writer {
  public:
    void Word(std::uint16_t v) { Bytes(&v, 2); }
    void Dword(std::uint32_t v) { Bytes(&v, 4); }
    void Short(std::int16_t v) { Bytes(&v, 2); }
    void Byte(std::uint8_t v) { Bytes(&v, 1); }
    // A zero-terminated UTF-16 string.
    void Text(std::string_view cp932) {
        for (char16_t c : Utf16FromCp932(cp932)) Word(static_cast<std::uint16_t>(c));
        Word(0);
    }
    // A plain char pointer picks this overload, which widens byte by byte without code page
    // conversion, so it suits ASCII only.
    void Text(const char* ascii) {
        for (const char* p = ascii; *p != '\0'; ++p) Word(static_cast<unsigned char>(*p));
        Word(0);
    }
    // Padding counts from the start of the buffer: at 30 bytes two zeros are added, at 32 none.
    void AlignDword() {
        while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    }
    DialogTemplateBytes Finish() {
        DialogTemplateBytes out;
        out.size = bytes_.size();
        // Rounds up to whole words: 30 bytes take (30 + 3) / 4 = 8 words, and the two spare bytes
        // stay zero.
        out.words.assign((bytes_.size() + 3) / 4, 0);
        if (!bytes_.empty()) std::memcpy(out.words.data(), bytes_.data(), bytes_.size());
        return out;
    }

  private:
    // The template is little-endian, as the system reads it.
    void Bytes(const void* p, std::size_t n) {
        std::uint64_t v = 0;
        std::memcpy(&v, p, n);
        for (std::size_t i = 0; i < n; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes_;
};

// The atoms of the predefined classes in a template.
constexpr std::uint16_t kButtonAtom = 0x0080;
constexpr std::uint16_t kEditAtom = 0x0081;
constexpr std::uint16_t kStaticAtom = 0x0082;

}  // namespace

std::u16string Utf16FromCp932(std::string_view text) {
    const std::string utf8 = cp932::ToUtf8Lossy(text);
    std::u16string out;
    // Enough for any text, since no UTF-8 sequence yields more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = 0;
        std::size_t n = 1;
        if (b < 0x80)
            c = b;
        else if ((b >> 5) == 0x6)
            c = b & 0x1F, n = 2;
        else if ((b >> 4) == 0xE)
            c = b & 0x0F, n = 3;
        else
            c = b & 0x07, n = 4;
        if (i + n > utf8.size()) break;  // ToUtf8Lossy writes whole sequences only
        // Each continuation byte adds six bits: E3 81 82 goes from 0x3 to 0xC1 to 0x3042.
        for (std::size_t k = 1; k < n; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        // Beyond 16 bits a surrogate pair is needed: 0x20000 leaves 0x10000, which gives D840
        // DC00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

DialogTemplateBytes BuildDialogTemplateEx(const DialogTemplate& t) {
    Writer w;
    w.Word(1);       // dlgVer
    w.Word(0xFFFF);  // signature: extended
    w.Dword(0);      // helpID
    w.Dword(t.exStyle);
    w.Dword(t.style);
    w.Word(static_cast<std::uint16_t>(t.controls.size()));
    w.Short(t.x);
    w.Short(t.y);
    w.Short(t.cx);
    w.Short(t.cy);
    w.Word(0);  // no menu
    w.Word(0);  // the dialog class
    w.Text(std::string_view(t.title));
    // The reader expects font fields exactly when this bit is set; otherwise it would take them
    // for the first item.
    if (t.style & DS_SETFONT) {
        w.Word(static_cast<std::uint16_t>(t.font.pointSize));
        w.Word(static_cast<std::uint16_t>(t.font.weight));
        w.Byte(t.font.italic ? 1 : 0);
        w.Byte(static_cast<std::uint8_t>(t.font.charset));
        w.Text(std::string_view(t.font.face));
    }
    for (const ControlTemplate& c : t.controls) {
        w.AlignDword();
        w.Dword(0);  // helpID
        w.Dword(c.exStyle);
        w.Dword(c.style);
        w.Short(c.x);
        w.Short(c.y);
        w.Short(c.cx);
        w.Short(c.cy);
        w.Dword(static_cast<std::uint32_t>(c.id));  // IDC_STATIC (-1) as 0xFFFFFFFF
        // 0xFFFF announces an atom instead of a class name. The three button kinds share one atom,
        // so only the BS_ bits in the style tell them apart.
        switch (c.kind) {
            case ControlKind::Static:
                w.Word(0xFFFF), w.Word(kStaticAtom);
                break;
            case ControlKind::Edit:
                w.Word(0xFFFF), w.Word(kEditAtom);
                break;
            case ControlKind::PushButton:
            case ControlKind::AutoRadioButton:
            case ControlKind::GroupBox:
                w.Word(0xFFFF), w.Word(kButtonAtom);
                break;
            case ControlKind::ProgressBar:
                // No predefined atom exists for this class, so its name is spelled out.
                w.Text(ClassNameOf(c.kind));
                break;
        }
        w.Text(std::string_view(c.text));
        w.Word(0);  // no creation data
    }
    return w.Finish();
}

}  // namespace fsx::framework

/*
 * Turns start-tag, element and end-tag calls into lines of bytes and passes them to a CFile owned
 * by the caller. The tag methods build their line in the shared line_ buffer and, like WriteText,
 * end in WriteLine, the one place that writes. Open must come first, since without a bound file
 * WriteLine answers 0. A failure sets failed_, which holds until Open binds a file again, and
 * Close unbinds the file.
 */
#include "src/report/XmlOutput.h"

#include "framework/File.h"
#include "framework/WinApp.h"

namespace {

constexpr std::size_t kFileBufferBytes = 64 * 1024;

}  // namespace

// A file still bound is closed here, so the CFile must outlive this object unless Close ran
// before.
XmlOutput::~XmlOutput() { Close(); }

std::int16_t XmlOutput::Open(CFile* file, const char* path) {
    if (file == nullptr || path == nullptr) {
        return -1;
    }
    // Binding overwrites file_ without closing an earlier file, so call Close before opening the
    // next one.
    path_ = path;
    file_ = file;
    failed_ = false;
    // Created, or emptied when it exists; write only, not shared. A failure shows at the first
    // write.
    opened_ = file_->Open(path, CFile::modeCreate | CFile::modeWrite) != 0;
    // Lines are handed over one at a time; the file object gathers them into large writes
    // (a failed one fails the write, Flush or Close that makes it).
    file_->SetWriteBuffer(kFileBufferBytes);
    return 0;
}

int XmlOutput::WriteLine(const std::string& line) {
    if (file_ == nullptr || failed_) {
        return 0;
    }
    // Nothing was created, so there is nothing to close: only the flag is set, and Fail is not
    // needed.
    if (!opened_) {
        failed_ = true;
        return 0;
    }
    // A run that is being ended from outside writes no further line: the report fails here as
    // at a write that fails.
    if (fsx::framework::StopRequested()) {
        return Fail();
    }
    try {
        file_->Write(line.data(), static_cast<UINT>(line.size()));
    } catch (CFileException&) {
        return Fail();
    }
    return 1;
}

int XmlOutput::Fail() {
    // opened_ is cleared before closing so that a later Close does not close the file a second
    // time. An exception here adds nothing, as failed_ is already set; file_ stays bound until
    // Close.
    failed_ = true;
    opened_ = false;
    try {
        file_->Close();
    } catch (CFileException&) {
    }
    return 0;
}

int XmlOutput::WriteText(std::string_view text) {
    line_.assign(text);
    return WriteLine(line_);
}

void XmlOutput::AppendIndent(std::string& line, int level) {
    // A negative level would turn into a huge count in the cast to size_t, so it is treated like
    // level 0.
    if (level > 0) {
        line.append(static_cast<std::size_t>(level), '\t');
    }
}

void XmlOutput::AppendAttributes(std::string& line, const char* attr1, const char* value1,
                                 const char* attr2, const char* value2) {
    if (attr1 == nullptr || value1 == nullptr) {
        return;
    }
    for (auto [name, value] : {std::pair{attr1, value1}, std::pair{attr2, value2}}) {
        // Only null counts as missing: an empty value is still written, as a name with empty
        // quotes.
        if (name == nullptr || value == nullptr) {
            break;
        }
        line += ' ';
        line += name;
        line += "=\"";
        AppendEscaped(line, value);
        line += '"';
    }
}

int XmlOutput::WriteStartTag(const char* name, int level, const char* attr1, const char* value1,
                             const char* attr2, const char* value2) {
    line_.clear();
    AppendIndent(line_, level);
    line_ += '<';
    line_ += name;
    AppendAttributes(line_, attr1, value1, attr2, value2);
    line_ += ">\r\n";
    return WriteLine(line_);
}

int XmlOutput::WriteElement(const char* name, std::string_view text, int level, const char* attr1,
                            const char* value1, const char* attr2, const char* value2) {
    line_.clear();
    AppendIndent(line_, level);
    line_ += '<';
    line_ += name;
    AppendAttributes(line_, attr1, value1, attr2, value2);
    line_ += '>';
    AppendEscaped(line_, text);
    line_ += "</";
    line_ += name;
    line_ += ">\r\n";
    return WriteLine(line_);
}

int XmlOutput::WriteEndTag(const char* name, int level) {
    line_.clear();
    AppendIndent(line_, level);
    line_ += "</";
    line_ += name;
    line_ += ">\r\n";
    return WriteLine(line_);
}

std::string XmlOutput::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

void XmlOutput::AppendEscaped(std::string& out, std::string_view text) {
    std::size_t plain = 0;  // the bytes from here on are copied in one piece
    // For A&B<C the sign at 1 copies A and sets plain to 2, the sign at 3 copies B and sets it to
    // 4, and the append after the loop copies C.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* entity = nullptr;
        switch (text[i]) {
            case '&':
                entity = "&amp;";
                break;
            case '>':
                entity = "&gt;";
                break;
            case '<':
                entity = "&lt;";
                break;
            case '"':
                entity = "&quot;";
                break;
            case '\'':
                entity = "&apos;";
                break;
            default:
                continue;
        }
        out.append(text.data() + plain, i - plain);
        out += entity;
        plain = i + 1;
    }
    out.append(text.data() + plain, text.size() - plain);
}

// Answers 0 even when closing fails; only Failed() tells. A second call finds no file and does
// nothing.
std::int16_t XmlOutput::Close() {
    if (file_ == nullptr) {
        return 0;
    }
    if (opened_) {
        opened_ = false;
        try {
            file_->Close();
        } catch (CFileException&) {
            failed_ = true;
        }
    }
    file_ = nullptr;
    return 0;
}

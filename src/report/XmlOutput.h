// XmlOutput writes the report one line at a time: the declaration unchanged, and start-tag,
// end-tag and element lines indented with one tab per level and ended with CR LF. It keeps no
// stack of open elements: callers name the element and its level on every call and close what
// they open. Texts and attribute values pass through as code page 932 bytes; only the five XML
// special characters become entity references. Lines of any length are written whole.
//
// The file object belongs to the caller, who creates it before Open and destroys it after
// Close. Open gives it a write buffer of 64 KiB, so a failure may show only at a later write,
// at the file's Flush or at Close (Failed() then answers true). After the first failed write
// the file is closed and every later write fails too, so callers may stop at the first 0 and
// pass it up. Once the run is being ended from outside (fsx::framework::StopRequested), the
// next write fails in the same way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CFile;

class XmlOutput {
  public:
    XmlOutput() = default;
    ~XmlOutput();
    XmlOutput(const XmlOutput&) = delete;
    XmlOutput& operator=(const XmlOutput&) = delete;

    // 0 when the file object and the path were given (the file is then created or emptied; a
    // file that cannot be created makes the first write fail), -1 when either is missing.
    std::int16_t Open(CFile* file, const char* path);

    // Writes the text unchanged; 1 when written, 0 on a write failure.
    int WriteText(std::string_view text);

    // An attribute is written only when both its name and its value are given (non-null); the
    // second only together with the first. Non-zero when written, 0 on a write failure.
    int WriteStartTag(const char* name, int level, const char* attr1 = nullptr,
                      const char* value1 = nullptr, const char* attr2 = nullptr,
                      const char* value2 = nullptr);
    // The whole element on one line; an empty text gives the start tag directly followed by
    // the end tag (the short form is never written).
    int WriteElement(const char* name, std::string_view text, int level,
                     const char* attr1 = nullptr, const char* value1 = nullptr,
                     const char* attr2 = nullptr, const char* value2 = nullptr);
    int WriteEndTag(const char* name, int level);

    // The text with & > < " ' replaced by their entity references; every other byte unchanged
    // (a second byte of a double-byte character never equals one of the five).
    static std::string Escape(std::string_view text);
    // The same, appended to out.
    static void AppendEscaped(std::string& out, std::string_view text);

    // Closes the bound file, if any; 0.
    std::int16_t Close();

    // True once a write (or the closing of the file) has failed.
    bool Failed() const { return failed_; }
    const std::string& Path() const { return path_; }

  private:
    int WriteLine(const std::string& line);
    // After a failed write: closes the file; every later write fails. 0.
    int Fail();
    static void AppendAttributes(std::string& line, const char* attr1, const char* value1,
                                 const char* attr2, const char* value2);
    static void AppendIndent(std::string& line, int level);

    CFile* file_ = nullptr;
    std::string path_;
    std::string line_;     // the line being made; kept so that its storage is reused
    bool opened_ = false;  // the file object holds an open file
    bool failed_ = false;
};

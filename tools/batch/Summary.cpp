/*
 * Renders the batch's results twice from the same rows: as CSV for other programs and as an HTML
 * page with links to the reports, pages and transcripts. The small helpers escape text for the
 * place it goes to, CSV field, HTML text or link, and are not interchangeable. WriteSummary builds
 * both texts in memory and replaces the two files one after the other.
 */
#include "tools/batch/Summary.h"

#include <cstdio>

#include "framework/AtomicFile.h"

namespace fsx::batch {

namespace {

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a "b" becomes "a ""b""".
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Escapes bytes one at a time, which leaves UTF-8 intact because the bytes of its multi-byte
// characters are never one of these four.
std::string Html(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A relative link to a file named after a data id (safe names only: see IsSafeFileName).
std::string Href(const std::string& name) {
    // The bytes are taken as unsigned so that those above 127 give table indexes from 0 to 15: the
    // two UTF-8 bytes C3 A9 become %C3%A9. The slash stays plain because transcript links lead
    // through folders.
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                           (c >= 'a' && c <= 'z') || c == '-' || c == '_' || c == '.' || c == '/';
        if (plain)
            out += static_cast<char>(c);
        else
            out += std::string("%") + kHex[c >> 4] + kHex[c & 15];
    }
    return out;
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s);
    return text;
}

std::string Months(const Job& job) {
    return std::to_string(job.startMonth) + "-" + std::to_string(job.endMonth);
}

}  // namespace

std::string SummaryCsv(const std::vector<SummaryRow>& rows) {
    // The byte order mark tells spreadsheet programs that the text is UTF-8. It must stay a
    // literal of its own: joined to "data_id", the hex escape would swallow the letters "da",
    // which are hex digits too.
    std::string csv =
        "\xEF\xBB\xBF"
        "data_id,company,period,months,outcome,message,check,seconds\r\n";
    // The outcome goes in unquoted, which relies on it being one of the fixed words without commas
    // or quotes.
    for (const SummaryRow& r : rows) {
        csv += CsvField(r.job.dataId) + ',' + CsvField(r.job.company) + ',' +
               PeriodText(r.job.periodStart, r.job.periodEnd) + ',' + Months(r.job) + ',' +
               r.record.outcome + ',' + CsvField(r.record.message) + ',' +
               CsvField(r.record.check) + ',' + Seconds(r.record.seconds) + "\r\n";
    }
    return csv;
}

std::string SummaryHtml(const std::vector<SummaryRow>& rows, const SummaryInfo& info) {
    std::size_t written = 0, good = 0;
    for (const SummaryRow& r : rows) {
        // Each comparison adds 0 or 1. Good includes "written", so good never exceeds written.
        written += r.record.outcome == "written";
        good += r.record.Good(info.html);
    }
    std::string h =
        "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>" +
        Html(info.edition) + " batch: " + std::to_string(rows.size()) +
        " data sets</title>\n"
        "<style>\n"
        "body { font-family: sans-serif; margin: 1.5em; }\n"
        "table { border-collapse: collapse; }\n"
        "th, td { border: 1px solid #bbb; padding: 0.25em 0.6em; text-align: left; vertical-align: "
        "top; }\n"
        "th { background: #eee; }\n"
        "td.num { text-align: right; font-variant-numeric: tabular-nums; }\n"
        "tr.written td.outcome { color: #060; }\n"
        "tr.refused td.outcome, tr.skipped td.outcome { color: #850; }\n"
        "tr.failed td.outcome, td.bad { color: #a00; font-weight: bold; }\n"
        "</style>\n</head>\n<body>\n"
        "<h1>" +
        Html(info.edition) + ": " + std::to_string(written) + " of " + std::to_string(rows.size()) +
        " reports written, " + std::to_string(good) +
        " written and checked</h1>\n"
        "<p>Store " +
        Html(info.store) + ", started " + Html(info.started) + ", " + Seconds(info.seconds) +
        " s.</p>\n";
    // This count appears on the page alone; the CSV is built from the rows and does not mention
    // it.
    if (info.notStarted > 0)
        h += "<p class=\"bad\">Stopped by Ctrl+C: " + std::to_string(info.notStarted) +
             " data sets were not started.</p>\n";
    h += "<table>\n<tr><th>Data "
         "id</th><th>Company</th><th>Period</th><th>Months</th><th>Outcome</th>"
         "<th>Message</th><th>Check</th>";
    if (info.html) h += "<th>Page</th>";
    h += "<th>Seconds</th></tr>\n";
    for (const SummaryRow& r : rows) {
        const std::string& id = r.job.dataId;
        // An id that is not a safe file name gets no links at all, only its escaped text.
        const bool nameable = IsSafeFileName(id);
        std::string idCell = Html(id);
        // The viewed page is preferred over the raw report; a row with neither shows the plain id.
        if (nameable && r.record.page == "ok")
            idCell = "<a href=\"" + Href(id + ".html") + "\">" + Html(id) + "</a>";
        else if (nameable && r.record.outcome == "written")
            idCell = "<a href=\"" + Href(id + ".xml") + "\">" + Html(id) + "</a>";
        std::string message = Html(r.record.message);
        // The transcript is linked where it helps to explain a missing report. Skipped rows and
        // jobs that carry a verdict get no link.
        if (nameable && r.record.outcome != "written" && r.record.outcome != "skipped" &&
            r.job.verdict == std::nullopt)
            message +=
                " <a href=\"" + Href("runs/" + id + "/transcript.jsonl") + "\">transcript</a>";
        // Only a written report can have a bad check: the other rows may have an empty check text,
        // which must not be marked as a fault.
        const bool checkBad = r.record.outcome == "written" && r.record.check != "ok";
        // The outcome serves as the row's class too, so a new outcome word needs its own rule in
        // the style block to be coloured.
        h += "<tr class=\"" + r.record.outcome + "\"><td>" + idCell + "</td><td>" +
             Html(r.job.company) + "</td><td>" + PeriodText(r.job.periodStart, r.job.periodEnd) +
             "</td><td>" + Months(r.job) + "</td><td class=\"outcome\">" + r.record.outcome +
             "</td><td>" + message + "</td><td" + (checkBad ? " class=\"bad\"" : "") + ">" +
             Html(r.record.check) + "</td>";
        // This cell depends on the same flag as the Page heading; if the two differed, the seconds
        // would slip into the wrong column.
        if (info.html) {
            const bool pageBad = r.record.outcome == "written" && r.record.page != "ok";
            h += std::string("<td") + (pageBad ? " class=\"bad\"" : "") + ">" +
                 Html(r.record.page) + "</td>";
        }
        h += "<td class=\"num\">" + Seconds(r.record.seconds) + "</td></tr>\n";
    }
    h += "</table>\n</body>\n</html>\n";
    return h;
}

bool WriteSummary(const std::string& dir, const std::vector<SummaryRow>& rows,
                  const SummaryInfo& info, std::string& error) {
    // The CSV goes first, and when it fails the page is not attempted, so error tells of the first
    // failure. When only the page fails, the new summary.csv is already in place.
    return platform::ReplacePosixFileWhole(dir + "/summary.csv", SummaryCsv(rows), error) &&
           platform::ReplacePosixFileWhole(dir + "/summary.html", SummaryHtml(rows, info), error);
}

}  // namespace fsx::batch

// The store document reader on any text. A document it takes must keep the rules, survive the
// way through export (WriteDocument) and import again unchanged, and survive the way through
// an SQLite store file (WriteStore, ReadStore) unchanged too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "store/CompanyStore.h"
#include "store/DocumentReader.h"
#include "store/DocumentWriter.h"

using namespace fsx::store;
using fsx::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ReadResult read = ReadDocument(text);
    Check(read.document.has_value() == read.faults.empty(), "a model exactly when no faults");
    for (const std::string& fault : read.faults) Check(!fault.empty(), "an empty fault line");
    if (!read.document) return 0;
    Check(CheckDocumentRules(*read.document).empty(), "a document taken breaks the rules", text);

    const std::string exported = WriteDocument(*read.document);
    const ReadResult again = ReadDocument(exported);
    Check(again.document.has_value(), "the exported document is refused", exported);
    Check(WriteDocument(*again.document) == exported, "export, import, export differs", exported);

    static const std::string store = (fsx::fuzz::Scratch::Get().Path() / "company.db").string();
    try {
        WriteStore(*read.document, store);
        Check(WriteDocument(ReadStore(store)) == exported, "the store gives another document",
              exported);
    } catch (const StoreError& e) {
        fsx::fuzz::Fail(e.what(), exported);
    }
    return 0;
}

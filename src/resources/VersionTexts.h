// The texts of the version line (--version) and of the executables' version resource, each
// written once: the program's code and the resource compiler both read this file, so it holds
// macros only. The edition's texts are there when FSEXPORT_EDITION_STD or FSEXPORT_EDITION_WEL
// is defined (the edition library and the edition's executable).
#pragma once

// String resource 1 and the version of both editions.
#define FSX_VERSION_TEXT "19.00.00"
#define FSX_VERSION_NUMBERS 19, 0, 0, 0

#if defined(FSEXPORT_EDITION_STD)
#define FSX_EDITION_NAME "FsExportStd"
#define FSX_EDITION_PRODUCT \
    "カササギ１９ 総合版"  // UTF-8; the program converts it to code page 932
#elif defined(FSEXPORT_EDITION_WEL)
#define FSX_EDITION_NAME "FsExportWel"
#define FSX_EDITION_PRODUCT "カササギ１９ 福祉版"
#endif

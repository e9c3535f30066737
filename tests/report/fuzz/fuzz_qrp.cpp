#include "FuzzCommon.h"

#include "report/PageSet.h"

// Any bytes as a saved report file: loading takes what is whole, and the
// pages it takes draw without harm.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    report::PageSet pages;
    if (!pages.fromQrp(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    (void)pages.paperSize();
    (void)pages.orientation();
    for (int n = 1; n <= pages.pageCount() && n <= 3; ++n)
        fuzzing::draw(pages.page(n));
    (void)pages.toQrp();
    return 0;
}

#include "FuzzCommon.h"

#include "report/EmfPlayer.h"

// Any bytes as a page: the player must neither crash nor read out of bounds.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray emf(reinterpret_cast<const char*>(data), qsizetype(size));
    report::EmfPlayer player(emf);
    (void)player.sizeMm();
    fuzzing::draw(emf);
    return 0;
}

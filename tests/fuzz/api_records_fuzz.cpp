// REST reply readers never fail, whatever the body.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/ApiRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    (void)TokenResponseData::parse(body);
    (void)UserProfileData::parse(body);
    return 0;
}

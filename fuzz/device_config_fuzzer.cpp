// config.cfg read back: any bytes in, a decoded record or a list of faults
// out, never a crash; a record without faults (one plintar can write) must
// be built again to the very same 80 bytes from what was decoded.

#include "fuzz_support.h"
#include "logic/device_config_record.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartToolkitForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const DecodedDeviceConfig decoded = DecodeDeviceConfig(bytes);
    if (decoded.Writable() != (decoded.faults.empty())) FuzzFailure("faults and writability disagree");
    for (const RecordFault& fault : decoded.faults)
        if (fault.field.empty() || fault.problem.empty()) FuzzFailure("a fault without field or problem");
    if (!decoded.Writable()) return 0;
    if (!decoded.complete) FuzzFailure("a record without faults was not read whole");
    const DeviceConfigRecord again = BuildDeviceConfigRecord(RecordInputsOf(decoded), decoded.clock);
    if (std::string(again.begin(), again.end()) != bytes)
        FuzzFailure("the record built from what was decoded differs from the record decoded");
    return 0;
}

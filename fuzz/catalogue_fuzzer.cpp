// A message catalogue from a folder someone else may have filled: any bytes
// in, never a crash; what is kept is a catalogue of its own whose every
// translation passes the check, and the check of a text is symmetric in
// what it counts (a text always takes the same arguments as itself).

#include "fuzz_support.h"
#include "logic/checked_catalogue.h"
#include "logic/format_conversions.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartToolkitForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const FormatArguments arguments = ParseFormatArguments(bytes);
    if (!arguments.valid && !arguments.types.empty()) FuzzFailure("an invalid format with arguments");
    if (arguments.valid && !SameFormatArguments(bytes, bytes)) FuzzFailure("a format differs from itself");

    const CheckedCatalogue checked = CheckCatalogue(bytes);
    if (!checked.valid) {
        if (!checked.refused.empty() || !checked.bytes.empty())
            FuzzFailure("an invalid catalogue kept something");
        return 0;
    }
    if (checked.refused.empty() && checked.bytes != bytes)
        FuzzFailure("a catalogue with nothing refused changed");
    const CheckedCatalogue again = CheckCatalogue(checked.bytes);
    if (!again.valid || !again.refused.empty() || again.bytes != checked.bytes)
        FuzzFailure("what was kept does not pass the check whole");
    return 0;
}

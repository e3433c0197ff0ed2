/*
 * Holds the shared function table, built with null entries on first use.
 */
#include "mpusb_entry_points.h"

MpusbEntryPoints& MpusbApi() {
    static MpusbEntryPoints table;
    return table;
}

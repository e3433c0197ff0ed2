/*
 * Hands out one shared storage object, built on the first call.
 */
#include "platform/windows/system_storage.h"

#include "platform/windows/win32_storage_ops.h"

StorageOperations& SystemStorageOperations() {
    static Win32StorageOperations storage;
    return storage;
}

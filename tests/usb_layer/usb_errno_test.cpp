#include "usb_errno.h"

#include <gtest/gtest.h>
#include <libusb.h>
#include <cerrno>

namespace {

TEST(UsbErrnoTest, EveryLibusbResultHasItsErrno) {
    const struct {
        int libusb;
        int error;
    } cases[] = {
        {LIBUSB_SUCCESS, 0},
        {LIBUSB_ERROR_NO_DEVICE, ENODEV},
        {LIBUSB_ERROR_TIMEOUT, ETIMEDOUT},
        {LIBUSB_ERROR_ACCESS, EACCES},
        {LIBUSB_ERROR_BUSY, EBUSY},
        {LIBUSB_ERROR_OVERFLOW, EOVERFLOW},
        {LIBUSB_ERROR_PIPE, EPIPE},
        {LIBUSB_ERROR_NOT_FOUND, ENOENT},
        {LIBUSB_ERROR_INVALID_PARAM, EINVAL},
        {LIBUSB_ERROR_NO_MEM, ENOMEM},
        {LIBUSB_ERROR_NOT_SUPPORTED, ENOTSUP},
        {LIBUSB_ERROR_INTERRUPTED, EINTR},
        {LIBUSB_ERROR_IO, EIO},
        {LIBUSB_ERROR_OTHER, EIO},
        {-42, EIO},  // a code a later libusb might add
    };
    for (const auto& c : cases) {
        EXPECT_EQ(usb_layer::errnoFromLibusb(c.libusb), c.error) << "libusb result " << c.libusb;
    }
}

}  // namespace

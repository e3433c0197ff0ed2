/*
 * Checks how libusb result codes become errno values, and that a code folded into EIO is not lost.
 * The first test goes through the mapping by table, the second catches the trace lines the same
 * function writes. The trace sink is shared by the whole process, so the second test installs its
 * own and has to remove it again.
 */
#include "usb_errno.h"

#include "trace.h"

#include <gtest/gtest.h>
#include <libusb.h>
#include <cerrno>
#include <string>
#include <vector>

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
        EXPECT_EQ(usb_layer::ErrnoFromLibusb(c.libusb), c.error) << "libusb result " << c.libusb;
    }
}

// A code mapped to the plain EIO keeps its own number in the trace; codes
// with an errno of their own leave none.
TEST(UsbErrnoTest, ACodeWithoutAnErrnoOfItsOwnIsTraced) {
    std::vector<std::string> lines;
    // The sink writes to the local vector by reference, so it must be gone before the test
    // returns. The checks in the loop do not abort the test, which lets the reset at the end run
    // even after a failure.
    usb_layer::SetTraceSink([&](const std::string& line) { lines.push_back(line); });
    const struct {
        int libusb;
        const char* line;  // nullptr: nothing traced
    } cases[] = {
        {-42, "libusb error -42 reported as EIO"},
        {LIBUSB_ERROR_OTHER, "libusb error -99 reported as EIO"},
        {LIBUSB_ERROR_IO, nullptr},
        {LIBUSB_ERROR_PIPE, nullptr},
        {LIBUSB_SUCCESS, nullptr},
    };
    for (const auto& c : cases) {
        lines.clear();
        usb_layer::ErrnoFromLibusb(c.libusb);
        // Comparing the whole vector also catches a line traced twice, or one where none is
        // expected.
        EXPECT_EQ(lines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{})
            << "libusb result " << c.libusb;
    }
    usb_layer::SetTraceSink(nullptr);
}

}  // namespace

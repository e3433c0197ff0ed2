// PICConnector with our real USB library (over libusb) instead of the
// simulated device: it binds all seven entry points, and on a machine
// without the bootloader attached it reports the missing device. This is
// the path a user's update takes before any device answers.

#include "platform/pic_connector.h"
#include "ui/dialog_update_environment.h"

#include "log_capture.h"
#include "modal_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const USB_LIBRARY = USB_LIB_DIR "/libmpusbapi.so";

TEST(ConnectorWithUsbLibrary, BindsAndFindsNoBootloaderOnThisMachine) {
    ModalRecorder recorder;
    LogCapture toolkitLog;
    recorder.QueueAnswer(wxID_OK);  // the box "No devices connected." below
    {
        DialogUpdateEnvironment boxes;
        PICConnector connector(boxes, USB_LIBRARY);
        ASSERT_TRUE(connector.IsBound()) << "the library lacks an entry point, or did not load";
        ASSERT_TRUE(recorder.MessageBoxes().empty());

        // Test machines have no bootloader device attached.
        EXPECT_FALSE(connector.Open());
    }
    const auto boxes = recorder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "No devices connected.");
    EXPECT_EQ(boxes[0].caption, "Message");
    EXPECT_TRUE(toolkitLog.Errors().empty());
}

}  // namespace

// The library's trace: what it did that the errno a caller gets cannot say
// (a libusb result that has no errno of its own). One line per event, on
// standard error unless a test takes the lines.
#pragma once

#include <functional>
#include <string>

namespace usb_layer {

void Trace(const std::string& line);

// Sends the trace's lines to `sink` instead of standard error; an empty
// function sends them back there.
void SetTraceSink(std::function<void(const std::string&)> sink);

}  // namespace usb_layer

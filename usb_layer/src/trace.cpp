/*
 * Passes each trace line to the installed sink, or to standard error when none is set.
 */
#include "trace.h"

#include <cstdio>
#include <utility>

namespace usb_layer {
namespace {

std::function<void(const std::string&)>& sink() {
    // Built on first use, so it is ready even for calls made during static initialisation.
    static std::function<void(const std::string&)> current;
    return current;
}

}  // namespace

void trace(const std::string& line) {
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "mpusbapi: %s\n", line.c_str());
}

void setTraceSink(std::function<void(const std::string&)> newSink) {
    sink() = std::move(newSink);
}

}  // namespace usb_layer

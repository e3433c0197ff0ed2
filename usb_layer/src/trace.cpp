/*
 * Passes each line to a replaceable sink, or to standard error while that sink is empty.
 */
#include "trace.h"

#include <cstdio>
#include <utility>

namespace usb_layer {
namespace {

std::function<void(const std::string&)>& Sink() {
    // Built on the first call, so other files' static constructors can already trace.
    static std::function<void(const std::string&)> current;
    return current;
}

}  // namespace

void Trace(const std::string& line) {
    if (Sink()) {
        Sink()(line);
        return;
    }
    std::fprintf(stderr, "mpusbapi: %s\n", line.c_str());
}

void SetTraceSink(std::function<void(const std::string&)> newSink) {
    Sink() = std::move(newSink);
}

}  // namespace usb_layer

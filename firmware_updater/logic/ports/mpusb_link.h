#pragma once
// What the updater needs of a connection to the bootloader. PICConnector is
// the real one; tests of the update sequence may stand in their own.

#include <cstdint>

// SendReceive results.
enum SendReceiveResult {
    SR_FAILED = 0,  // nothing sent or received, or more bytes came than expected
    SR_EXACT = 1,   // the expected number of answer bytes came back
    SR_SHORT = 2,   // an answer came back, shorter than expected
};

class MpusbLink {
public:
    virtual ~MpusbLink() = default;
    virtual bool Open() = 0;
    // `answerLength`: on entry the bytes expected, on return the bytes received.
    virtual int SendReceive(const std::uint8_t* packet, std::uint32_t bytesToSend, std::uint8_t* answer,
                            std::uint32_t* answerLength, std::uint32_t sendTimeoutMs,
                            std::uint32_t receiveTimeoutMs) = 0;
    virtual void ClosePipes() = 0;
};

#pragma once
// Sends one bootloader command and waits for its answer.

#include "boot_protocol.h"
#include "ports/mpusb_link.h"

#include <cstdint>

// The answer lands in `answer`, which must hold the command's expected answer.
// Returns SendReceive's result (SR_EXACT, SR_SHORT or SR_FAILED).
int SendCommand(MpusbLink& link, const BootPacket& packet, std::uint8_t* answer);

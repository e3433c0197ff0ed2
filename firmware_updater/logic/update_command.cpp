/*
 * Hands one packet to the link, with a local copy of the expected length because the packet is
 * const.
 */
#include "update_command.h"

int SendCommand(MpusbLink& link, const BootPacket& packet, std::uint8_t* answer) {
    std::uint32_t answerLength = packet.expectedAnswer;
    return link.SendReceive(packet.bytes, packet.bytesToSend, answer, &answerLength, BOOT_TIMEOUT_MS,
                            BOOT_TIMEOUT_MS);
}

/*
 * Reads EEPROM and program memory block by block, each block being one command from boot_protocol
 * whose answer must arrive in full. The two inner functions need an open link and only return
 * false on failure; the two FromDevice functions open the connector first and show a message when
 * a transfer fails. Data is copied from behind the answer's five header bytes into the caller's
 * image, so a failed read leaves the blocks that arrived before it.
 */
#include "device_reads.h"

#include "progress_step.h"
#include "update_command.h"

#include <wx/intl.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t EEPROM_ANSWER_SIZE = 22;  // the longest answer: ReadEeprom's 21 bytes

}  // namespace

bool ReadDeviceEeprom(MpusbLink& link, EepromImage& eeprom) {
    std::vector<std::uint8_t> answer(EEPROM_ANSWER_SIZE);
    SendCommand(link, MakeIdentify(IDENTIFY_NO_ANSWER), answer.data());  // result not needed

    // Sixteen rounds, 0x00 to 0xF0, so the cast to one byte loses nothing.
    for (std::size_t address = 0; address < EEPROM_SIZE; address += EEPROM_BLOCK) {
        if (SendCommand(link, MakeReadEeprom(static_cast<std::uint8_t>(address)), answer.data()) != SR_EXACT)
            return false;
        std::copy_n(answer.begin() + BOOT_HEADER_SIZE, EEPROM_BLOCK, eeprom.begin() + address);
    }
    return true;
}

bool ReadProgramPass(MpusbLink& link, UpdateProgress& progress, ProgramImage& image, std::uint8_t* answer) {
    for (std::size_t offset = 0; offset < IMAGE_SIZE; offset += WRITE_BLOCK) {
        if (SendCommand(link, MakeReadProgramMemory(offset), answer) != SR_EXACT) return false;
        // The last answer reaches 32 bytes past the image; those are not kept.
        const std::size_t count = std::min(WRITE_BLOCK, IMAGE_SIZE - offset);
        std::copy_n(answer + BOOT_HEADER_SIZE, count, image.begin() + offset);
        if (offset % PROGRESS_STRIDE == 0) ProgressStep(progress, UpdateGauge::Program, offset);
    }
    // The loop's last offset lies short of the image's end, so the gauge is filled here.
    progress.SetGauge(UpdateGauge::Program, GAUGE_RANGE);
    return true;
}

DeviceReadResult ReadEepromFromDevice(MpusbLink& connector, UpdateEnvironment& environment,
                                      EepromImage& eeprom) {
    if (!connector.Open()) return DeviceReadResult::NotConnected;
    if (ReadDeviceEeprom(connector, eeprom)) return DeviceReadResult::Read;
    environment.ShowInformation(_("Please connect device first!"), _("Message"));
    return DeviceReadResult::TransferFailed;
}

DeviceReadResult ReadProgramFromDevice(MpusbLink& connector, UpdateEnvironment& environment,
                                       ProgramImage& image) {
    if (!connector.Open()) return DeviceReadResult::NotConnected;
    // After a failed pass, the part not reached holds zeros instead of the caller's earlier
    // content.
    image.fill(0);
    std::vector<std::uint8_t> answer(READ_ANSWER_SIZE);
    SendCommand(connector, MakeIdentify(IDENTIFY_FULL_ANSWER), answer.data());  // result not needed

    // The window lives until this function returns, on success and failure alike.
    std::unique_ptr<UpdateProgress> progress = environment.ShowProgress();
    progress->BeginPass(UpdatePass::Read);
    if (ReadProgramPass(connector, *progress, image, answer.data())) return DeviceReadResult::Read;
    // Shown while the progress window is still there, as the update's errors are.
    environment.ShowError(_("Error reading the device's program memory!"), _("Error"));
    return DeviceReadResult::TransferFailed;
}

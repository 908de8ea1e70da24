#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bus/BusConstants.h"
#include "model/xover/TrellDevice.h"

// The simulated crossover processor of offline mode, and the far side of the simulated serial
// line in tests: a CTrellDevice (R40 by default, serial number 0xFFFE) that keeps a 512 KiB
// image of device memory and answers request frames from it, so that what the host stores is
// what it later reads back. It fills its image with the factory defaults when it is made,
// through queued writes that the offline worker hands back to it.
//
// Every address, count, index, section, channel and preset number of a request is checked
// against the image and the tables before anything is read or written: a request outside them
// fails (result 1, no reply) and changes nothing.
//
// Threads: SimulateMessage runs on the one thread that serves the device's messages (the
// offline worker); the image is touched by nothing else after construction. The readers below
// are for use while no request is being simulated.
class CTrellOfflineDevice : public CTrellDevice {
  public:
    static constexpr std::uint32_t IMAGE_BASE = 0x400000;  // device address of image byte 0
    static constexpr std::size_t IMAGE_BYTES = 0x80000;
    static constexpr std::size_t STATUS_WORDS = 5;
    static constexpr std::size_t LIMITER_WORDS = 5;
    static constexpr int LIMITER_OUTPUTS = 8;
    static constexpr std::uint16_t STATUS_AFTER_RESET = 0xF800;

    explicit CTrellOfflineDevice(CSystem* system, std::uint16_t serial = SERIAL_OFFLINE,
                                 std::uint16_t type = DEVICE_TYPE_R40);
    ~CTrellOfflineDevice() override;

    // Attaches with the device's own address, setup block and identity; the arguments other
    // than the slot are not used.
    void Attach(const std::uint16_t* reply, const std::uint16_t* stateImage,
                const std::uint16_t* identity, std::uint16_t status, std::uint16_t slot) override;
    // Builds the default image: identity reset, then the DSP download's writes without its
    // progress window and closing frame. Ends with polling switched on.
    void DownloadDSPFirmware() override;
    // Validates and answers one request; never throws. A reply replaces the message's reply
    // block, which then holds exactly the reply frame; without a reply the block stays as it was.
    void SimulateMessage(CSerialMessage* message) override;

    // `count` words at a device address; empty when they do not all lie in the image.
    std::vector<std::uint16_t> ImageWords(std::uint32_t address, std::size_t count) const;
    std::array<std::uint16_t, STATUS_WORDS> GetStatusWords() const { return statusWords_; }
    // The limiter words last received for output 0-7; zeros for any other output.
    std::array<std::uint16_t, LIMITER_WORDS> GetLimiterValues(int output) const;

  protected:
    // The simulator has no front panel: a test double stands for key presses and the like.
    void SetStatusWord(std::size_t index, std::uint16_t value) {
        if (index < STATUS_WORDS) statusWords_[index] = value;
    }

  private:
    using Payload = std::span<const std::uint16_t>;
    // What a handler made of a request: invalid, valid without reply, or valid with the reply
    // words in reply_ (none for an acknowledgement).
    enum class Outcome { Fail, Silent, Reply };

    Outcome Dispatch(std::uint16_t opcode, Payload p);
    Outcome Answer(std::vector<std::uint16_t> words);
    Outcome Ack() { return Answer({}); }

    // Memory and identity (TrellOfflineDevice.cpp).
    Outcome WriteMemoryBlock(Payload p);
    Outcome ReadMemoryBlock(Payload p);
    Outcome ScatterWrite(Payload p);
    Outcome ScatterRead(Payload p);
    // Setup block (TrellOfflineSettings.cpp).
    Outcome SetMuteWord(Payload p);
    Outcome SetChannelDelay(Payload p);
    Outcome SetGainBlock(Payload p);
    Outcome SetDelays(Payload p);
    Outcome SetAlignDelays(Payload p);
    Outcome SetAesOutputs(Payload p);
    Outcome SetChannelName(Payload p);
    Outcome SetDeviceLabel(Payload p);
    Outcome SetInputConfig(Payload p);
    Outcome SetInputSource(Payload p);
    Outcome SetDelayDisplay(Payload p);
    Outcome SetLedBrightness(Payload p);
    // Configuration images and presets (TrellOfflineSections.cpp). `images` is 0 for the
    // input image, 1 for the output image, 2 for both.
    Outcome WriteCoefficients(int images, Payload p);
    Outcome BypassSection(int images, Payload p);
    Outcome BypassSections(int images, Payload p);
    Outcome WriteSections(int images, Payload p);
    Outcome SetLimiters(Payload p);
    Outcome SetLimiter(Payload p);
    Outcome StorePresetImage(Payload p);
    Outcome RecallPresetImage(Payload p);
    void UpdateLimiter(int output, Payload words);
    bool SetBypassBit(int images, std::uint16_t section, bool bypassed);

    // Image access by device address; callers check the range first.
    bool InImage(std::uint32_t address, std::size_t bytes) const;
    std::uint8_t Byte(std::uint32_t address) const;
    void SetByte(std::uint32_t address, std::uint8_t value);
    std::uint16_t Word(std::uint32_t address) const;
    void SetWord(std::uint32_t address, std::uint16_t value);
    void SetLong(std::uint32_t address, std::uint32_t value);
    void SetWords(std::uint32_t address, Payload words);
    void CopyWords(std::uint32_t to, std::uint32_t from, std::size_t count);
    std::uint16_t SumWords(std::uint32_t address, std::size_t count) const;
    // The two check words of the setup block: word 19 of 0x400400, word 98 of 0x400500.
    void StoreSetupSum();
    void StoreUpperSum();
    void ResetIdentity();

    std::vector<std::uint8_t> image_;
    // Status words as reset: healthy, front controller ready. Only a selection broadcast
    // changes them afterwards.
    std::array<std::uint16_t, STATUS_WORDS> statusWords_{STATUS_AFTER_RESET, 0, 0, 0, 0};
    std::array<std::array<std::uint16_t, LIMITER_WORDS>, LIMITER_OUTPUTS> limiters_{};
    std::vector<std::uint16_t> reply_;  // words of the reply being built
};

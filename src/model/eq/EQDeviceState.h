#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

#include "bus/DeviceState.h"

class CSerialMessage;

// The equaliser processor's state block (59 words at 0x43D000): front-display lines, selected
// channel, levels, input selection, microphone settings, delays, AES/EBU input, MIDI channel,
// guest flag. Each setter sends its own frame and announces the change to the class's windows.
//
// Threads: the setters run on the GUI thread and block until the bus worker has sent their
// frames; parsing may run on the worker at registration. The fields are guarded by one lock
// that is never held across an exchange.
class CEQDeviceState : public CDeviceState {
  public:
    static constexpr std::uint32_t ADDRESS = 0x43D000;
    static constexpr std::size_t WORDS = 59;
    static constexpr std::size_t LINE_CHARS = 16;
    using Block = std::array<std::uint16_t, WORDS>;

    CEQDeviceState(CSystem* system, CDevice* device);

    void ParseStateBlock(const std::uint16_t* words) override;
    void ReadStateBlock() override;
    void WriteDefaultStateBlock() override;
    // The same; whether the device took the block.
    bool TryWriteDefaultStateBlock();
    void SetGroundLift(bool on) override;
    bool GetGroundLift() const override;

    // The block a DSP download writes, sum word included.
    static Block DefaultStateBlock();

    void SetDisplayLines(const std::string& line1, const std::string& line2);
    std::string GetDisplayLine(int n) const;
    void SetLevels(std::uint16_t inputTrim, std::uint32_t inputNominal, std::uint16_t outputTrim,
                   std::uint32_t outputNominal, std::uint16_t sidechainTrim,
                   std::uint32_t sidechainNominal);
    void GetLevels(std::uint16_t& inputTrim, std::uint32_t& inputNominal, std::uint16_t& outputTrim,
                   std::uint32_t& outputNominal, std::uint16_t& sidechainTrim,
                   std::uint32_t& sidechainNominal) const;
    std::uint16_t GetInputSource() const;
    void SetInputSource(std::uint16_t source);
    // Delay in samples at 48 kHz of the selected channel (both while linked).
    void SetDelay(std::uint32_t samples, bool bypassed);
    std::uint32_t GetDelay() const;
    bool IsDelayBypassed() const;
    void SetPhantomPower(bool on);
    bool IsPhantomPower() const;
    void SetMicGain(std::uint16_t gain);
    std::uint16_t GetMicGain() const;
    void SetAESInput(bool on);
    bool IsAESInput() const;
    void SetAESSampleRate(std::uint16_t rate);
    std::uint16_t GetAESSampleRate() const;
    // 1-based on the user's side, 0-based in the block.
    void SetMidiChannel(std::uint16_t channel);
    std::uint16_t GetMidiChannel() const;

    std::uint16_t GetCurrentPreset() const override;
    void SetCurrentPreset(std::uint16_t preset);
    bool IsGuest() const;
    std::uint16_t GetFlags0() const;
    std::uint16_t GetFlags1() const;
    std::uint32_t GetDelayFlags() const;
    std::uint16_t GetWord49() const;

  private:
    int Exchange(CSerialMessage& message);
    // Sends state word `field` with `value`; announces on success.
    void SendStateWord(std::uint16_t field, std::uint16_t value);
    void AnnounceIf(int result);
    void Announce();

    mutable std::recursive_mutex mutex_;
    std::uint16_t currentPreset_ = 0;
    std::uint16_t flags0_ = 0;
    std::uint16_t flags1_ = 0;
    std::uint16_t sidechainTrim_ = 0;
    std::uint16_t outputTrim_ = 0;
    std::uint16_t inputTrim_ = 0;
    std::uint16_t word49_ = 0;
    std::string line1_;
    std::string line2_;
    std::uint32_t delayA_ = 0;
    std::uint32_t delayB_ = 0;
    std::uint32_t delayFlags_ = 0;
    std::uint32_t inputNominal_ = 0;
    std::uint32_t outputNominal_ = 0;
    std::uint32_t sidechainNominal_ = 0;
    std::uint16_t aesInput_ = 0;
    std::uint16_t aesRate_ = 0;
    std::uint16_t midiChannel_ = 0;
    std::uint16_t guest_ = 0;
};

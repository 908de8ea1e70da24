#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

#include "bus/DeviceState.h"
#include "model/xover/TrellSetupBlock.h"

class CSerialMessage;
class CTrellDevice;

// The device-wide settings of a crossover processor that are not DSP-function objects: label,
// channel names, gains, polarity and mute masks, routing, delays, delay display, input
// configuration, LED brightness, DAC/AES outputs, selected channel and current preset. It
// parses the setup block and sends each change with its own frame; a change that the device
// acknowledges is announced with UWM_DEVICE_STATE_CHANGED.
//
// Threads: setters run on the GUI thread and page workers and block in SendAndWait; the
// fields are guarded by one lock that is never held across an exchange. The bus worker's status
// poll writes the mute mask, which is atomic. A failed frame leaves the stored value changed.
class CTrellDeviceState : public CDeviceState {
  public:
    static constexpr int CHANNELS = 12;
    static constexpr std::int16_t GAIN_MIN = -800;  // tenths of a dB
    static constexpr std::int16_t GAIN_MAX = 150;

    CTrellDeviceState(CSystem* system, CTrellDevice* device);

    void ParseStateBlock(const std::uint16_t* words) override;
    void ReadStateBlock() override;
    void WriteDefaultStateBlock() override;
    // The same; whether the device took the block.
    bool TryWriteDefaultStateBlock();
    void SetGroundLift(bool on) override;
    bool GetGroundLift() const override;

    // Gain block (opcode 32): gains, routing, gain-block word and polarity mask together.
    int SendGainBlock();
    void SetRouting(std::uint32_t routing);
    // Moves the channel's gain link group by the channel's difference, each clamped. Returns
    // the gain block's result.
    int ShiftGain(int channel, int gain);
    // Sets or clears the polarity bit of the channel's polarity link group. Returns the gain
    // block's result.
    int SetPolarity(int channel, bool inverted);

    void SetMute(int channel, bool muted);
    void SetMuteMask(std::uint16_t mask);
    int SendMuteMask();
    bool IsMuted(int channel) const;
    std::uint16_t GetMuteMask() const { return muteMask_.load(); }
    // The status poll's view of the mutes; no frame.
    void UpdateMuteMask(std::uint16_t mask) { muteMask_.store(mask & MUTE_BITS); }

    void SetChannelName(int channel, const std::string& text);
    std::string GetChannelName(int channel) const;
    void SetDeviceLabel(const std::string& text);
    std::string GetDeviceLabel() const;

    void SetDelayUnit(std::uint32_t unit);
    void SetDelayTemperature(std::int16_t tenthsCelsius);
    int SendDelayDisplay();
    std::uint32_t GetDelayUnit() const;
    std::int16_t GetDelayTemperature() const;

    // Stores 0 instead when the device has no AES option (identity word 42 is 0).
    void SetAesOutputMask(std::uint8_t mask);
    std::uint8_t GetAesOutputMask() const;
    // Levels are 0-3.
    void SetInputConfig(int levelA, int levelB, bool groundLift, bool inputFlag);
    int GetInputLevelA() const;
    int GetInputLevelB() const;
    bool GetInputFlag() const;
    void SetLedBrightness(std::uint8_t level);
    std::uint8_t GetLedBrightness() const;

    // Degrees Celsius; 0.0 when the request fails. Throws "no monitoring now" while the
    // device manager's status polling is paused.
    double GetTemperature();

    // Stored values. The delay, align, gain and polarity functions keep their values here and
    // send them with their own frames; the Store... calls change the model only.
    std::uint32_t GetRouting() const;
    std::uint16_t GetGainBlockWord() const;
    std::int16_t GetGain(int channel) const;
    std::uint16_t GetPolarityMask() const;
    bool IsInverted(int channel) const;
    std::int32_t GetDelay(int channel) const;
    void StoreDelay(int channel, std::int32_t samples);
    std::uint16_t GetAlignDelay(int channel) const;
    void StoreAlignDelay(int channel, std::uint16_t samples);
    std::uint16_t GetKeptWord() const;
    std::uint16_t GetCurrentPreset() const override;
    void SetCurrentPreset(std::uint16_t preset);

  private:
    static constexpr std::uint16_t MUTE_BITS = 0x0FFF;
    static void CheckChannel(int channel);
    // The channel's link group for a function, the channel itself always included.
    std::uint16_t GroupMask(int channel, int id) const;
    // Sends and, when acknowledged and asked to, announces the change.
    int Send(CSerialMessage& message, bool announce);
    int SendOwn(std::uint16_t opcode, std::span<const std::uint16_t> payload, bool announce);

    CTrellDevice* trell_;
    mutable std::mutex mutex_;
    std::uint16_t currentPreset_ = 1;
    std::uint32_t routing_ = 0x88442211;
    std::uint16_t gainBlockWord_ = 10;
    std::uint16_t polarity_ = 0;
    std::array<std::array<char, trell_setup::NAME_BYTES>, CHANNELS> names_{};
    std::array<std::int16_t, CHANNELS> gains_{};
    std::array<char, trell_setup::LABEL_BYTES> label_{};
    std::array<std::int32_t, CHANNELS> delays_{};
    std::array<std::uint16_t, CHANNELS> aligns_{};
    std::uint16_t keptWord_ = 0;
    std::uint32_t delayUnit_ = 1;
    std::int16_t delayTemperature_ = 220;
    std::atomic<std::uint16_t> muteMask_ = 0;
    bool groundLift_ = false;
    bool inputFlag_ = false;
    int levelA_ = 0;
    int levelB_ = 0;
    std::uint8_t ledBrightness_ = 2;
    std::uint8_t aesOutputs_ = 0;
};

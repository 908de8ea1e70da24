#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/Event.h"
#include "platform/MemBlock.h"

class CDevice;

// One bus exchange: request frame, reply block of the expected size (none for an
// acknowledgement or for no reply), completion event, time-out and result. Owned by its sender;
// the worker uses it only between taking it from the queue and setting its event.
class CSerialMessage {
  public:
    // Result codes of an exchange; other values are platform error numbers.
    static constexpr int RESULT_OK = 0;
    static constexpr int RESULT_TIMEOUT = 1;
    static constexpr int RESULT_HEADER_SUM = 2;
    static constexpr int RESULT_PAYLOAD_SUM = 3;
    static constexpr int RESULT_NOTHING = 4;
    static constexpr int RESULT_SHORT = 5;
    static constexpr unsigned DEFAULT_TIMEOUT_MS = 250;

    explicit CSerialMessage(CDevice* device = nullptr);
    // Takes a request already laid out by the caller and a reply block (empty for none).
    CSerialMessage(CDevice* device, MemBlock request, MemBlock reply, unsigned timeoutMs,
                   bool replyExpected);
    CSerialMessage(const CSerialMessage&) = delete;
    CSerialMessage& operator=(const CSerialMessage&) = delete;

    // Makes each block exactly the given size; a block of that size keeps its content, a
    // size of 0 leaves the message without that block.
    void Prepare(std::size_t requestBytes, std::size_t replyBytes);

    // Builders: each writes the whole request, sums included, and sets reply size, reply
    // expectation and time-out. Those without an explicit address use the message's device.
    void BuildMemoryWrite(std::uint16_t serial, std::uint16_t type, std::uint32_t address,
                          std::span<const std::uint16_t> words);
    void BuildMemoryWriteSelf(std::uint32_t address, std::span<const std::uint16_t> words);
    void BuildMemoryRead(std::uint16_t serial, std::uint16_t type, std::uint32_t address,
                         std::uint16_t n);
    void BuildMemoryReadSelf(std::uint32_t address, std::uint16_t n);
    // `channel` is the DSP channel number of the message's device; it selects the opcode.
    void BuildCoefficientWrite(int channel, std::uint16_t index, std::span<const float> values,
                               bool bypassed);
    void BuildSectionBypass(int channel, std::uint16_t section, std::uint16_t flag);
    void BuildDisplayLines(std::uint16_t serial, std::uint16_t type, const std::string& line1,
                           const std::string& line2);
    void BuildChannelMode(std::uint16_t serial, std::uint16_t type, std::uint16_t mode,
                          std::uint16_t second);
    void BuildPresetStore(std::uint16_t serial, std::uint16_t type, std::uint16_t preset);
    void BuildAcknowledgeChange(std::uint16_t preset);
    void BuildTemperatureQuery();
    void BuildPresetRecall(std::uint16_t serial, std::uint16_t type, std::uint16_t preset);
    void BuildPresetRecallMute(std::uint16_t serial, std::uint16_t type, std::uint16_t preset,
                               std::uint16_t mute);
    void BuildStateWordWrite(std::uint16_t field, std::uint16_t value);
    void BuildDelayWrite(std::uint32_t delayA, std::uint32_t delayB, std::uint16_t flags);
    void BuildPresetEntryWrite(int index, bool used);
    void BuildTrellPresetEntryWrite(int index);
    void BuildDeviceSelectBroadcast(std::uint16_t serial, std::uint16_t type);
    void BuildChannelSelectBroadcast(std::uint16_t serial, std::uint16_t word,
                                     std::uint16_t channel);
    void BuildMuteMask(std::uint16_t mask);
    void BuildAnalyzerRelease(float value);
    void BuildAesInput(std::uint16_t flag, std::uint16_t rate);
    void BuildIdentify(std::uint16_t serial, std::uint16_t type);
    void BuildStatusPoll();
    void BuildLivePoll();
    void BuildSolo(std::uint16_t serial, std::uint16_t type, bool on);
    void BuildLevelWord(std::uint16_t value);
    void BuildGuestMode(std::uint16_t serial, std::uint16_t type, bool on);
    void BuildMidiChannel(std::uint16_t channel);
    void BuildAesOutputs(std::uint16_t mask);
    void BuildUploadStart();
    // The line is the first `byteCount` bytes of `buffer`; an odd count is padded with the
    // byte that follows the line in the buffer, or 0 at the buffer's end.
    void BuildUploadLine(std::size_t byteCount, std::span<const std::uint8_t> buffer);
    void BuildUploadEnd();
    void BuildDownloadDone();
    void BuildLedBrightness(std::uint16_t level);

    CDevice* GetDevice() const { return device_; }
    void SetDevice(CDevice* device) { device_ = device; }
    MemBlock& Request() { return request_; }
    const MemBlock& Request() const { return request_; }
    MemBlock& Reply() { return reply_; }
    const MemBlock& Reply() const { return reply_; }
    bool IsReplyExpected() const { return replyExpected_; }
    void SetReplyExpected(bool expected) { replyExpected_ = expected; }
    int GetResult() const { return result_; }
    void SetResult(int result) { result_ = result; }
    unsigned GetTimeout() const { return timeoutMs_; }
    void SetTimeout(unsigned timeoutMs) { timeoutMs_ = timeoutMs; }
    Event& Completion() { return completion_; }

    // Word i of the reply's payload (reply word 5 + i).
    std::uint16_t ReplyPayloadWord(std::size_t i) const;

  private:
    // Lays out a frame with the given payload and sets the reply size and expectation.
    void BuildFrame(std::uint16_t serial, std::uint16_t type, std::uint16_t command,
                    std::span<const std::uint16_t> payload, std::size_t replyBytes,
                    bool replyExpected, unsigned timeoutMs = DEFAULT_TIMEOUT_MS);
    void BuildOwn(std::uint16_t opcode, std::span<const std::uint16_t> payload,
                  std::size_t replyBytes, bool replyExpected = true,
                  unsigned timeoutMs = DEFAULT_TIMEOUT_MS);
    void CheckPresetIndex(int index) const;
    std::uint16_t OwnSerial() const;
    std::uint16_t OwnType() const;

    CDevice* device_ = nullptr;
    MemBlock request_;
    MemBlock reply_;
    bool replyExpected_ = true;
    Event completion_;
    int result_ = RESULT_TIMEOUT;
    unsigned timeoutMs_ = DEFAULT_TIMEOUT_MS;
};

/*
 * Runs a real bus system over a fake serial port, so that model objects send genuine frames and
 * tests can compare what went out. A request reaches the port's responder, which records it if it
 * carries the fixture's serial number, may withhold the answer, and otherwise hands it to the fake
 * processor. The recorded list and the withholding rule share one mutex. The channels, the state
 * object and the devices are given raw pointers to the system, so they are built after it and
 * destroyed before it.
 */
#include "EQChannelFixture.h"

#include "bus/BusConstants.h"
#include "bus/Opcodes.h"
#include "support/FakeSerialPort.h"
#include "support/FrameBuilder.h"
#include "support/StandInResources.h"

EQChannelFixture::EQChannelFixture() {
    processor_.SetDiscoverable(false);
    SystemServices services;
    services.profile = &profile_;
    services.ui = &ui_;
    AddStandInImages(resources_);
    services.resources = &resources_;
    services.makePort = [this] {
        auto port = std::make_unique<FakeSerialPort>();
        port->SetResponder([this](const std::vector<std::uint8_t>& frame) {
            const auto words = FrameBuilder::Words(frame);
            if (!words.empty() && words[0] == SERIAL) {
                std::lock_guard lock(framesMutex_);
                // Recorded before the answer is decided, so a request left unanswered still shows
                // up in Frames().
                frames_.push_back(frame);
                if (unanswered_ && unanswered_(words)) return std::vector<std::uint8_t>{};
            }
            return processor_.Answer(frame);
        });
        return port;
    };
    services.makeDevice = &MakeTestDevice;
    system_ = std::make_unique<CSystem>(services);
    system_->SetScanDuration(std::chrono::milliseconds(0));
    system_->AddView(&target_);
    EXPECT_TRUE(system_->OpenPort("/dev/ttyFAKE"));
    system_->SetPolling(false);
    device_ = std::make_unique<TestDevice>(system_.get(), SERIAL, TYPE, DEVICE_CLASS);
    channel0_ = std::make_unique<CEQDSP>(system_.get(), device_.get(), 0);
    channel1_ = std::make_unique<CEQDSP>(system_.get(), device_.get(), 1);
    state_ = std::make_unique<CEQDeviceState>(system_.get(), device_.get());
}

EQChannelFixture::~EQChannelFixture() {
    eq_.reset();
    state_.reset();
    channel0_.reset();
    channel1_.reset();
    device_.reset();
    // The view is a member of this fixture, so it is taken out while the system still exists.
    system_->RemoveView(&target_);
    system_.reset();
}

std::vector<std::vector<std::uint8_t>> EQChannelFixture::Frames() const {
    std::lock_guard lock(framesMutex_);
    return frames_;
}

void EQChannelFixture::ClearAll() {
    {
        std::lock_guard lock(framesMutex_);
        frames_.clear();
    }
    windows_.Clear();
}

bool EQChannelFixture::AddressesMemory(const std::vector<std::uint16_t>& words,
                                       std::uint16_t opcode, std::uint32_t first,
                                       std::uint32_t end) {
    if (words.size() < 8 || OpcodeOf(words[2]) != opcode) return false;
    // The address travels high word first, unlike the data values: 0x0001 and 0x0200 in words 5
    // and 6 mean 0x00010200.
    const std::uint32_t address = static_cast<std::uint32_t>(words[5]) << 16 | words[6];
    return address >= first && address < end;
}

std::vector<std::uint8_t> EQChannelFixture::Request(std::uint16_t opcode,
                                                    const std::vector<std::uint16_t>& payload) {
    return FrameBuilder::Frame(SERIAL, TYPE, CommandWord(opcode), payload);
}

void EQChannelFixture::AppendBits(std::vector<std::uint16_t>& words, std::uint32_t bits) {
    // Low word first: 1.0f has the bits 0x3F800000 and goes out as 0x0000, 0x3F80.
    words.push_back(static_cast<std::uint16_t>(bits & 0xFFFF));
    words.push_back(static_cast<std::uint16_t>(bits >> 16));
}

void EQChannelFixture::AppendFloats(std::vector<std::uint16_t>& words,
                                    std::span<const float> values) {
    for (float v : values) AppendBits(words, std::bit_cast<std::uint32_t>(v));
}

std::uint32_t EQChannelFixture::FrameValue(const std::vector<std::uint8_t>& frame,
                                           std::size_t first, std::size_t i) {
    const auto words = FrameBuilder::Words(frame);
    // Five header words precede the payload and a value takes two words: with first 3 and i 1 it
    // lies in words 10 and 11.
    const std::size_t w = 5 + first + 2 * i;
    if (w + 1 >= words.size()) throw std::out_of_range("frame too short");
    return static_cast<std::uint32_t>(words[w]) | static_cast<std::uint32_t>(words[w + 1]) << 16;
}

CEQDevice& EQChannelFixture::MakeDevice(std::uint16_t status, std::uint16_t dspVersion,
                                        const CEQDeviceState::Block* block) {
    eq_ = std::make_unique<CEQDevice>(system_.get(), SERIAL, TYPE);
    const std::uint16_t reply[2] = {SERIAL, TYPE};
    std::array<std::uint16_t, CDevice::IDENTITY_WORDS> identity{};
    identity[2] = 1;
    identity[3] = 0x0201;
    identity[21] = dspVersion;
    std::array<std::uint16_t, CDevice::STATE_IMAGE_WORDS> image{};
    const CEQDeviceState::Block state = block ? *block : CEQDeviceState::DefaultStateBlock();
    // The state block sits at the start of the image; the words after it stay zero.
    std::copy(state.begin(), state.end(), image.begin());
    eq_->Attach(reply, image.data(), identity.data(), status, 3);
    // Drops whatever attaching sent or announced, so that a test counts from its own first call.
    ClearAll();
    return *eq_;
}

/*
 * Exercises an equaliser device object against a simulated processor, from its creation by type
 * through channel selection, firmware check, download and preset directory to configuration
 * loading and status polling. A typical test puts words into processor_, builds eq_ with
 * MakeDevice, runs one operation and then looks at the frames sent, the memory of the processor
 * and the messages in ui_. Memory has to be filled before the read under test, and ClearAll goes
 * before a measured call so that Frames() holds nothing from the set-up. Faults on the line are
 * switched on after MakeDevice, so that they hit the operation.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "EQChannelFixture.h"
#include "bus/Opcodes.h"
#include "bus/PresetDirectory.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/StandInImages.h"
#include "model/eq/CompressorFunction.h"
#include "model/eq/EQDeviceFactory.h"
#include "model/eq/EQFunctionIds.h"
#include "model/eq/GainFunction.h"
#include "support/FrameBuilder.h"

namespace {

class EQDeviceTest : public EQChannelFixture {
  protected:
    // Gives back whole frames, not just their parameters: word 2 carries the opcode, parameters
    // start at word 5, and one more word closes the frame. Callers therefore index with 5 + n. The
    // size test keeps word 2 from being read in a frame too short to have one.
    std::vector<std::vector<std::uint16_t>> Written(std::uint16_t opcode) const {
        std::vector<std::vector<std::uint16_t>> to;
        for (const auto& f : Frames()) {
            auto w = FrameBuilder::Words(f);
            if (w.size() > 2 && OpcodeOf(w[2]) == opcode) to.push_back(std::move(w));
        }
        return to;
    }
    // The cast is unchecked, so it relies on the FUNC_GAIN slot of the channel holding a
    // CGainFunction. The tests ask for the reference anew at each use instead of keeping it across
    // a call of MakeDevice.
    CGainFunction& GainOf(int channel) {
        return *static_cast<CGainFunction*>(eq_->GetChannel(channel)->GetFunction(eq::FUNC_GAIN));
    }
    // A directory image of 485 words with these records used and the check word `check`,
    // or the right one.
    static std::vector<std::uint16_t> Directory(std::optional<std::uint16_t> check = {}) {
        MemBlock image(preset_directory::IMAGE_BYTES);
        // Bit 0 stands for entry 0, so 0x0003 marks entries 0 and 1 and leaves entry 2 free. The
        // name below goes into record 1, which belongs to preset 2.
        image.SetWord(0, 0x0003);  // presets 1 and 2 used
        const std::string name = "Concert";
        std::memcpy(image.Data() + preset_directory::RecordOffset(1), name.data(), name.size());
        // Must follow the bitmap and the name, because the check word is computed from the words
        // before it.
        preset_directory::StoreCheckWord(image, CEQDevice::PRESETS);
        std::vector<std::uint16_t> words(485);
        for (std::size_t i = 0; i < words.size(); ++i) words[i] = image.Word(i);
        // Applied last, so an image made with 0x1234 differs from a good one in its check word
        // alone, and a reset seen in a test can be put down to that word.
        if (check) words[484] = *check;
        return words;
    }
};

// Of the types tried here, type 1 yields a device and the others yield null. Entry indexes run
// from 0 to 40, one more than the preset count of 40, so a loop over the entries has to include
// the count itself; 41 is the first index answered with null.
TEST(EQDeviceFactory, MakesTheM20AndDeclinesOtherTypes) {
    for (std::uint16_t type : {0, 2, 4, 5, 1023})
        EXPECT_EQ(MakeEQDevice(nullptr, 5, type), nullptr) << type;
    std::unique_ptr<CDevice> device(MakeEQDevice(nullptr, 5, 1));
    auto* eq = dynamic_cast<CEQDevice*>(device.get());
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->GetDeviceClass(), 1);
    EXPECT_EQ(eq->GetPresetCount(), 40u);
    EXPECT_NE(eq->GetPresetEntry(40), nullptr);
    EXPECT_EQ(eq->GetPresetEntry(41), nullptr);
    EXPECT_EQ(eq->GetChannel(0)->GetChannel(), 0);
    EXPECT_EQ(eq->GetChannel(1)->GetChannel(), 1);
}

// Mode 0 is the first channel, 1 the second and 2 both linked. Moving between 0 and 1 sends
// nothing and copies nothing; entering or leaving mode 2 sends one mode frame and makes the
// channels equal. The frame carries the new mode and then 0 if firstToSecond is true, otherwise 1:
// linking from the second channel gives {2, 1}.
TEST_F(EQDeviceTest, SelectChannelTransitions) {
    struct Case {
        const char* name;
        std::uint16_t from, to;
        bool firstToSecond;
        bool changed;
        std::vector<std::uint16_t> modeFrame;  // empty: none sent
        std::uint16_t channelNumber;
        int edited;  // the channel the pages edit afterwards
    };
    const Case cases[] = {
        {"same mode", 0, 0, true, false, {}, 0, 0},
        {"first to second channel", 0, 1, true, true, {}, 0, 1},
        {"second to first channel", 1, 0, false, true, {}, 0, 0},
        {"link copying first to second", 0, 2, true, true, {2, 0}, 2, 0},
        {"link copying second to first", 1, 2, false, true, {2, 1}, 2, 0},
        {"unlink to first", 2, 0, false, true, {0, 1}, 0, 0},
        {"unlink to second", 2, 1, true, true, {1, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEQDeviceState::Block block = CEQDeviceState::DefaultStateBlock();
        // Word 6 of the state block is the channel mode, so the device starts out in the mode the
        // case begins with.
        block[6] = c.from;
        MakeDevice(0x8000, 29, &block);
        eq_->LoadConfiguration(false);  // sets channel 0's number by the mode
        // Set after the configuration is loaded, since loading would overwrite them. The two
        // values differ so that the result shows which channel was the source of a copy.
        GainOf(0).SetGains(0.0, -3.0);
        GainOf(1).SetGains(0.0, -9.0);
        // The state block the device reads when linking.
        block[6] = c.to;
        // The MIDI channel is stored counting from zero: 7 here comes back as 8 below. The block
        // is put into the processor after the device was built, so an 8 can only come from a fresh
        // read during linking.
        block[57] = 7;
        processor_.SetWords(CEQDeviceState::ADDRESS, {block.begin(), block.end()});
        ClearAll();

        EXPECT_EQ(eq_->SelectChannel(c.to, c.firstToSecond), c.changed);
        EXPECT_EQ(eq_->GetSelectedChannel(), c.to);
        EXPECT_EQ(eq_->GetChannel(0)->GetChannel(), c.channelNumber);
        EXPECT_EQ(eq_->EditedChannel(), c.edited);
        const auto modes = Written(OP_EQ_CHANNEL_MODE);
        if (c.modeFrame.empty()) {
            EXPECT_TRUE(Frames().empty());
            continue;
        }
        ASSERT_EQ(modes.size(), 1u);
        // The parameters are what remains without the five leading words and the closing one, so
        // {2, 0} sits in words 5 and 6 of an eight-word frame.
        EXPECT_EQ(std::vector<std::uint16_t>(modes[0].begin() + 5, modes[0].end() - 1),
                  c.modeFrame);
        // The first gain lands in a throwaway variable; the second gain, set to -3 and -9 above,
        // is the one compared.
        double first = 0, second0 = 0, second1 = 0;
        GainOf(0).GetGains(first, second0);
        GainOf(1).GetGains(first, second1);
        EXPECT_EQ(second0, second1) << "channels copied";
        if (c.to == 2) {
            // Linking from the first channel leaves -3 on both sides, linking from the second
            // leaves -9. Leaving the link, in contrast, ends with the -3 of channel 0 whichever
            // channel is selected, as the last branch checks.
            EXPECT_EQ(second0, c.firstToSecond ? -3.0 : -9.0);
            auto* compressor = static_cast<CCompressorFunction*>(
                eq_->GetChannel(0)->GetFunction(eq::FUNC_COMPRESSOR));
            EXPECT_TRUE(compressor->linked);
            std::vector<std::vector<std::uint16_t>> writes;
            for (const auto& f : Frames()) {
                auto w = FrameBuilder::Words(f);
                if (w[3] == 131) writes.push_back(std::move(w));
            }
            ASSERT_EQ(writes.size(), 1u);
            // Sent before channel 0 takes number 2, as the device expects it.
            EXPECT_EQ(OpcodeOf(writes[0][2]), 10);
            // Five leading words, then parameter 15, which is where the link value travels.
            EXPECT_EQ(writes[0][5 + 15], 1) << "link value sent";
            EXPECT_EQ(eq_->GetEQState()->GetMidiChannel(), 8) << "state block read";
        } else {
            EXPECT_EQ(second0, -3.0) << "unlinking copies channel 0 to channel 1";
        }
    }
}

// With the channels linked, both 0xFFFF and 2 lead to the functions of channel 0, while 1 still
// reaches the second channel. Channel 3 does not exist, and function ids end at 19, so both of
// these lookups give null instead of failing.
TEST_F(EQDeviceTest, GetFunctionByChannelAndName) {
    CEQDeviceState::Block block = CEQDeviceState::DefaultStateBlock();
    block[6] = 2;
    MakeDevice(0x8000, 29, &block);
    EXPECT_EQ(eq_->GetFunction(0xFFFF, 5), eq_->GetChannel(0)->GetFunction(5));
    EXPECT_EQ(eq_->GetFunction(2, 19), eq_->GetChannel(0)->GetFunction(19));
    EXPECT_EQ(eq_->GetFunction(1, 0), eq_->GetChannel(1)->GetFunction(0));
    EXPECT_EQ(eq_->GetFunction(3, 0), nullptr);
    EXPECT_EQ(eq_->GetFunction(0, 20), nullptr);
}

// Mode 0 takes the first display line, mode 1 the second, and mode 2 joins both with one blank,
// which is left out when the second line is empty. Outer padding goes and inner blanks stay.
TEST_F(EQDeviceTest, DeviceNameIsTheDisplayLineWithoutItsPadding) {
    struct Case {
        const char* name;
        std::uint16_t mode;
        std::string line1, line2;  // 16 characters each, as the block holds them
        std::string deviceName;
    };
    const std::string zeroed(16, '\0');
    // The line with the zero byte is built with an explicit length of 16, because a plain literal
    // would end at the zero and lose the old text behind it. That text has to be there to show
    // that the name stops at the zero.
    const Case cases[] = {
        {"first channel", 0, "      Nolt      ", "    Corvane-M   ", "Nolt"},
        {"second channel", 1, "      Nolt      ", "    Corvane-M   ", "Corvane-M"},
        {"linked", 2, "      Nolt      ", "    Corvane-M   ", "Nolt Corvane-M"},
        {"inner blanks kept", 0, "  Stage  Left   ", "                ", "Stage  Left"},
        {"blank line", 1, "Front           ", "                ", ""},
        {"zeroed lines", 2, zeroed, zeroed, ""},
        {"linked, one line blank", 2, "      Nolt      ", "                ", "Nolt"},
        {"zero ends the name", 0, std::string("  Caf\xE9\0 old name ", 16), zeroed, "Caf\xE9"},
        {"no such mode", 5, "      Nolt      ", "    Corvane-M   ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEQDeviceState::Block block = CEQDeviceState::DefaultStateBlock();
        block[6] = c.mode;
        // One character per word: the first line fills words 7 to 22, the second words 23 to 38.
        // The cast to an unsigned byte matters where char is signed, as 0xE9 would otherwise be
        // stored as 0xFFE9.
        for (std::size_t i = 0; i < 16; ++i) {
            block[7 + i] = static_cast<std::uint8_t>(c.line1[i]);
            block[23 + i] = static_cast<std::uint8_t>(c.line2[i]);
        }
        MakeDevice(0x8000, 29, &block);
        EXPECT_EQ(eq_->GetDeviceName(), c.deviceName);
    }
}

// The expected versions are controller 0x0201 and DSP 29. A wrong controller version ends the
// check with a message even when the answer would be Yes. Another DSP version asks first and
// downloads on Yes, whereas a status without 0x8000 downloads unasked, although the answer is set
// to No. With everything in agreement the device becomes valid, and solo or guest mode is sent if
// it differs; after an accepted download the device is still not valid.
TEST_F(EQDeviceTest, CheckFirmwareDecisionTable) {
    struct Case {
        const char* name;
        std::uint16_t firmware, dsp;
        std::uint16_t status;
        MessageResult answer;
        bool guest;
        const char* message;  // "" for none
        bool downloads;
        bool valid;
        std::vector<std::uint16_t> opcodes;  // of the frames sent besides a download
    };
    const Case cases[] = {
        {"wrong controller firmware",
         0x0200,
         29,
         0x8000,
         MessageResult::Yes,
         false,
         "The GUI does not support the firmware version.\n Please perform a firmware download "
         "[Maintenance menu].",
         false,
         false,
         {}},
        {"older DSP, declined",
         0x0201,
         28,
         0x8000,
         MessageResult::No,
         false,
         "DSP firmware in the device is incompatible with this GUI version, update DSP?",
         false,
         false,
         {}},
        {"older DSP, accepted",
         0x0201,
         28,
         0x8000,
         MessageResult::Yes,
         false,
         "DSP firmware in the device is incompatible with this GUI version, update DSP?",
         true,
         false,
         {}},
        {"newer DSP, declined",
         0x0201,
         30,
         0x8000,
         MessageResult::No,
         false,
         "DSP firmware newer than the one supported by this GUI, should I restore the older DSP "
         "firmware?",
         false,
         false,
         {}},
        {"no valid program: download without asking",
         0x0201,
         29,
         0x0000,
         MessageResult::No,
         false,
         "",
         true,
         false,
         {}},
        {"all in agreement", 0x0201, 29, 0x8000, MessageResult::No, false, "", false, true, {}},
        {"solo differs", 0x0201, 29, 0x8080, MessageResult::No, false, "", false, true, {OP_SOLO}},
        {"guest differs",
         0x0201,
         29,
         0x8000,
         MessageResult::No,
         true,
         "",
         false,
         true,
         {OP_EQ_GUEST_MODE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEQDeviceState::Block block = CEQDeviceState::DefaultStateBlock();
        block[56] = c.guest ? 1 : 0;
        MakeDevice(c.status, c.dsp, &block);
        if (c.firmware != 0x0201) {
            // Attach again with the other controller version.
            const std::uint16_t reply[2] = {SERIAL, TYPE};
            std::array<std::uint16_t, CDevice::IDENTITY_WORDS> identity{};
            // Word 3 carries the controller version and word 21 the DSP version. The case that
            // comes here keeps DSP 29 and status 0x8000, so the controller version alone can cause
            // the refusal.
            identity[2] = 1;
            identity[3] = c.firmware;
            identity[21] = c.dsp;
            std::array<std::uint16_t, CDevice::STATE_IMAGE_WORDS> image{};
            eq_->Attach(reply, image.data(), identity.data(), c.status, 0);
        }
        ui_.SetAnswer(c.answer);
        // Messages pile up over the cases, since ui_ is shared by the whole loop; the count taken
        // here tells a new message from those of earlier cases.
        const std::size_t shown = ui_.Messages().size();
        eq_->CheckFirmware();
        const auto messages = ui_.Messages();
        if (std::string(c.message).empty()) {
            EXPECT_EQ(messages.size(), shown);
        } else {
            ASSERT_EQ(messages.size(), shown + 1);
            EXPECT_EQ(messages.back().text, c.message);
            EXPECT_EQ(messages.back().icon, MessageIcon::Exclamation);
        }
        EXPECT_EQ(!Written(OP_DSP_DOWNLOAD_DONE).empty(), c.downloads);
        EXPECT_EQ(eq_->IsValid(), c.valid);
        // A download sends a long run of frames of its own, so the exact list is compared just
        // where none took place. An unexpected extra frame fails the case as much as a missing
        // one.
        if (!c.downloads) {
            std::vector<std::uint16_t> opcodes;
            for (const auto& f : Frames()) opcodes.push_back(OpcodeOf(FrameBuilder::Words(f)[2]));
            EXPECT_EQ(opcodes, c.opcodes);
        }
    }
}

// Follows a download from end to end by reading back what reached the processor: program, section
// map, both channel images, neutral image, state block and factory preset. The addresses are
// disjoint, so the parts can be checked in any order afterwards.
TEST_F(EQDeviceTest, DownloadWritesProgramsMapImagesStateAndFactoryPresets) {
    MakeDevice(0x0000);
    eq_->DownloadDSPFirmware();
    const auto program0 = standin::DspProgram(154);
    const auto words0 = processor_.Words(CEQDevice::PROGRAM0_ADDRESS, program0.size() / 2);
    // Program bytes are packed low byte first: bytes 0x34, 0x12 become the word 0x1234. The first
    // and last words together show that the program arrived at the right place and in full length.
    EXPECT_EQ(words0.front(), program0[0] | program0[1] << 8);
    EXPECT_EQ(words0.back(), program0[program0.size() - 2] | program0[program0.size() - 1] << 8);
    const auto check = processor_.Words(CEQDevice::PROGRAM_CHECK_ADDRESS, 4);
    EXPECT_EQ(check[0], 5001);
    EXPECT_EQ(check[1], 4353);
    const auto& map = CEQDSP::SectionMapWords();
    EXPECT_EQ(processor_.Words(CEQDevice::SECTION_MAP_ADDRESS, 128),
              std::vector<std::uint16_t>(map.begin(), map.end()));
    ConfigImage defaults(CEQDSP::IMAGE_VALUES);
    eq_->BuildDefaultImage(defaults, false);
    // The expected image comes from the same BuildDefaultImage that the download may use, so this
    // fixed value anchors it: a wrong default mask would otherwise go unnoticed on both sides.
    EXPECT_EQ(defaults.Value(CEQDSP::BYPASS_MASK_INDEX), 0xFFE4FFFEu);
    const std::vector<std::uint16_t> expected(defaults.Words().begin(), defaults.Words().end());
    EXPECT_EQ(processor_.Words(CEQDSP::CHANNEL0_IMAGE, 1024), expected);
    EXPECT_EQ(processor_.Words(CEQDSP::CHANNEL1_IMAGE, 1024), expected);
    ConfigImage neutral(CEQDSP::IMAGE_VALUES);
    eq_->BuildDefaultImage(neutral, true);
    EXPECT_EQ(processor_.Words(CEQDevice::NEUTRAL_IMAGE_ADDRESS, 1024),
              std::vector<std::uint16_t>(neutral.Words().begin(), neutral.Words().end()));
    const auto state = CEQDeviceState::DefaultStateBlock();
    EXPECT_EQ(processor_.Words(CEQDeviceState::ADDRESS, 59),
              std::vector<std::uint16_t>(state.begin(), state.end()));
    EXPECT_EQ(eq_->GetPresetEntry(0)->GetName(), "Factory Default");
    EXPECT_EQ(eq_->GetPresetEntry(0)->GetFlags(), 0x800F);
    ASSERT_EQ(Written(OP_STORE_PRESET).size(), 1u);
    // The done frame three times in one request, no reply awaited.
    const auto frames = Frames();
    // Stops the test before back() is called on an empty list, which would be undefined.
    ASSERT_FALSE(frames.empty());
    const auto done = FrameBuilder::Frame(SERIAL, TYPE, 0x1001);
    std::vector<std::uint8_t> three;
    // One entry of Frames() is one request, so the three copies are joined into a single byte
    // string; three separate requests would not match.
    for (int i = 0; i < 3; ++i) three.insert(three.end(), done.begin(), done.end());
    EXPECT_EQ(frames.back(), three);
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(ui_.WindowProgress().pos, 30);
}

// Even with the whole line silent the user gets one message, not one for each block. Polling is
// switched on first because the check at the end would mean nothing if it had been off from the
// start.
TEST_F(EQDeviceTest, DownloadOnAFailingLineSaysSo) {
    MakeDevice(0x0000);
    system_->SetPolling(true);
    SetSilent(true);
    eq_->DownloadDSPFirmware();
    SetSilent(false);
    const auto messages = ui_.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "The DSP firmware download failed.");
    EXPECT_TRUE(system_->IsStatusPolling()) << "polling resumed";
}

// Memory must hold the directory before ReadPresetDirectory runs. A good check word means the
// entries are taken as they are and nothing is written back; the second call finds them in memory
// and sends no frame.
TEST_F(EQDeviceTest, DirectoryWithGoodCheckWordIsTaken) {
    processor_.SetWords(CEQDevice::DIRECTORY_ADDRESS, Directory());
    MakeDevice();
    eq_->ReadPresetDirectory();
    EXPECT_TRUE(eq_->GetPresetEntry(0)->IsUsed());
    EXPECT_TRUE(eq_->GetPresetEntry(1)->IsUsed());
    EXPECT_FALSE(eq_->GetPresetEntry(2)->IsUsed());
    EXPECT_EQ(eq_->GetPresetEntry(1)->GetName(), "Concert");
    EXPECT_TRUE(Written(OP_WRITE_MEMORY).empty());
    // Read once.
    ClearAll();
    eq_->ReadPresetDirectory();
    EXPECT_TRUE(Frames().empty());
}

// The check word is the complement of the sum of the 484 words before it. For zeros the sum is 0
// and its complement 0xFFFF, so a directory with no presets counts as valid and is not written
// again.
TEST_F(EQDeviceTest, ResetStateDirectoryIsValid) {
    std::vector<std::uint16_t> zero(485, 0);
    zero[484] = 0xFFFF;
    processor_.SetWords(CEQDevice::DIRECTORY_ADDRESS, zero);
    MakeDevice();
    eq_->ReadPresetDirectory();
    EXPECT_TRUE(Written(OP_WRITE_MEMORY).empty());
}

TEST_F(EQDeviceTest, DirectoryWithBadCheckWordIsResetAndWrittenBack) {
    processor_.SetWords(CEQDevice::DIRECTORY_ADDRESS, Directory(0x1234));
    MakeDevice();
    eq_->ReadPresetDirectory();
    // Inclusive on purpose: the 41 entries have the indexes 0 to 40, and the reset has to reach
    // the last one too.
    for (int i = 0; i <= 40; ++i) {
        EXPECT_FALSE(eq_->GetPresetEntry(i)->IsUsed()) << i;
        EXPECT_EQ(eq_->GetPresetEntry(i)->GetName(), "-") << i;
        EXPECT_EQ(eq_->GetPresetEntry(i)->GetTimeStamp(), CEQDevice::ResetTime()) << i;
    }
    // The 485 words of the directory are split over eight write frames, so this number changes
    // with the block size used for memory writes.
    EXPECT_EQ(Written(OP_WRITE_MEMORY).size(), 8u);
    auto written = processor_.Words(CEQDevice::DIRECTORY_ADDRESS, 485);
    EXPECT_EQ(written[484], 0xFFFF);
    // Drops the check word, already tested, so that the other 484 words can be compared with plain
    // zeros.
    written.pop_back();
    EXPECT_EQ(written, std::vector<std::uint16_t>(484, 0));
    EXPECT_TRUE(ui_.Messages().empty()) << "reset silently";
}

// A read without an answer says nothing about the directory. Treating it like a bad check word
// would wipe the presets of a healthy device, and marking it as read would hide them, so the next
// call has to ask again.
TEST_F(EQDeviceTest, FailedDirectoryReadIsNeitherResetNorMarkedRead) {
    processor_.SetWords(CEQDevice::DIRECTORY_ADDRESS, Directory());
    MakeDevice();
    SetSilent(true);
    eq_->ReadPresetDirectory();
    SetSilent(false);
    EXPECT_TRUE(Written(OP_WRITE_MEMORY).empty());
    ClearAll();
    eq_->ReadPresetDirectory();
    EXPECT_FALSE(Written(OP_READ_MEMORY).empty()) << "read again";
    EXPECT_TRUE(eq_->GetPresetEntry(1)->IsUsed());
    EXPECT_TRUE(Written(OP_WRITE_MEMORY).empty());
}

// Presets are numbered from 1 in calls and frames, while entries count from 0: ClearPreset(2)
// empties entry 1. Storing makes the preset the current one, recalling also reloads the
// configuration, and both announce the change once. The numbers 41 and 0 lie just outside the
// range and throw.
TEST_F(EQDeviceTest, StoreRecallAndClearPresets) {
    processor_.SetWords(CEQDevice::DIRECTORY_ADDRESS, Directory());
    MakeDevice();
    eq_->ReadPresetDirectory();
    ClearAll();
    eq_->StorePreset(5, true);
    ASSERT_EQ(Written(OP_STORE_PRESET).size(), 1u);
    EXPECT_EQ(Written(OP_STORE_PRESET)[0][5], 5);
    EXPECT_EQ(eq_->GetEQState()->GetCurrentPreset(), 5);
    EXPECT_EQ(Changes(UWM_ACTIVE_DEVICE_CHANGED), 1u);
    ClearAll();
    eq_->ClearPreset(2);
    EXPECT_FALSE(eq_->GetPresetEntry(1)->IsUsed());
    EXPECT_EQ(Frames().size(), 1u);
    ClearAll();
    eq_->RecallPreset(3, false);
    const auto recalls = Written(OP_RECALL_PRESET);
    ASSERT_EQ(recalls.size(), 1u);
    EXPECT_EQ(recalls[0][5], 3);
    EXPECT_FALSE(Written(OP_READ_MEMORY).empty()) << "configuration reloaded";
    EXPECT_EQ(Changes(UWM_ACTIVE_DEVICE_CHANGED), 1u);
    EXPECT_THROW(eq_->StorePreset(41, false), CorvanixError);
    EXPECT_THROW(eq_->RecallPreset(0, false), CorvanixError);
}

TEST_F(EQDeviceTest, PresetDataIsReadOnceAndGivesTheSelectedChannelsImage) {
    std::vector<std::uint16_t> words(2048);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = static_cast<std::uint16_t>(i);
    // The preset number itself selects the data area, without subtracting 1, so preset 4 lies at
    // 0x4000 past the base, although its entry is number 3.
    processor_.SetWords(CEQDevice::PRESET_BASE + 0x1000 * 4, words);
    CEQDeviceState::Block block = CEQDeviceState::DefaultStateBlock();
    block[6] = 1;
    MakeDevice(0x8000, 29, &block);
    const std::uint8_t* data = eq_->GetPresetData(4);
    ASSERT_NE(data, nullptr);
    // The 2048 words are two channel images of 1024 words. Word i holds i, so the second channel's
    // image, selected by mode 1, begins with 1024, stored as the bytes 0x00 and 0x04.
    EXPECT_EQ(data[0] | data[1] << 8, 1024);
    EXPECT_TRUE(eq_->GetPresetEntry(3)->IsLoaded());
    ClearAll();
    eq_->GetPresetData(4);
    EXPECT_TRUE(Frames().empty());
}

TEST_F(EQDeviceTest, AFailedConfigurationReadIsNotParsedAndIsReadAgain) {
    // Both images as the device holds them: the factory defaults, with -6 dB of gain.
    ConfigImage image(CEQDSP::IMAGE_VALUES);
    MakeDevice();
    eq_->BuildDefaultImage(image, false);
    // A factor of 0.5 is 20 * log10(0.5), about -6.02 dB, and the tests below expect exactly -6.0,
    // the rounded figure the function reports.
    image.SetFloat(399, 0.5f);
    const std::vector<std::uint16_t> words(image.Words().begin(), image.Words().end());
    processor_.SetWords(CEQDSP::CHANNEL0_IMAGE, words);
    processor_.SetWords(CEQDSP::CHANNEL1_IMAGE, words);
    const auto bypassedIds = [this](int channel) {
        std::vector<int> ids;
        for (int id = 0; id < 20; ++id)
            if (eq_->GetChannel(channel)->GetFunction(id)->IsBypassed()) ids.push_back(id);
        return ids;
    };
    const auto firstGain = [this](int channel) {
        double first = 0, second = 0;
        GainOf(channel).GetGains(first, second);
        return first;
    };
    struct Case {
        const char* name;
        std::uint32_t failing;  // the image whose reads go unanswered
    };
    for (const Case& c : {Case{"first channel", CEQDSP::CHANNEL0_IMAGE},
                          Case{"second channel", CEQDSP::CHANNEL1_IMAGE}}) {
        SCOPED_TRACE(c.name);
        MakeDevice();
        // Taken from the new device before loading, as the state that a failed read must leave
        // untouched. MakeDevice runs again for each case so that gains from the previous one
        // cannot pass for a result.
        const std::vector<int> before = bypassedIds(c.failing == CEQDSP::CHANNEL0_IMAGE ? 0 : 1);
        LeaveUnanswered([&](const std::vector<std::uint16_t>& w) {
            // Addresses count bytes: an image of 1024 words covers 0x800 of them, so this range
            // spans the failing image and leaves the other channel's reads answered.
            return AddressesMemory(w, OP_READ_MEMORY, c.failing, c.failing + 0x800);
        });
        eq_->LoadConfiguration(false);
        // An empty predicate lets requests through again. This has to happen before the second
        // load and before c, which the predicate refers to, goes out of scope.
        LeaveUnanswered({});
        // One missing image is enough to keep the whole configuration marked as not loaded,
        // although the other channel has been parsed.
        EXPECT_EQ(eq_->GetConfigurationLoaded(), 0u);
        const int failed = c.failing == CEQDSP::CHANNEL0_IMAGE ? 0 : 1;
        EXPECT_EQ(bypassedIds(failed), before) << "nothing parsed from the failed read";
        EXPECT_EQ(firstGain(failed), 0.0);
        EXPECT_EQ(firstGain(1 - failed), -6.0) << "the channel read is taken";

        ClearAll();
        eq_->LoadConfiguration(false);
        EXPECT_EQ(eq_->GetConfigurationLoaded(), 1u);
        EXPECT_EQ(firstGain(failed), -6.0) << "read again";
        // These are the set bits of the default mask 0xFFE4FFFE among ids 0 to 19: the low half
        // 0xFFFE gives 1 to 15, and the high half 0xFFE4 gives 18 while 16, 17 and 19 are clear.
        EXPECT_EQ(bypassedIds(failed),
                  (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18}));
        ClearAll();
        eq_->LoadConfiguration(false);
        EXPECT_TRUE(Written(OP_READ_MEMORY).empty()) << "loaded: not read a third time";
    }
}

// The reply is filled by hand, with the low half of the status in word 5 and the high half in word
// 6: 0x8041 and 0x0001 make 0x18041. The first poll differs from the initial 0x8000 and is
// announced; the second brings the same value and stays quiet.
TEST_F(EQDeviceTest, StatusPollAnnouncesOnlyChanges) {
    MakeDevice(0x8000);
    auto& reply = eq_->StatusPollMessage().Reply();
    reply.Reallocate(16);
    reply.SetWord(5, 0x8041);
    reply.SetWord(6, 0x0001);
    RecordingTarget view;
    eq_->AddView(&view);
    eq_->OnStatusPoll();
    eq_->OnStatusPoll();
    EXPECT_EQ(view.Count(UWM_DEVICE_STATUS_CHANGED), 1u);
    EXPECT_EQ(eq_->GetStatus(), 0x18041u);
    EXPECT_TRUE(eq_->IsSettingsChanged());
    // Starts at 9 so that the expected 0 must have been written by the call.
    std::uint16_t channel = 9;
    EXPECT_TRUE(eq_->GetSelectRequest(&channel));
    EXPECT_EQ(channel, 0);
    // The view lives on the stack of this test while the device belongs to the fixture, so it has
    // to be taken off before it is destroyed.
    eq_->RemoveView(&view);
}

}  // namespace

namespace {

// One late step at a time goes unanswered. The download carries on to progress 30 all the same,
// and the failure must still be remembered at the end and reported in a single message, whichever
// step it was.
TEST_F(EQDeviceTest, DownloadReportsAFailureOfItsLastSteps) {
    using Request = std::vector<std::uint16_t>;
    struct Case {
        const char* name;
        // Tells from the words of a request whether the line stays silent for it. The memory cases
        // pick requests by address, the preset cases by opcode.
        std::function<bool(const Request&)> unanswered;
    };
    const Case cases[] = {
        {"default state block",
         [](const Request& w) {
             return AddressesMemory(w, OP_WRITE_MEMORY, CEQDeviceState::ADDRESS,
                                    CEQDeviceState::ADDRESS + 1);
         }},
        {"clearing the presets",
         [](const Request& w) {
             return AddressesMemory(w, OP_WRITE_MEMORY, CEQDevice::DIRECTORY_ADDRESS,
                                    CEQDevice::DIRECTORY_END);
         }},
        {"storing preset 1", [](const Request& w) { return OpcodeOf(w[2]) == OP_STORE_PRESET; }},
        {"listing preset 1", [](const Request& w) { return OpcodeOf(w[2]) == OP_SCATTER_WRITE; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t shown = ui_.Messages().size();
        MakeDevice(0x0000);
        LeaveUnanswered(c.unanswered);
        eq_->DownloadDSPFirmware();
        LeaveUnanswered({});
        const auto messages = ui_.Messages();
        ASSERT_EQ(messages.size(), shown + 1);
        EXPECT_EQ(messages.back().text, "The DSP firmware download failed.");
        EXPECT_EQ(ui_.WindowProgress().pos, 30) << "every step was still taken";
    }
}

// The opposite of the late failures: the fault comes first and is over before the later steps.
// Their success must not cancel the error, so the message appears even though the factory preset
// is in place.
TEST_F(EQDeviceTest, DownloadWhoseProgramWritesFailSaysSo) {
    MakeDevice(0x0000);
    // The first program blocks get no answer; everything after them goes through.
    processor_.InjectFaults(FakeProcessor::Fault::Silence, 8);
    eq_->DownloadDSPFirmware();
    const auto messages = ui_.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "The DSP firmware download failed.");
    EXPECT_EQ(eq_->GetPresetEntry(0)->GetName(), "Factory Default") << "the rest went through";
}

}  // namespace

/*
 * Emulates an equaliser by applying each request to a memory image before the generic processor
 * answers it. The peer's thread hands a frame to Answer, which decodes the opcode, changes the
 * channel images, preset areas or state block, and leaves the reply itself to processor_. The
 * handler may then hold that reply back to imitate a slow line. Addresses count bytes while
 * lengths count 16-bit words, so offsets are scaled by 2 or 4 throughout.
 */
#include "support/SimulatedEqualiserPeer.h"

#include <thread>

#include "bus/BusConstants.h"
#include "bus/Opcodes.h"
#include "support/FrameBuilder.h"

namespace {
constexpr std::uint32_t IDENTITY = 0x402000;
constexpr std::uint32_t PRESET_BASE = 0x410000;
// One preset fills its stride exactly: two images of 1024 words are 2 * 2048 = 0x1000 bytes.
// Likewise 128 state words take the 0x100 bytes of the state stride, so a larger word count would
// run into the next preset.
constexpr std::uint32_t PRESET_STRIDE = 0x1000;
constexpr std::uint32_t PRESET_STATE_BASE = 0x43D100;
constexpr std::uint32_t PRESET_STATE_STRIDE = 0x100;
constexpr std::size_t IMAGE_WORDS = 1024;
constexpr std::size_t PRESET_STATE_WORDS = 128;
// The last 32-bit word of an image: byte 2044 of 2048.
constexpr std::uint32_t BYPASS_MASK_BYTE = 4 * 511;
}  // namespace

SimulatedEqualiserPeer::SimulatedEqualiserPeer(std::uint16_t serial)
    : processor_(serial, DEVICE_TYPE_M20) {
    // Found again after the host dropped it, as a real processor is: a slow turn under load
    // must not lose it for the rest of a test.
    processor_.SetRejoins(true);
    // Word 3 carries the controller firmware version and word 21 the DSP program number.
    std::vector<std::uint16_t> identity(43, 0);
    identity[0] = serial;
    identity[2] = 1;
    identity[3] = 0x0201;
    identity[21] = 29;
    processor_.SetWords(IDENTITY, identity);
    processor_.SetStatusWords({0x8000, 0});
    peer_.SetHandler([this](const PtyPeer::Frame& frame) {
        // The memory changes before the delay, so the accessors can see a write whose reply is
        // still held back.
        PtyPeer::Reply reply = Answer(frame);
        std::chrono::milliseconds delay{0};
        {
            std::lock_guard lock(lateMutex_);
            // The predicate runs with lateMutex_ held and must not call SetLateReplies. The sleep
            // below comes after the unlock, so a test can change the setting meanwhile.
            if (late_ && late_(frame)) delay = lateBy_;
        }
        if (delay.count() > 0) std::this_thread::sleep_for(delay);  // the line is slow
        return reply;
    });
}

void SimulatedEqualiserPeer::SetLateReplies(std::function<bool(const PtyPeer::Frame&)> late,
                                            std::chrono::milliseconds by) {
    std::lock_guard lock(lateMutex_);
    late_ = std::move(late);
    lateBy_ = by;
}

// Stops the thread before any member goes, since its handler uses them.
SimulatedEqualiserPeer::~SimulatedEqualiserPeer() { peer_.Stop(); }

void SimulatedEqualiserPeer::Copy(std::uint32_t from, std::uint32_t to, std::size_t words) {
    processor_.SetWords(to, processor_.Words(from, words));
}

PtyPeer::Reply SimulatedEqualiserPeer::Answer(const PtyPeer::Frame& frame) {
    const std::vector<std::uint16_t> w = FrameBuilder::Words(frame);
    // Only a whole frame addressed to this processor changes its memory.
    if (w.size() >= 5 && w[0] == processor_.Serial()) {
        // Word 0 is the serial, word 2 holds the opcode, word 3 the payload length, and the
        // payload starts at word 5.
        const std::uint16_t opcode = OpcodeOf(w[2]);
        const std::size_t n = w[3];
        // Reads as 0 beyond the declared length or the end of the frame, so a short request can't
        // index outside w.
        const auto payload = [&](std::size_t i) -> std::uint16_t {
            return 5 + i < w.size() && i < n ? w[5 + i] : 0;
        };
        const std::uint32_t preset = payload(0);
        // Channel 2 stands for both channels, so one request then changes both images.
        const auto images = [](int channel) {
            if (channel == 2) return std::vector<std::uint32_t>{CHANNEL0_IMAGE, CHANNEL1_IMAGE};
            return std::vector<std::uint32_t>{channel == 1 ? CHANNEL1_IMAGE : CHANNEL0_IMAGE};
        };
        if (opcode == OP_STORE_PRESET) {
            // Preset 2 goes to 0x412000 for the first channel, 0x412800 for the second and
            // 0x43D300 for the state block. Recall copies the same three areas back, so the two
            // branches must keep the same layout.
            Copy(CHANNEL0_IMAGE, PRESET_BASE + PRESET_STRIDE * preset, IMAGE_WORDS);
            Copy(CHANNEL1_IMAGE, PRESET_BASE + PRESET_STRIDE * preset + 2 * IMAGE_WORDS,
                 IMAGE_WORDS);
            Copy(STATE_BLOCK, PRESET_STATE_BASE + PRESET_STATE_STRIDE * preset, PRESET_STATE_WORDS);
        } else if (opcode == OP_RECALL_PRESET) {
            Copy(PRESET_BASE + PRESET_STRIDE * preset, CHANNEL0_IMAGE, IMAGE_WORDS);
            Copy(PRESET_BASE + PRESET_STRIDE * preset + 2 * IMAGE_WORDS, CHANNEL1_IMAGE,
                 IMAGE_WORDS);
            Copy(PRESET_STATE_BASE + PRESET_STATE_STRIDE * preset, STATE_BLOCK, PRESET_STATE_WORDS);
        } else if (opcode == OP_SCATTER_WRITE) {
            // Count, (address high, address low, words) per piece, then the pieces' words.
            const std::size_t pieces = payload(0);
            // The data follows all the descriptors: with 2 pieces these take payload words 1 to 6
            // and the data starts at 7. The index then runs on from piece to piece.
            std::size_t data = 1 + 3 * pieces;
            for (std::size_t p = 0; p < pieces; ++p) {
                // High word first: 0x0040 and 0xC000 give 0x40C000.
                const std::uint32_t address =
                    static_cast<std::uint32_t>(payload(1 + 3 * p)) << 16 | payload(2 + 3 * p);
                std::vector<std::uint16_t> words;
                for (std::size_t i = 0; i < payload(3 + 3 * p); ++i)
                    words.push_back(payload(data++));
                processor_.SetWords(address, words);
            }
        } else if ((opcode >= OP_WRITE_SECTIONS && opcode <= OP_WRITE_SECTIONS + 2) ||
                   (opcode >= OP_WRITE_SECTIONS_BYPASSED &&
                    opcode <= OP_WRITE_SECTIONS_BYPASSED + 2)) {
            // The distance from the base opcode, 0 to 2, is the channel; both opcode ranges are
            // stored alike.
            const int channel =
                opcode - (opcode >= OP_WRITE_SECTIONS_BYPASSED ? OP_WRITE_SECTIONS_BYPASSED
                                                               : OP_WRITE_SECTIONS);
            const std::size_t sections = payload(0);
            // Each section has an index and a word count ahead of the data, so 2 sections put the
            // first data word at payload 5.
            std::size_t data = 1 + 2 * sections;
            for (std::size_t s = 0; s < sections; ++s) {
                const std::uint32_t index = payload(1 + 2 * s);
                std::vector<std::uint16_t> words;
                for (std::size_t i = 0; i < payload(2 + 2 * s); ++i)
                    words.push_back(payload(data++));
                // The index counts 32-bit units: index 3 lands 12 bytes into the image.
                for (std::uint32_t image : images(channel))
                    processor_.SetWords(image + 4 * index, words);
            }
        } else if (opcode >= OP_BYPASS_SECTION && opcode <= OP_BYPASS_SECTION + 2) {
            const std::uint16_t id = payload(0);
            for (std::uint32_t image : images(opcode - OP_BYPASS_SECTION)) {
                std::vector<std::uint16_t> mask = processor_.Words(image + BYPASS_MASK_BYTE, 2);
                // The mask is stored low word first. For id 18 the bit is 0x40000, which ends up
                // as 0x0004 in the second word; the other bits are kept.
                std::uint32_t bits = mask[0] | static_cast<std::uint32_t>(mask[1]) << 16;
                const std::uint32_t bit = 1u << (id % 32);
                bits = payload(1) != 0 ? bits | bit : bits & ~bit;
                processor_.SetWords(image + BYPASS_MASK_BYTE,
                                    {static_cast<std::uint16_t>(bits & 0xFFFF),
                                     static_cast<std::uint16_t>(bits >> 16)});
            }
        }
        // The state block's setters: each writes its words of the block.
        const auto state = [&](std::size_t word, std::vector<std::uint16_t> words) {
            // Word 44 of the block, for instance, lies 88 bytes in, at 0x43D058.
            processor_.SetWords(STATE_BLOCK + 2 * static_cast<std::uint32_t>(word), words);
        };
        // The value comes first in the payload and the word's position second.
        if (opcode == OP_EQ_WRITE_STATE_WORD) state(payload(1), {payload(0)});
        if (opcode == OP_SET_DELAY) {
            // The delay setter's five words are not adjacent in the block: four go to words 44 to
            // 47 and the fifth to 53.
            state(44, {payload(0), payload(1), payload(2), payload(3)});
            state(53, {payload(4)});
        }
        if (opcode == OP_EQ_LEVELS) state(52, {payload(0)});
        if (opcode == OP_EQ_AES_INPUT) state(54, {payload(0), payload(1)});
        if (opcode == OP_EQ_MIDI_CHANNEL) state(57, {payload(0)});
        if (opcode == OP_EQ_CHANNEL_MODE) {
            // Linking copies one channel onto the other (0: the first onto the second); the
            // state block keeps the mode, as the device reports it when read again.
            if (payload(0) == 2) {
                if (payload(1) == 0) {
                    Copy(CHANNEL0_IMAGE, CHANNEL1_IMAGE, IMAGE_WORDS);
                } else {
                    Copy(CHANNEL1_IMAGE, CHANNEL0_IMAGE, IMAGE_WORDS);
                }
            }
            state(6, {payload(0)});
        }
        // The download-done frames are sent without waiting and never answered.
        if (opcode == OP_DSP_DOWNLOAD_DONE) return {};
    }
    // Frames that are too short or meant for another serial also get here, with the memory
    // untouched, so processor_ decides whether they are answered.
    return {processor_.Answer(frame)};
}

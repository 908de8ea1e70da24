/*
 * Picks from the fixture's log the frames whose third word is the given command, in order,
 * skipping shorter frames.
 */
#include "bus/BusFixture.h"

#include "support/FrameBuilder.h"

std::vector<std::vector<std::uint16_t>> BusFixture::WrittenWithCommand(
    std::uint16_t command) const {
    std::vector<std::vector<std::uint16_t>> frames;
    for (const auto& bytes : Log()) {
        auto words = FrameBuilder::Words(bytes);
        if (words.size() > 2 && words[2] == command) frames.push_back(std::move(words));
    }
    return frames;
}

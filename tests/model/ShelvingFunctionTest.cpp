/*
 * Drives the bass and treble functions through a test channel and watches three places: the
 * updates the channel records, the frames sent, and the window messages counted. SetParams designs
 * a section and passes it to the channel as five packed floats; ReadConfiguration goes the other
 * way and recovers the parameters from a configuration image. Records pile up over a test, so a
 * case that counts them clears them first.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "ChannelFixture.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/ShelvingDesign.h"
#include "model/ShelvingFunction.h"
#include "support/BiquadResponse.h"
#include "support/FrameBuilder.h"
#include "support/ReadBackTolerance.h"

namespace {

using biquad_response::MagnitudeDb;

// What differs between the two shelves: the function id, the place of the first of its five values
// in the image, the message that announces a change, and the end of the spectrum that carries the
// gain.
struct Kind {
    const char* name;
    std::uint16_t id;
    std::uint16_t index;
    std::uint32_t message;
    bool high;
};
// The order matters: entry k describes shelves_[k].
const Kind kKinds[] = {{"bass", 13, 165, UWM_BASS_CHANGED, false},
                       {"treble", 14, 170, UWM_TREBLE_CHANGED, true}};

class Shelving : public ChannelFixture {
  protected:
    Shelving() {
        // Each id gets a record of five values from its index on, so bass takes 165 to 169 and
        // treble 170 to 174 without overlap.
        for (const Kind& k : kKinds) channel_->records[k.id] = {{k.index, 5}};
        shelves_[0] = channel_->AddFunction(
            std::make_unique<CBassFunction>(system_.get(), device_.get(), channel_.get(), 13, 165));
        shelves_[1] = channel_->AddFunction(std::make_unique<CTrebleFunction>(
            system_.get(), device_.get(), channel_.get(), 14, 170));
    }
    static std::vector<float> Floats(const std::vector<std::uint32_t>& bits) {
        std::vector<float> values;
        for (std::uint32_t b : bits) values.push_back(std::bit_cast<float>(b));
        return values;
    }

    // Borrowed pointers; the unique_ptr of each function went to the channel.
    std::array<CShelvingFunction*, 2> shelves_{};
};

TEST_F(Shelving, ChangedShelfWritesFivePackedValuesThroughItsChannel) {
    struct Case {
        double f, gain;
        int order;
    };
    const Case cases[] = {{500.0, 6.0, 2}, {120.0, -9.0, 1}, {3000.0, 12.0, 1}, {8000.0, -4.0, 2}};
    for (std::size_t k = 0; k < 2; ++k) {
        const Kind& kind = kKinds[k];
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(c.f));
            channel_->Clear();
            ClearFrames();
            windows_.Clear();
            shelves_[k]->SetParams(c.f, c.gain, c.order);

            ASSERT_EQ(channel_->updates.size(), 1u);
            const TestChannel::Update& update = channel_->updates[0];
            EXPECT_EQ(update.id, kind.id);
            // Setting parameters does not lift the bypass; the update still carries the flag.
            EXPECT_TRUE(update.bypassed);
            const std::vector<float> v = Floats(update.values);
            ASSERT_EQ(v.size(), 5u);
            // -a1, -a2, b1, b0, b2: the shelf's gain lies at DC or at Nyquist, 0 dB at the other.
            const std::array<double, 3> b{v[3], v[2], v[4]};
            // The feedback coefficients are packed negated and without a0, so the signs are turned
            // back and the leading 1 is put in again.
            const std::array<double, 3> a{1.0, -static_cast<double>(v[0]),
                                          -static_cast<double>(v[1])};
            // Float rounding moves the response where the section nearly cancels (DC of a low
            // section) by a few 1e-4 dB; a swap of b0 and b1 would move it by decibels.
            EXPECT_NEAR(MagnitudeDb(b, a, 0.0), kind.high ? 0.0 : c.gain, 0.01);
            EXPECT_NEAR(MagnitudeDb(b, a, 24000.0), kind.high ? c.gain : 0.0, 0.01);
            // Comparing as floats lets -0 count as 0, which matters because a2 is negated when
            // packed.
            EXPECT_EQ(v[1] == 0.0f, c.order == 1);

            const auto frames = Frames();
            ASSERT_EQ(frames.size(), 1u);
            ASSERT_EQ(frames[0].size(), 38u);
            // One section, its start index, and its length in 16-bit words: five floats of two
            // words each make 10.
            std::vector<std::uint16_t> payload{1, kind.index, 10};
            AppendFloats(payload, v);
            EXPECT_EQ(frames[0], SectionFrame(33, payload));
            EXPECT_EQ(Changes(kind.message), 1u);
        }
    }
}

TEST_F(Shelving, OnlyAChangeOfSomeValueSends) {
    struct Step {
        double f, gain;
        int order;
        bool sends;
    };
    // The rows build on each other: each is compared with the values the row before left in the
    // function, so their order cannot be changed freely.
    const Step steps[] = {
        {500.0, 3.0, 2, false},  // the defaults
        {500.0, 3.0, 1, true},  {500.0, 2.5, 1, true}, {510.0, 2.5, 1, true},
        {510.0, 2.5, 1, false}, {510.0, 2.5, 3, true}};  // any order but 1 is second order, yet
                                                         // stored
    CShelvingFunction* bass = shelves_[0];
    for (const Step& s : steps) {
        channel_->Clear();
        bass->SetParams(s.f, s.gain, s.order);
        EXPECT_EQ(channel_->updates.size(), s.sends ? 1u : 0u)
            << s.f << " " << s.gain << " " << s.order;
    }
}

TEST_F(Shelving, FailedWriteKeepsTheValuesAndAnnouncesNothing) {
    // Without an answer the write fails. The new settings must stay readable all the same, and
    // only the change message is withheld.
    SetSilent(true);
    shelves_[1]->SetParams(7000.0, -6.0, 1);
    double f = 0.0;
    double g = 0.0;
    int order = 0;
    shelves_[1]->GetParams(f, g, order);
    EXPECT_EQ(f, 7000.0);
    EXPECT_EQ(g, -6.0);
    EXPECT_EQ(order, 1);
    EXPECT_EQ(Changes(UWM_TREBLE_CHANGED), 0u);
}

TEST_F(Shelving, WhatWasSentReadsBack) {
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(kKinds[k].name);
        shelves_[k]->SetParams(kKinds[k].high ? 6300.0 : 180.0, -7.0, 2);
        const std::vector<float> sent = Floats(channel_->updates.back().values);
        ConfigImage image(512);
        image.SetFloats(kKinds[k].index, sent);
        // Moves the function away from the values just sent. Otherwise the read-back could pass on
        // what the object still held.
        shelves_[k]->SetParams(1000.0, 1.0, 1);
        // The flag passed here, not the image, decides the bypass state checked at the end.
        shelves_[k]->ReadConfiguration(image, false);
        double f = 0.0;
        double g = 0.0;
        int order = 0;
        shelves_[k]->GetParams(f, g, order);
        std::array<float, 5> packed{};
        std::copy(sent.begin(), sent.end(), packed.begin());
        const bool high = kKinds[k].high;
        auto recover = [high](const std::array<float, 5>& v) {
            return high ? RecoverHighShelf(v) : RecoverLowShelf(v);
        };
        const double fTolerance = ReadBackTolerance(
            packed, [&](const std::array<float, 5>& v) { return recover(v).frequency; });
        const double gTolerance = ReadBackTolerance(
            packed, [&](const std::array<float, 5>& v) { return recover(v).gain; });
        EXPECT_NEAR(f, high ? 6300.0 : 180.0, fTolerance);
        EXPECT_NEAR(g, -7.0, gTolerance);
        EXPECT_EQ(order, 2);
        EXPECT_FALSE(shelves_[k]->IsBypassed());
    }
}

TEST_F(Shelving, ImagesOfAnyContentReadAsFiniteValuesAndSendFinite) {
    std::mt19937 random(3);
    for (int trial = 0; trial < 60; ++trial) {
        ConfigImage image(512);
        if (trial > 0) {
            // Trial 0 keeps the zeroed image; later trials fill it with random words, so the
            // floats read from it can be NaN, infinite or huge.
            for (auto& w : image.Words()) w = static_cast<std::uint16_t>(random());
        }
        for (std::size_t k = 0; k < 2; ++k) {
            shelves_[k]->ReadConfiguration(image, true);
            double f = 0.0;
            double g = 0.0;
            int order = 0;
            shelves_[k]->GetParams(f, g, order);
            ASSERT_TRUE(std::isfinite(f) && std::isfinite(g)) << trial;
            if (trial == 0) {
                EXPECT_EQ(g, 0.0);  // a zeroed shelf is flat
            }
            channel_->Clear();
            // Unchanged values send nothing, and updates.at(0) would then throw. Adding 0.5 dB
            // forces a send with parameters close to those read.
            shelves_[k]->SetParams(f, g + 0.5, order);
            for (float v : Floats(channel_->updates.at(0).values))
                ASSERT_TRUE(std::isfinite(v)) << trial;
        }
    }
}

}  // namespace

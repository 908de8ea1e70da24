/*
 * Drives the high-pass and low-pass functions of a channel and looks at what leaves them: the
 * frame sent to the device and the change message for the windows. SetParams designs the filter
 * and sends it when a value has changed, and the frame is compared bit by bit with the
 * coefficients the function reports. For the way back, sent floats or random words are put into a
 * configuration image, ReadConfiguration takes them in and GetParams shows what was understood.
 * Several tests take the last frame sent, so the order of setting, clearing and reading matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ChannelFixture.h"
#include "PackedBits.h"
#include "bus/WindowMessages.h"
#include "model/ConfigImage.h"
#include "model/PassFilterFunction.h"
#include "support/FrameBuilder.h"

namespace {

// What differs between the two filters. The entries stand in the same order as filters_ in the
// fixture, and the tests use one subscript for both, so the two must be kept in step.
struct Kind {
    const char* name;
    std::uint16_t id;
    // Index of the first of the ten floats. Each float takes one index: those of the high-pass
    // fill 145 to 154 and the low-pass starts at 155.
    std::uint16_t index;
    std::uint16_t typeWord;
    std::uint32_t message;
    double defaultFrequency;
};
const Kind kKinds[] = {{"high-pass", 11, 145, 448, UWM_HIGH_PASS_CHANGED, 100.0},
                       {"low-pass", 12, 155, 449, UWM_LOW_PASS_CHANGED, 20000.0}};

class PassFilter : public ChannelFixture {
  protected:
    PassFilter() {
        // The id, float index and type word index repeat those in kKinds; a change in one place
        // needs the same change in the other.
        filters_[0] = channel_->AddFunction(
            std::make_unique<CHighPassFunction>(system_.get(), device_.get(), channel_.get(), 11,
                                                std::array<std::uint16_t, 2>{145, 448}));
        filters_[1] = channel_->AddFunction(
            std::make_unique<CLowPassFunction>(system_.get(), device_.get(), channel_.get(), 12,
                                               std::array<std::uint16_t, 2>{155, 449}));
    }
    // Plain pointers to functions that were handed to the channel as unique_ptr, so they may not
    // be deleted here. Element 0 is the high-pass, 1 the low-pass.
    std::array<CPassFilterFunction*, 2> filters_{};
};

TEST_F(PassFilter, OneFrameCarriesBothSectionsAndTheTypeWord) {
    struct Case {
        int type, order;
        double f;
        bool bypassed;
    };
    const Case cases[] = {{0, 1, 1000.0, true},  {0, 2, 80.0, false},  {0, 3, 300.0, true},
                          {0, 4, 2000.0, false}, {1, 2, 150.0, false}, {1, 3, 1000.0, true},
                          {1, 4, 5000.0, false}, {2, 2, 60.0, true},   {2, 4, 3000.0, false}};
    for (std::size_t k = 0; k < 2; ++k) {
        const Kind& kind = kKinds[k];
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(c.type) + "/" +
                         std::to_string(c.order));
            // Set before the frames and messages are cleared, so that whatever this call sends is
            // not counted with the frame of SetParams.
            filters_[k]->SetBypass(c.bypassed);
            ClearFrames();
            windows_.Clear();
            filters_[k]->SetParams(c.type, c.order, c.f);

            const auto frames = Frames();
            ASSERT_EQ(frames.size(), 1u);
            ASSERT_EQ(frames[0].size(), 66u);
            const std::vector<float> sent = FrameFloats(frames[0], 5, 10);
            // A 2, then two pairs of index and length. Lengths count 16-bit words: ten floats are
            // 20 and the 32-bit type word is 2. These five words are also what FrameFloats skips
            // to reach the floats.
            std::vector<std::uint16_t> payload{2, kind.index, 20, kind.typeWord, 2};
            AppendFloats(payload, sent);
            // The low half goes first: type 2 with order 4 is 131076, sent as 4 and then 2.
            payload.push_back(static_cast<std::uint16_t>(c.order));  // (type << 16) + order
            payload.push_back(static_cast<std::uint16_t>(c.type));
            // Bypassing changes the command from 10 to 33 and nothing else; the payload still
            // carries the designed coefficients.
            EXPECT_EQ(frames[0], SectionFrame(c.bypassed ? 33 : 10, payload));

            // The values are what the design gives, each section -a1, -a2, b1, b0, b2.
            std::array<double, 8> b{};
            std::array<double, 8> a{};
            filters_[k]->GetCoefficients(b, a);
            // GetCoefficients spaces its sections four apart and the frame five apart, so for s =
            // 1 the floats 5 to 9 are compared with a[5], a[6], b[5], b[4] and b[6].
            for (std::size_t s = 0; s < 2; ++s) {
                const std::array<double, 5> expected{-a[4 * s + 1], -a[4 * s + 2], b[4 * s + 1],
                                                     b[4 * s], b[4 * s + 2]};
                for (std::size_t i = 0; i < 5; ++i)
                    EXPECT_EQ(sent[5 * s + i], static_cast<float>(expected[i]));
            }
            if (c.order <= 2) {
                const std::vector<float> pass{0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
                // Compared as bits because -0.0f == 0.0f. Negating a zero a1 or a2 gives -0.0,
                // which the value comparison above would accept and this one does not.
                EXPECT_EQ(BitsOf(std::vector<float>(sent.begin() + 5, sent.end())), BitsOf(pass));
            }
            EXPECT_EQ(Changes(kind.message), 1u);
        }
    }
}

TEST_F(PassFilter, FirstOrderButterworthHighPassIsSentInverted) {
    filters_[0]->SetParams(0, 1, 1000.0);
    const std::vector<float> sent = FrameFloats(Frames().back(), 5, 10);
    EXPECT_NEAR(sent[0], 0.876976f, 1e-6);   // -a1
    EXPECT_NEAR(sent[2], 0.938488f, 1e-6);   // b1
    EXPECT_NEAR(sent[3], -0.938488f, 1e-6);  // b0
    // -a2 and b2 of the first-order section, and the pass-through second section.
    const std::vector<float> zeros{sent[1], sent[4], sent[5], sent[6], sent[7], sent[9]};
    // sent[8] is missing from the list because it is b0 of the pass-through section, which is 1.
    // The bit comparison again demands positive zeros.
    EXPECT_EQ(BitsOf(zeros), std::vector<std::uint32_t>(6, 0u));
}

TEST_F(PassFilter, CoefficientsComeFourToASectionWithTheLeadingOneLeftOut) {
    filters_[1]->SetParams(PASS_BESSEL, 3, 2500.0);
    std::array<double, 8> b;
    std::array<double, 8> a;
    // A filler that no design here yields tells an element that was written as zero from one that
    // was left alone.
    b.fill(7.0);
    a.fill(7.0);
    filters_[1]->GetCoefficients(b, a);
    const PassFilterSections s = DesignPassFilter(PassKind::LowPass, PASS_BESSEL, 3, 2500.0);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(b[i], s.b[0][i]);
        EXPECT_EQ(b[4 + i], s.b[1][i]);
    }
    EXPECT_EQ(a[0], 0.0);
    EXPECT_EQ(a[1], s.a[0][1]);
    EXPECT_EQ(a[2], s.a[0][2]);
    EXPECT_EQ(a[4], 0.0);
    EXPECT_EQ(a[5], s.a[1][1]);
    EXPECT_EQ(a[6], s.a[1][2]);
    EXPECT_EQ(b[3], 0.0);
    EXPECT_EQ(a[3], 0.0);
    EXPECT_EQ(b[7], 7.0);  // not written
    EXPECT_EQ(a[7], 7.0);
}

TEST_F(PassFilter, OnlyAChangeOfSomeValueSends) {
    struct Step {
        int type, order;
        double f;
        bool sends;
    };
    // Each step is measured against the state the one before it left, so the order of the rows
    // matters. The second, third and fourth each change one value: type, then order, then
    // frequency.
    const Step steps[] = {{0, 4, 100.0, false},  // the defaults
                          {2, 4, 100.0, true},
                          {2, 2, 100.0, true},
                          {2, 2, 125.0, true},
                          {2, 2, 125.0, false}};
    for (const Step& s : steps) {
        ClearFrames();
        filters_[0]->SetParams(s.type, s.order, s.f);
        EXPECT_EQ(Frames().size(), s.sends ? 1u : 0u) << s.type << " " << s.order << " " << s.f;
    }
}

TEST_F(PassFilter, WhatWasSentReadsBack) {
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(kKinds[k].name);
        const double f = k == 0 ? 240.0 : 7200.0;
        filters_[k]->SetParams(PASS_LINKWITZ_RILEY, 4, f);
        ConfigImage image(512);
        // Has to happen before the next SetParams, which sends a frame of its own and would become
        // the last one.
        image.SetFloats(kKinds[k].index, FrameFloats(Frames().back(), 5, 10));
        image.SetValue(kKinds[k].typeWord, (2u << 16) + 4u);
        // Moves type, order and frequency away from the values sent, so that the ones read
        // afterwards can only come from the image.
        filters_[k]->SetParams(0, 1, 1000.0);
        filters_[k]->ReadConfiguration(image, false);
        int type = 0;
        int order = 0;
        double read = 0.0;
        filters_[k]->GetParams(type, order, read);
        EXPECT_EQ(type, PASS_LINKWITZ_RILEY);
        EXPECT_EQ(order, 4);
        EXPECT_NEAR(read, f, 1e-3 * f);
        EXPECT_FALSE(filters_[k]->IsBypassed());
    }
}

TEST_F(PassFilter, UnreadableImagesGiveTheDefaultFrequencyAndSendFinite) {
    // A fixed seed, so a trial number in a failure message leads to the same words on the next
    // run.
    std::mt19937 random(9);
    for (int trial = 0; trial < 40; ++trial) {
        ConfigImage image(512);
        if (trial > 0) {
            for (auto& w : image.Words()) w = static_cast<std::uint16_t>(random());
            // Keep the type word designed so that the values are what is unreadable.
            for (const Kind& kind : kKinds) image.SetValue(kind.typeWord, 4);
        }
        // Trial 0 reads the image as constructed and must end at the default frequency; the other
        // trials may end at any finite one from 1 Hz up.
        for (std::size_t k = 0; k < 2; ++k) {
            filters_[k]->ReadConfiguration(image, true);
            int type = 0;
            int order = 0;
            double f = 0.0;
            filters_[k]->GetParams(type, order, f);
            ASSERT_TRUE(std::isfinite(f)) << trial;
            ASSERT_GE(f, 1.0);
            if (trial == 0) {
                EXPECT_EQ(f, kKinds[k].defaultFrequency);
                EXPECT_EQ(order, 0);  // the type word is taken as read
                EXPECT_EQ(type, 0);
            }
            ClearFrames();
            // The one per cent step makes the frequency differ from the one just read. Without a
            // change nothing would be sent, and back() would be called on an empty list.
            filters_[k]->SetParams(type, order, f * 1.01);
            for (float v : FrameFloats(Frames().back(), 5, 10))
                ASSERT_TRUE(std::isfinite(v)) << trial;
        }
    }
}

TEST_F(PassFilter, CombinationThatIsNotDesignedSendsPassThroughSections) {
    filters_[1]->SetParams(PASS_LINKWITZ_RILEY, 3, 1000.0);
    const std::vector<float> sent = FrameFloats(Frames().back(), 5, 10);
    // The ones stand at 3 and 8, the b0 place of each section.
    const std::vector<float> pass{0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(BitsOf(sent), BitsOf(pass));
}

}  // namespace

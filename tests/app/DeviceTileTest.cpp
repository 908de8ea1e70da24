// What the tiles draw: the crossover tile's layout and colours, the plain device's nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "app/DeviceTilePainter.h"
#include "bus/System.h"
#include "model/xover/TrellDevice.h"
#include "model/xover/TrellSetupBlock.h"
#include "pages_xover/TrellShellPorts.h"
#include "pages_xover/TrellTilePainter.h"
#include "platform/qt/Fonts.h"
#include "support/FakeUiServices.h"

namespace {
// Draws device tiles into an image and compares pixels with the expected colours, without a window
// or a connected device. The fixture builds a crossover device from a factory setup block,
// Status() feeds it a status reply, and Draw() paints it on a background of the face colour. Where
// a lamp or box lies comes from TrellTileLayout, which the first test checks by itself for three
// models. The later tests rely on that layout to choose their pixels, so a layout error can show
// up as a colour error there. All rectangles derive from this one tile size.
const QRect TILE(0, 0, 190, 44);

// One row of the layout test: a device type with the lamp counts its tile must have.
struct Model {
    std::uint16_t type;
    int inputs, outputs;
};

// A crossover device on a device manager without a line, attached as registration does.
class CrossoverTile : public ::testing::Test {
  protected:
    // The system receives pointers to profile_ and ui_, so both must outlive it. They are declared
    // before system_ and are therefore destroyed after it.
    CrossoverTile() {
        SystemServices services;
        services.profile = &profile_;
        services.ui = &ui_;
        system_ = std::make_unique<CSystem>(services);
    }

    // The factory setup block, with a label of its own when given.
    std::unique_ptr<CTrellDevice> Make(std::uint16_t type, std::uint16_t slot = 4,
                                       const std::string& label = {}) {
        auto device = std::make_unique<CTrellDevice>(system_.get(), 7, type);
        const std::uint16_t reply[2] = {7, type};
        std::array<std::uint16_t, CDevice::IDENTITY_WORDS> identity{};
        identity[2] = 1;
        identity[3] = 0x0311;
        trell_setup::Block setup = trell_setup::FactoryBlock(type);
        // A label longer than LABEL_BYTES is cut off, and a shorter one leaves the remaining
        // factory bytes in place. An empty label changes nothing.
        for (std::size_t i = 0; i < label.size() && i < trell_setup::LABEL_BYTES; ++i)
            trell_setup::SetByte(setup, trell_setup::LABEL + i,
                                 static_cast<std::uint8_t>(label[i]));
        // The sums must be stored after the label, because they have to match the bytes that the
        // device is given.
        trell_setup::StoreSums(setup);
        device->Attach(reply, setup.data(), identity.data(), 0xC000, slot);
        return device;
    }

    // Lamps and mutes as a status reply sets them: w1 yellow/orange, w2 red, w3 green, w4 keys
    // and input mutes (bit n of an output mask is output n + 1).
    static void Status(CTrellDevice& device, std::uint16_t w1, std::uint16_t w2, std::uint16_t w3,
                       std::uint16_t w4) {
        // The status words occupy words 5 to 9 of the reply: a fixed 0xC000 first, then w1 to w4.
        // They must be written before OnStatusPoll(), which makes the device take them over.
        MemBlock& reply = device.StatusPollMessage().Reply();
        const std::uint16_t words[5] = {0xC000, w1, w2, w3, w4};
        for (std::size_t i = 0; i < 5; ++i) reply.SetWord(5 + i, words[i]);
        device.OnStatusPoll();
    }

    QImage Draw(const CTrellDevice& device, bool selected) const {
        QImage image(TILE.size(), QImage::Format_RGB32);
        // The face colour is the background, so a lamp that is not lit and a place where nothing
        // is drawn both read as colors_.face.
        image.fill(colors_.face);
        QPainter painter(&image);
        painter.setFont(MakeFont("LCD5X8H", 8));  // as the tile sets it
        DeviceTilePainter(colors_, &ports_.tiles)
            .DrawTile(painter, static_cast<const CDevice&>(device), TILE, selected);
        return image;
    }

    static QColor At(const QImage& image, const QPoint& point) { return image.pixelColor(point); }
    // The colour most of the box has: its fill, whatever the letter on it covers.
    static QColor Fill(const QImage& image, const QRect& box) {
        // Counting the pixels makes the result independent of where the letter falls, which a
        // single sample at the centre would not be. The box must not be empty and must lie inside
        // the image.
        std::map<QRgb, int> counts;
        // QRect's bottom() and right() are the last pixels inside, hence <=. The tile, 44 pixels
        // high from 0, has bottom() 43.
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) ++counts[image.pixel(x, y)];
        }
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](auto& a, auto& b) { return a.second < b.second; });
        return QColor(most->first);
    }

    MemoryProfile profile_;
    FakeUiServices ui_;
    std::unique_ptr<CSystem> system_;
    TileColors colors_ = TileColors::From(QPalette());
    // Filled by a lambda in the initialiser, so the tile painters are registered before any test
    // body draws.
    FamilyPorts ports_ = [] {
        FamilyPorts ports;
        RegisterTrellShellPorts(ports);
        return ports;
    }();
};
}  // namespace

TEST(TrellTileLayout, EachModelHasItsLampsInputsInOneRowOutputsInRowsOfFour) {
    for (const Model& m : {Model{DEVICE_TYPE_R10, 2, 4}, Model{DEVICE_TYPE_R20, 2, 6},
                           Model{DEVICE_TYPE_R40, 4, 8}}) {
        const TrellTileLayout layout = TrellTileLayout::For(TILE, m.inputs, m.outputs);
        ASSERT_EQ(layout.inputLamps.size(), static_cast<std::size_t>(m.inputs)) << m.type;
        ASSERT_EQ(layout.outputLamps.size(), static_cast<std::size_t>(m.outputs)) << m.type;
        // Lamps are listed with inputs first and outputs after them, and the mutes below in the
        // same order, so one index pairs a lamp with its own mute box.
        std::vector<QRect> all = layout.inputLamps;
        all.insert(all.end(), layout.outputLamps.begin(), layout.outputLamps.end());
        for (std::size_t i = 1; i < layout.inputLamps.size(); ++i) {
            EXPECT_EQ(layout.inputLamps[i].top(), layout.inputLamps[0].top());
            EXPECT_EQ(layout.inputLamps[i].left() - layout.inputLamps[i - 1].left(), 10);
        }
        for (std::size_t o = 0; o < layout.outputLamps.size(); ++o) {
            const QRect& lamp = layout.outputLamps[o];
            // Each output is measured from the first lamp of its row. Output 6 has o = 5, so its
            // row starts at lamp 4 and it must lie 10 * (5 % 4) = 10 pixels to the right.
            const QRect& rowStart = layout.outputLamps[o < 4 ? 0 : 4];
            EXPECT_EQ(lamp.top(), rowStart.top()) << "output " << o + 1;
            EXPECT_EQ(lamp.left() - rowStart.left(), 10 * static_cast<int>(o % 4));
        }
        // A model with four outputs has no lamp 4, so the second row is checked for the larger
        // models alone.
        if (m.outputs > 4) {
            EXPECT_GT(layout.outputLamps[4].top(), layout.outputLamps[3].bottom());
        }
        EXPECT_EQ(layout.outputLamps[0].top(), layout.inputLamps[0].top());

        std::vector<QRect> mutes = layout.inputMutes;
        mutes.insert(mutes.end(), layout.outputMutes.begin(), layout.outputMutes.end());
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_TRUE(TILE.contains(all[i]) && TILE.contains(mutes[i])) << i;
            EXPECT_EQ(mutes[i].center().x(), all[i].center().x()) << "a mute box under its lamp";
            // bottom() is the last row of the lamp, so one more is the row directly below: the
            // boxes touch without overlapping.
            EXPECT_EQ(mutes[i].top(), all[i].bottom() + 1);
            EXPECT_FALSE(layout.field.intersects(all[i]) || layout.field.intersects(mutes[i]));
            // The last lamp has no successor. On the R40, index 7 is output 4 and index 8 is
            // output 5, so this also checks that a mute box of the first row stays clear of the
            // second row.
            if (i + 1 < all.size()) {
                EXPECT_FALSE(mutes[i].intersects(all[i + 1]));
            }
        }
        EXPECT_TRUE(layout.field.contains(layout.labelBox) &&
                    layout.field.contains(layout.presetBox));
        EXPECT_FALSE(layout.labelBox.intersects(layout.presetBox));
        EXPECT_LT(layout.familyText.right(), layout.separatorX);
        // The separator's column and the one to its right must both stay free of the field.
        EXPECT_GT(layout.field.left(), layout.separatorX + 1);
    }
}

TEST_F(CrossoverTile, TheFieldIsDarkRedOnlyOnTheSelectedTile) {
    const auto device = Make(DEVICE_TYPE_R40);
    const TrellTileLayout layout = TrellTileLayout::For(TILE, 4, 8);
    // Two pixels in from the corner, to sample the field's background and not its edge.
    const QPoint inside = layout.field.topLeft() + QPoint(2, 2);
    EXPECT_EQ(At(Draw(*device, true), inside), QColor(120, 0, 0));
    EXPECT_EQ(At(Draw(*device, false), inside), colors_.face);
}

TEST_F(CrossoverTile, TheLabelIsDrawnAsLatin1) {
    // Read as UTF-8, both labels would end in the replacement character, drawn alike.
    const auto acute = Make(DEVICE_TYPE_R40, 4, "Sc\xE9ne gauche   ");
    // Differs from the other label in one byte, 0xE8 instead of 0xE9. The hex escape ends before
    // the n, which is not a hexadecimal digit.
    const auto grave = Make(DEVICE_TYPE_R40, 4, "Sc\xE8ne gauche   ");
    ASSERT_EQ(acute->GetDeviceName().substr(0, 4), "Sc\xE9n") << "the label is the device's name";
    const QRect box = TrellTileLayout::For(TILE, 4, 8).labelBox;
    // Comparing the label box alone ensures that the difference comes from the label's drawing and
    // not from elsewhere on the tile.
    EXPECT_NE(Draw(*acute, false).copy(box), Draw(*grave, false).copy(box));
}

// In w1 the low byte is yellow and the high byte orange: 0x0203 gives yellow to outputs 1 and 2
// and orange to output 2, while 0x1000 and 0x0010 give output 5 both. In w2 and w3 the inputs
// start at bit 0 and the outputs at bit 4, so 0x10 << 4 is output 5. Output 5 thus has all four
// colours set, and red must win.
TEST_F(CrossoverTile, LampsAndMutesShowTheStatusMasks) {
    const auto device = Make(DEVICE_TYPE_R40);
    // Input A green, input B red and green (red wins), input C muted; output 1 yellow,
    // output 2 orange over yellow, output 5 red over everything, output 8 muted.
    Status(*device, 0x0203 | 0x1000 | 0x0010, 0x0002 | (0x10 << 4) | 0x8000, 0x0003 | (0x10 << 4),
           0x4000);
    const QImage image = Draw(*device, false);
    const TrellTileLayout layout = TrellTileLayout::For(TILE, 4, 8);
    const auto lamp = [&](const std::vector<QRect>& lamps, int i) {
        return At(image, lamps[static_cast<std::size_t>(i)].center());
    };
    EXPECT_EQ(lamp(layout.inputLamps, 0), QColor(0, 255, 0));
    EXPECT_EQ(lamp(layout.inputLamps, 1), QColor(255, 0, 0));
    EXPECT_EQ(lamp(layout.inputLamps, 3), colors_.face);
    EXPECT_EQ(lamp(layout.outputLamps, 0), QColor(255, 225, 0));
    EXPECT_EQ(lamp(layout.outputLamps, 1), QColor(255, 155, 55));
    EXPECT_EQ(lamp(layout.outputLamps, 4), QColor(255, 0, 0));
    // Output 8 is muted but has no lamp bit, so its lamp stays dark while its mute box is yellow:
    // the two are drawn independently.
    EXPECT_EQ(lamp(layout.outputLamps, 7), colors_.face);
    // Mute boxes carry a letter that may cover the centre, so they are judged by their main colour
    // and not by one pixel as the lamps are.
    const auto mute = [&](const std::vector<QRect>& boxes, int i) {
        return Fill(image, boxes[static_cast<std::size_t>(i)]);
    };
    EXPECT_EQ(mute(layout.inputMutes, 2), QColor(255, 255, 0));
    EXPECT_EQ(mute(layout.inputMutes, 0), colors_.face);
    EXPECT_EQ(mute(layout.outputMutes, 7), QColor(255, 255, 0));
    EXPECT_EQ(mute(layout.outputMutes, 0), colors_.face);
}

TEST_F(CrossoverTile, AnR10DrawsTwoInputsAndOneRowOfFourOutputs) {
    const auto device = Make(DEVICE_TYPE_R10);
    // 0x00FF covers inputs A to D in bits 0 to 3 and outputs 1 to 4 in bits 4 to 7. The R10 has no
    // inputs C and D, so bits 2 and 3 must light nothing.
    Status(*device, 0, 0, 0x00FF, 0);  // every green bit, also those the model does not have
    const QImage image = Draw(*device, false);
    // The R40 layout serves as a map of positions: the lamps both models share lie in the same
    // places, and its extra boxes show where the R10 must leave the background untouched.
    const TrellTileLayout r40 = TrellTileLayout::For(TILE, 4, 8);
    EXPECT_EQ(At(image, r40.inputLamps[1].center()), QColor(0, 255, 0));
    EXPECT_EQ(At(image, r40.inputLamps[2].center()), colors_.face) << "no third input";
    EXPECT_EQ(At(image, r40.outputLamps[3].center()), QColor(0, 255, 0));
    EXPECT_EQ(Fill(image, r40.outputMutes[4]), colors_.face) << "no second row";
    EXPECT_EQ(Fill(image, r40.outputLamps[4]), colors_.face);
}

TEST_F(CrossoverTile, APlainDeviceDrawsNothing) {
    CDevice device(system_.get(), 9, 9);
    const std::uint16_t reply[2] = {9, 9};
    device.Attach(reply, nullptr, nullptr, 0, 2);
    // The device must count as present, or an empty drawing could simply mean that no device was
    // there.
    ASSERT_TRUE(device.IsPresent());
    QImage image(TILE.size(), QImage::Format_RGB32);
    image.fill(colors_.face);
    // QImage shares its pixels until one copy is written to, so painting on image leaves this copy
    // as it was.
    const QImage before = image;
    QPainter painter(&image);
    // Drawn as selected, so the test also covers the selection's own colouring.
    DeviceTilePainter(colors_, &ports_.tiles).DrawTile(painter, device, TILE, true);
    // Painting must be finished before the image is compared.
    painter.end();
    EXPECT_EQ(image, before);
}

// The equaliser tile: where its parts go, and what the status and the channel mode light.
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
#include "model/eq/EQDevice.h"
#include "model/eq/EQDeviceState.h"
#include "pages_eq/EQShellPorts.h"
#include "pages_eq/EQTilePainter.h"
#include "platform/qt/Fonts.h"
#include "support/FakeUiServices.h"

namespace {
// The tile starts at the origin, so a box of the layout is also a pixel range of the image that
// Draw returns.
const QRect TILE(0, 0, 200, 44);

// The expected numbers hold for a tile of 200 by 44 only. The B lamp, for one, starts at x 183 and
// is 12 wide, so its last column is 194 and stays inside the tile's last column, 199.
TEST(EQTileLayout, BoxesAsTheTileRectangleGivesThem) {
    const EQTileLayout layout = EQTileLayout::For(TILE);
    EXPECT_EQ(layout.nameBoxes[0], QRect(42, 4, 110, 16));
    EXPECT_EQ(layout.nameBoxes[1], QRect(42, 24, 110, 16));
    EXPECT_EQ(layout.letters[0], QRect(21, 4, 10, 15));
    EXPECT_EQ(layout.greenLeds[1], QRect(30, 26, 10, 10));
    EXPECT_EQ(layout.redLeds[0], QRect(154, 6, 10, 10));
    EXPECT_EQ(layout.mLamps[1], QRect(168, 24, 11, 16));
    EXPECT_EQ(layout.bLamp, QRect(183, 4, 12, 36));
    EXPECT_EQ(layout.separatorX, 18);
    for (const QRect& r : {layout.bLamp, layout.mLamps[0], layout.redLeds[1], layout.letters[1]})
        EXPECT_TRUE(TILE.contains(r));
}

class EQTile : public ::testing::Test {
  protected:
    // The system gets pointers to the profile and the fake services and does not own them. Both
    // are declared before system_, so they are built before it and destroyed after it; keep that
    // order.
    EQTile() {
        SystemServices services;
        services.profile = &profile_;
        services.ui = &ui_;
        system_ = std::make_unique<CSystem>(services);
    }
    // The default state block in this channel mode, with an upper line of its own when given.
    std::unique_ptr<CEQDevice> Make(std::uint16_t mode, const std::string& line1 = {}) {
        // The device is made with the same two numbers, 7 and 1, that the reply below carries.
        auto device = std::make_unique<CEQDevice>(system_.get(), 7, 1);
        const std::uint16_t reply[2] = {7, 1};
        std::array<std::uint16_t, CDevice::IDENTITY_WORDS> identity{};
        std::array<std::uint16_t, CDevice::STATE_IMAGE_WORDS> image{};
        // The default block fills the front of the state image and the rest stays zero. The mode
        // and the line are written over it afterwards, so they must follow the copy.
        const auto block = CEQDeviceState::DefaultStateBlock();
        std::copy(block.begin(), block.end(), image.begin());
        image[6] = mode;
        // One character goes into each word from word 7 on, 16 at most, and a shorter line leaves
        // the default characters behind it. The cast through an unsigned byte keeps 0xE9 as
        // 0x00E9, where a signed char would widen to 0xFFE9.
        for (std::size_t i = 0; i < line1.size() && i < 16; ++i)
            image[7 + i] = static_cast<std::uint8_t>(line1[i]);
        device->Attach(reply, image.data(), identity.data(), 0x8000, 2);
        return device;
    }
    // Plays a status answer into the device: the low half goes into word 5 of the reply and the
    // high half into word 6, so 0x00120034 is stored as 0x0034 and 0x0012. OnStatusPoll comes last
    // because it works on the reply as it then stands.
    static void Status(CEQDevice& device, std::uint32_t status) {
        MemBlock& reply = device.StatusPollMessage().Reply();
        reply.SetWord(5, static_cast<std::uint16_t>(status & 0xFFFF));
        reply.SetWord(6, static_cast<std::uint16_t>(status >> 16));
        device.OnStatusPoll();
    }
    // The image is filled with the face colour first, so a part that is not lit, or not painted at
    // all, compares equal to colors_.face.
    QImage Draw(const CEQDevice& device, bool selected) const {
        QImage image(TILE.size(), QImage::Format_RGB32);
        image.fill(colors_.face);
        QPainter painter(&image);
        painter.setFont(MakeFont("LCD5X8H", 8));
        DeviceTilePainter(colors_, &ports_.tiles)
            .DrawTile(painter, static_cast<const CDevice&>(device), TILE, selected);
        return image;
    }
    // Gives the commonest colour in the box, so that lettering over a filled background does not
    // disturb the result. The box must lie inside the image. On a tie the lowest colour value
    // wins, as the map is ordered by it.
    static QColor Fill(const QImage& image, const QRect& box) {
        std::map<QRgb, int> counts;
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
    // The lambda runs while the fixture is built, so the equaliser's tile drawing is registered
    // before a test body calls Draw.
    FamilyPorts ports_ = [] {
        FamilyPorts ports;
        RegisterEQShellPorts(ports);
        return ports;
    }();
    EQTileLayout layout_ = EQTileLayout::For(TILE);
};

TEST_F(EQTile, SelectedChannelsBoxIsDarkRedOnTheSelectedTile) {
    const QColor dark(120, 0, 0);
    struct Case {
        std::uint16_t mode;
        bool selected;
        bool upper, lower;
    };
    // Mode 0 marks the upper box, 1 the lower and 2 both. The last case repeats mode 2 on a tile
    // that is not selected, where neither box may be dark red.
    for (const Case& c : {Case{0, true, true, false}, Case{1, true, false, true},
                          Case{2, true, true, true}, Case{2, false, false, false}}) {
        const auto device = Make(c.mode);
        const QImage image = Draw(*device, c.selected);
        SCOPED_TRACE(std::to_string(c.mode) + (c.selected ? " selected" : ""));
        // Both sides are booleans: a box that should not be marked passes with any colour but the
        // dark red.
        EXPECT_EQ(Fill(image, layout_.nameBoxes[0]) == dark, c.upper);
        EXPECT_EQ(Fill(image, layout_.nameBoxes[1]) == dark, c.lower);
    }
}

TEST_F(EQTile, DisplayLinesAreDrawnAsLatin1) {
    // Read as UTF-8, both lines would be "Caf" and the replacement character, drawn alike.
    const auto acute = Make(0, "  Caf\xE9 Stage   ");
    const auto grave = Make(0, "  Caf\xE8 Stage   ");
    // A blank stands where the accented letter was and the other letters keep their places, so a
    // difference shows that the letter is really drawn.
    const auto plain = Make(0, "  Caf  Stage    ");
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        const QRect box = layout_.nameBoxes[0];
        // Only the upper name box is compared, so the rest of the tile has no say in the result.
        const QImage a = Draw(*acute, selected).copy(box);
        EXPECT_NE(a, Draw(*grave, selected).copy(box));
        EXPECT_NE(a, Draw(*plain, selected).copy(box));
    }
}

TEST_F(EQTile, LedsAndLampsShowTheStatus) {
    const auto device = Make(0);
    // The upper channel gets orange without red and the lower one both, which tests the precedence
    // between them. Green and the M lamp are set for one channel each, so that a mix-up of the two
    // rows shows.
    Status(*device, CEQDevice::STATUS_GREEN_UPPER | CEQDevice::STATUS_RED_LOWER |
                        CEQDevice::STATUS_ORANGE_LOWER | CEQDevice::STATUS_ORANGE_UPPER |
                        CEQDevice::STATUS_LAMP_M_LOWER | CEQDevice::STATUS_LAMP_B);
    const QImage image = Draw(*device, false);
    // An LED is judged by its middle pixel, a lamp by the prevailing colour of its box.
    const auto centre = [&](const QRect& r) { return image.pixelColor(r.center()); };
    EXPECT_EQ(centre(layout_.greenLeds[0]), QColor(0, 255, 0));
    EXPECT_EQ(centre(layout_.greenLeds[1]), colors_.face);
    EXPECT_EQ(centre(layout_.redLeds[0]), QColor(255, 128, 0));  // orange when not red
    EXPECT_EQ(centre(layout_.redLeds[1]), QColor(255, 0, 0));    // red wins
    EXPECT_EQ(Fill(image, layout_.mLamps[0]), colors_.face);
    EXPECT_EQ(Fill(image, layout_.mLamps[1]), QColor(255, 255, 0));
    EXPECT_EQ(Fill(image, layout_.bLamp), QColor(255, 255, 0));
}

}  // namespace

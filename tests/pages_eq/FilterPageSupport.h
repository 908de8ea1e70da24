#pragma once

#include <QAbstractButton>
#include <QMouseEvent>
#include <QTest>
#include <array>
#include <cstdint>
#include <vector>

#include "EQPageFixture.h"
#include "bus/Opcodes.h"
#include "controls/SpinValueCtrl.h"
#include "model/ConfigImage.h"
#include "support/FrameBuilder.h"
#include "support/TestDeadline.h"

// What the filter pages' tests share: the simulated M20's channel 0 image, the section writes
// it was sent, and the user's ways of editing a box.
class FilterPageTest : public EQPageTest {
  protected:
    static constexpr std::size_t BYPASS_MASK_INDEX = 511;

    // N values of channel 0's image from `index`.
    template <std::size_t N>
    std::array<float, N> ImageFloats(std::size_t index) const {
        const ConfigImage image(Words(SimulatedEqualiserPeer::CHANNEL0_IMAGE + 4 * index, 2 * N));
        return image.Floats<N>(0);
    }
    std::uint32_t ImageValue(std::size_t index) const {
        return ConfigImage(Words(SimulatedEqualiserPeer::CHANNEL0_IMAGE + 4 * index, 2)).Value(0);
    }
    bool Bypassed(int functionId) const {
        return (ImageValue(BYPASS_MASK_INDEX) >> functionId & 1u) != 0;
    }
    std::size_t FrameCount() const { return peer_.Frames().size(); }

    // The values of every section write to channel 0 at `index` among the frames from `first`.
    template <std::size_t N>
    std::vector<std::array<float, N>> SectionWrites(std::size_t index, std::size_t first) const {
        std::vector<std::array<float, N>> writes;
        const auto frames = peer_.Frames();
        for (std::size_t f = first; f < frames.size(); ++f) {
            const std::vector<std::uint16_t> w = FrameBuilder::Words(frames[f]);
            if (w.size() < 8 || w[0] != peer_.Serial()) continue;
            const std::uint16_t op = OpcodeOf(w[2]);
            if (op != OP_WRITE_SECTIONS && op != OP_WRITE_SECTIONS_BYPASSED) continue;
            // Count, then (index, words) per section, then the values: the first section only.
            const std::size_t sections = w[5];
            if (w[6] != index || w[7] != 2 * N) continue;
            const std::size_t data = 6 + 2 * sections;
            if (w.size() < data + 2 * N) continue;
            ConfigImage values(
                std::vector<std::uint16_t>(w.begin() + static_cast<std::ptrdiff_t>(data),
                                           w.begin() + static_cast<std::ptrdiff_t>(data + 2 * N)));
            writes.push_back(values.Floats<N>(0));
        }
        return writes;
    }

    // What a drag of the box to `value` does: the box takes it and reports.
    static void Drag(CSpinValueCtrl* box, double value) {
        box->SetValue(value);
        emit box->Command(box->ControlId());
    }
    static void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, {});
        QCoreApplication::sendEvent(widget, &event);
    }
    // A click on the box's up arrow.
    static void ClickUp(CSpinValueCtrl* box) {
        const QPoint up(box->Layout().up.left + 3, box->Layout().up.top + 2);
        Mouse(box, QEvent::MouseButtonPress, up, Qt::LeftButton);
        Mouse(box, QEvent::MouseButtonRelease, up, Qt::NoButton);
    }
    // A click as the platform delivers it to a check box or radio (none when it is disabled).
    static void Click(QAbstractButton* button) { button->click(); }
    template <class Condition>
    static bool WaitUntil(Condition condition) {
        return QTest::qWaitFor(condition, TEST_DEADLINE_MS);
    }
};

/*
 * Runs graph controls in a shown window on a device simulated in-process. A test first starts the
 * system with one of the two devices, made active on channel 0, and then makes its control, which
 * is placed in the host, tied to the system and left to settle until the curve engine is idle.
 * From there mouse events go in synchronously, and pixels, readouts and menus come out to be
 * checked. Posted events are served at each stage, so that a test sees their effects.
 */
#include "GraphCtrlFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include "model/xover/TrellDeviceFactory.h"
#include "model/xover/TrellOfflineDevice.h"
#include "support/TestDeadline.h"

void OfflineEqualiser::Attach(const std::uint16_t* /*reply*/, const std::uint16_t* stateImage,
                              const std::uint16_t* identity, std::uint16_t status,
                              std::uint16_t slot) {
    // Serial and type come from the object itself, in that order, since the reply is not used.
    const std::uint16_t own[2] = {serial_, type_};
    CEQDevice::Attach(own, stateImage, identity, status, slot);
    // StartEqualiser runs no firmware check, unlike StartCrossover, so the device is declared
    // valid here.
    SetValid(true);
}

void OfflineEqualiser::SimulateMessage(CSerialMessage* message) {
    message->SetResult(CSerialMessage::RESULT_OK);
}

GraphCtrlTest::~GraphCtrlTest() {
    // The window goes first and takes its child controls along while the system they were
    // initialised with still exists; only then is the port closed. system_ is null if Start never
    // ran.
    host_.reset();
    if (system_) system_->ClosePort();
}

void GraphCtrlTest::Start(std::function<CDevice*(CSystem*)> make) {
    SystemServices services;
    // Only addresses are handed over, so profile_ and ui_ stay declared before system_, to be
    // destroyed after it.
    services.profile = &profile_;
    services.ui = &ui_;
    services.makeOfflineDevice = std::move(make);
    system_ = std::make_unique<CSystem>(services);
    ASSERT_TRUE(system_->StartOffline());
}

void GraphCtrlTest::StartEqualiser() {
    Start([](CSystem* system) { return new OfflineEqualiser(system); });
    system_->SetActiveDevice(0, 0, false);
    Flush();
}

CTrellOfflineDevice& GraphCtrlTest::StartCrossover() {
    Start(&MakeOfflineDevice);
    auto* device = dynamic_cast<CTrellOfflineDevice*>(system_->GetSlot(0));
    EXPECT_NE(device, nullptr);
    device->CheckFirmware();
    system_->SetActiveDevice(0, 0, false);
    Flush();
    return *device;
}

QWidget* GraphCtrlTest::Host() {
    if (!host_) {
        host_ = std::make_unique<QWidget>();
        host_->resize(WIDTH, HEIGHT);
        host_->move(20, 20);
        host_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    }
    return host_.get();
}

void GraphCtrlTest::Place(CGraphCtrlBase& control) {
    control.setGeometry(0, 0, WIDTH, HEIGHT);
    control.SetMenuRunner([this](const MenuEntries& menu, QPoint) {
        menus_.push_back(menu);
        return menuAnswer_;
    });
    control.Initialize(system_.get(), [this](const QString& text) { readouts_.push_back(text); });
    control.show();
    Flush();
    EXPECT_TRUE(WaitIdle(control));
}

void GraphCtrlTest::Flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

bool GraphCtrlTest::WaitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, TEST_DEADLINE_MS);
}

bool GraphCtrlTest::WaitIdle(CGraphCtrlBase& control) {
    // Polled until the deadline: one curve with a pending request or an unset done event makes the
    // whole poll false. The flush follows once all are done, to handle what was posted meanwhile.
    return WaitFor([&] {
        for (const auto& curve : control.Curves()) {
            if (control.Engine().GetPendingState(curve.get()) != CHf_GraphEngine::PENDING_NONE ||
                !curve->GetDoneEvent().IsSet())
                return false;
        }
        Flush();
        return true;
    });
}

QImage GraphCtrlTest::Grab(QWidget& widget) {
    Flush();
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int GraphCtrlTest::CountPixels(const QImage& image, const QRect& area, const QColor& colour) {
    int count = 0;
    // An area outside the image leaves an empty rectangle, whose right lies before its left, so
    // the loops do not run and the count is 0.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (image.pixelColor(x, y) == colour) ++count;
        }
    }
    return count;
}

namespace {
void SendMouse(QWidget& widget, QEvent::Type type, QPoint point, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(point), widget.mapToGlobal(QPointF(point)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}
}  // namespace

void GraphCtrlTest::Press(QWidget& widget, QPoint point, Qt::MouseButton button) {
    SendMouse(widget, QEvent::MouseButtonPress, point, button, button);
}

void GraphCtrlTest::Move(QWidget& widget, QPoint point, Qt::MouseButtons held) {
    SendMouse(widget, QEvent::MouseMove, point, Qt::NoButton, held);
}

void GraphCtrlTest::Release(QWidget& widget, QPoint point, Qt::MouseButton button) {
    // Qt reports as held the buttons still down after the event, so a release passes none, while a
    // press names its button in both places.
    SendMouse(widget, QEvent::MouseButtonRelease, point, button, Qt::NoButton);
}

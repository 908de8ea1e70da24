#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "bus/System.h"
#include "graph/GraphCtrlBase.h"
#include "model/eq/EQDevice.h"
#include "pages_eq/curves/EQCurvePorts.h"
#include "pages_xover/curves/TrellCurvePorts.h"
#include "platform/Profile.h"
#include "platform/qt/PopupMenu.h"
#include "support/FakeUiServices.h"

class CEQGraphCtrl;
class CTrellGraphCtrl;
class CTrellOfflineDevice;

// An equaliser processor served in-process by the offline worker: every exchange succeeds,
// so its functions send, keep their values and announce their changes as on a real line.
class OfflineEqualiser : public CEQDevice {
  public:
    explicit OfflineEqualiser(CSystem* system) : CEQDevice(system, 0x0042, 1) {}
    void Attach(const std::uint16_t* reply, const std::uint16_t* stateImage,
                const std::uint16_t* identity, std::uint16_t status, std::uint16_t slot) override;
    void SimulateMessage(CSerialMessage* message) override;
};

// A graph control of 824 x 327 pixels (the equaliser's rectangle over the analyser, and the
// crossover's) in a shown host, on a device manager in offline mode with either the
// equaliser above or the simulated crossover active on channel 0.
class GraphCtrlTest : public ::testing::Test {
  protected:
    static constexpr int WIDTH = 824;
    static constexpr int HEIGHT = 327;

    ~GraphCtrlTest() override;

    // Starts offline mode with the device and makes it active on channel 0.
    void StartEqualiser();
    CTrellOfflineDevice& StartCrossover();
    // Makes the control (a child of the shown host), initialised with the system; the cursor
    // readouts go to readouts_, the popup menus to menus_ (answered with menuAnswer_).
    template <class Control>
    Control* Make() {
        auto* control = new Control(PortsFor(static_cast<Control*>(nullptr)), Host());
        Place(*control);
        return control;
    }
    // Handles what was posted to the windows.
    static void Flush();
    // Waits until the engine has served every curve's request.
    static bool WaitIdle(CGraphCtrlBase& control);
    static bool WaitFor(const std::function<bool()>& done);
    QImage Grab(QWidget& widget);
    // Mouse events as the window system gives them (a press holds the button until release).
    static void Press(QWidget& widget, QPoint point, Qt::MouseButton button = Qt::LeftButton);
    static void Move(QWidget& widget, QPoint point, Qt::MouseButtons held = Qt::NoButton);
    static void Release(QWidget& widget, QPoint point, Qt::MouseButton button = Qt::LeftButton);
    // Pixels of exactly this colour inside the rectangle of the image.
    static int CountPixels(const QImage& image, const QRect& area, const QColor& colour);

    // Starts offline mode with the device the factory makes, in slot 0 and not yet active.
    void Start(std::function<CDevice*(CSystem*)> make);

    // Each family's curve ports, as the program registers them.
    CurvePorts PortsFor(CEQGraphCtrl*) const { return eqPorts_.Ports(); }
    CurvePorts PortsFor(CTrellGraphCtrl*) const { return trellPorts_.Ports(); }

    EQCurvePorts eqPorts_;
    TrellCurvePorts trellPorts_;
    MemoryProfile profile_;
    FakeUiServices ui_;
    std::unique_ptr<CSystem> system_;
    std::unique_ptr<QWidget> host_;
    std::vector<QString> readouts_;
    std::vector<MenuEntries> menus_;
    int menuAnswer_ = 0;

  private:
    QWidget* Host();
    void Place(CGraphCtrlBase& control);
};

/*
 * Ties a response graph to the active device of one class and turns mouse input into calls on its
 * curves. Bus messages arrive in OnMessage, which rebinds the curves and moves the registration
 * from the old device to the new one. While the left button is down, either a dragged curve or the
 * tracked "Flat" button takes the moves; otherwise each move looks for the curve under the cursor.
 * Initialize computes the layout first, because the curves and the hit tests rely on it.
 */
#include "graph/GraphCtrlBase.h"

#include <QMouseEvent>
#include <QPointer>

#include "bus/Device.h"
#include "bus/DeviceHold.h"
#include "bus/DeviceLookup.h"
#include "bus/System.h"
#include "bus/WindowMessages.h"
#include "graph/EQGraph.h"
#include "model/DSPFunction.h"
#include "model/FunctionUndo.h"
#include "platform/qt/Fonts.h"

namespace {

// Same value as the initial device_; it is tested before the slot range check so that "none"
// reaches its own handler.
constexpr std::uint16_t kNoDevice = 0xFFFF;

// The captions are drawn as a dot-matrix display shows them: plain pixels, no smoothing.
QFont CaptionFont(const char* face, int pixelSize) {
    QFont font = MakeFont(QString::fromLatin1(face), pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Only Shift and Control are carried over; which button was used is told by the handler that gets
// called.
unsigned MouseFlags(const QMouseEvent& event) {
    unsigned flags = 0;
    if (event.modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

}  // namespace

CGraphCtrlBase::CGraphCtrlBase(QWidget* parent, std::uint16_t deviceClass)
    : MessageWindow<QWidget>(parent), deviceClass_(deviceClass), target_(this, deviceClass) {
    // Without tracking Qt sends moves only while a button is down, and the hover curve and cursor
    // readout would stand still.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    lcdFont_ = CaptionFont("LCD5X8H", 8);
    flatFont_ = MakeCellFont(QStringLiteral("Arial"), 14);
    flatFont_.setStyleStrategy(QFont::NoAntialias);
    menuRunner_ = [this](const MenuEntries& menu, QPoint screenPoint) {
        return RunPopupMenu(menu, screenPoint, this);
    };
}

CGraphCtrlBase::~CGraphCtrlBase() {
    // The registrations go in this order because the device must outlive the worker: RemoveView on
    // the device comes last, as it can be what lets the device be deleted.
    if (system_ != nullptr) system_->RemoveView(&target_);
    // The worker may hold a curve; it has ended when Stop returns.
    engine_.Stop();
    // A window that goes must not stay registered with the device it showed.
    if (attached_ != nullptr) attached_->RemoveView(this);
}

void CGraphCtrlBase::Initialize(CSystem* system, CursorReadout readout) {
    system_ = system;
    readout_ = std::move(readout);
    if (system_ != nullptr) system_->AddView(&target_);
    // Must precede CreateCurves: Adopt initialises each curve at once, and the mapping they are
    // given lives in layout_.
    layout_ = MakeGraphLayout(size());
    CreateCurves();
    if (system_ == nullptr) {
        setEnabled(false);
        return;
    }
    unsigned channel = 0;
    const std::uint16_t active = system_->GetActiveDevice(&channel);
    if (active == kNoDevice) {
        setEnabled(false);
    } else {
        // Takes the same path as a change message, so a device that was active before the window
        // existed is attached by the same code.
        OnActiveDeviceChanged(active, static_cast<LParam>(channel));
    }
}

void CGraphCtrlBase::SetMenuRunner(MenuRunner runner) {
    menuRunner_ = runner;
    // Curves made so far get the runner here; later ones get it from Adopt.
    for (const auto& curve : curves_) curve->SetMenuRunner(runner);
}

void CGraphCtrlBase::Adopt(std::unique_ptr<CHf_Graph> curve) {
    curve->Init();
    curve->SetMenuRunner(menuRunner_);
    // The list holds pointers, so its growth does not move a curve, and the address AddCurve
    // returns stays valid.
    curves_.push_back(std::move(curve));
}

// With no active device the old one stays attached and only the subclass hook runs. An index out
// of range or a device of another class changes nothing: the control goes on showing what it
// showed.
LResult CGraphCtrlBase::OnActiveDeviceChanged(WParam index, LParam channel) {
    if (index == kNoDevice) {
        OnNoActiveDevice();
        return 0;
    }
    if (system_ == nullptr || index >= static_cast<WParam>(MAX_DEVICES)) return 0;
    CDevice* device = system_->GetSlot(static_cast<int>(index));
    if (device->GetDeviceClass() != deviceClass_) return 0;
    CDevice* previous = attached_;
    // A change of channel on the same device skips the registration and only binds the curves
    // again, so the window is not added twice.
    if (device != previous) {
        device->AddView(this);
        attached_ = device;
    }
    device_ = static_cast<std::uint16_t>(index);
    setEnabled(true);
    BindCurves(device_, static_cast<unsigned>(channel));
    // Let go of the old device only once no curve is bound to its functions: the last window
    // to let go of a replaced device deletes it.
    if (previous != nullptr && previous != device) LetGo(previous);
    update();
    return 0;
}

void CGraphCtrlBase::BindCurve(CHf_Graph& curve, std::uint16_t index, unsigned channel) {
    // Without the device, or a function of that id, the curve is left unbound.
    CDevice* device = FindDevice(system_, index, deviceClass_);
    curve.SetFunction(device == nullptr ? nullptr
                                        : device->GetFunction(static_cast<std::uint16_t>(channel),
                                                              curve.GetFunctionId()));
}

void CGraphCtrlBase::OnDeviceReset() {
    if (attached_ == nullptr) return;
    for (const auto& curve : curves_) curve->SetFunction(nullptr);
    OnCurvesReleased();
    CDevice* device = attached_;
    // Cleared before LetGo, since the device may be deleted there; a second reset then returns at
    // the top.
    attached_ = nullptr;
    device_ = kNoDevice;
    LetGo(device);
    update();
}

void CGraphCtrlBase::LetGo(CDevice* device) {
    // No curve may keep a function of a device that can go from now on.
    for (const auto& curve : curves_)
        if (curve->IsBoundToDeviceOf(device)) curve->SetFunction(nullptr);
    // The request the engine has in hand may still be a glide step on one of its functions:
    // the device stays until that has been served. No wait here.
    engine_.KeepUntilServed(std::make_shared<CDeviceHold>(device));
    // Comes after the hold has been handed to the engine; the other way round, the last RemoveView
    // could delete the device during a glide step. Do not use the pointer after this.
    device->RemoveView(this);
}

void CGraphCtrlBase::UpdateCurveBoundTo(const std::vector<CHf_Graph*>& candidates,
                                        LParam function) {
    // Only addresses are compared: the object may belong to another device, even one that
    // has gone since it posted.
    const auto* named = reinterpret_cast<const CDSPFunction*>(function);
    for (CHf_Graph* curve : candidates) {
        // The first match ends the search even when that curve is busy and gets no request.
        if (curve == nullptr || !curve->IsBoundTo(named)) continue;
        if (!curve->IsBusy()) curve->RequestUpdate();
        return;
    }
}

LResult CGraphCtrlBase::OnMessage(const PostedMessage& message) {
    switch (message.message) {
        case UWM_ACTIVE_DEVICE_CHANGED:
            return OnActiveDeviceChanged(message.wParam, message.lParam);
        case UWM_DEVICE_DETACHED:
            OnDeviceReset();
            return 0;
        default:
            return OnOtherMessage(message);
    }
}

int CGraphCtrlBase::RunMenu(const MenuEntries& menu, QPoint point) {
    // Without a runner the result is 0, the same as a menu closed with no choice.
    return menuRunner_ ? menuRunner_(menu, mapToGlobal(point)) : 0;
}

CurveCommandSink CGraphCtrlBase::CommandSink() {
    QPointer<CGraphCtrlBase> self(this);
    return [self](int command) {
        // The control is checked twice, here when the curve sends the command and again when the
        // queued call runs, since the window can go in between.
        if (!self) return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, command] {
                if (self) self->OnCommand(command);
            },
            Qt::QueuedConnection);
    };
}

void CGraphCtrlBase::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        OnLeftDown(MouseFlags(*event), point);
    } else if (event->button() == Qt::RightButton) {
        OnRightDown(MouseFlags(*event), point);
    }
}

void CGraphCtrlBase::mouseMoveEvent(QMouseEvent* event) {
    OnMove(MouseFlags(*event), event->position().toPoint());
}

void CGraphCtrlBase::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnLeftUp(MouseFlags(*event), event->position().toPoint());
}

void CGraphCtrlBase::OnLeftDown(unsigned flags, QPoint point) {
    if (!TakesLeftPress()) return;
    if (layout_.plot.Contains(point)) {
        // The order of MouseCurves is the priority: the first enabled curve that accepts the press
        // keeps the drag until release.
        for (CHf_Graph* curve : MouseCurves()) {
            if (curve->IsEnabled() && curve->OnLButtonDown(flags, point)) {
                dragged_ = curve;
                return;
            }
        }
    } else if (layout_.flat.Contains(point)) {
        // Tracking lasts until the button is released, while pressed follows whether the cursor is
        // still over the button.
        flatPressed_ = true;
        flatTracking_ = true;
        // Dropped first, so that a press with no function bound cannot leave the snapshot of an
        // earlier press behind.
        flatSnapshot_.reset();
        // Without a function bound there is nothing to undo to.
        CHf_EQGraph* eq = FlatCurve();
        // Cloned at the press, before anything is flattened, so the undo holds the values from
        // before.
        if (CDSPFunction* function = eq != nullptr ? eq->BoundFunction() : nullptr)
            flatSnapshot_ = function->Clone();
        repaint(layout_.flat.ToQRect());
    }
}

void CGraphCtrlBase::OnLeftUp(unsigned flags, QPoint point) {
    if (dragged_ != nullptr) {
        CHf_Graph* curve = dragged_;
        // Cleared before the call, so whatever the curve sets off in it already finds no drag in
        // progress.
        dragged_ = nullptr;
        curve->OnLButtonUp(flags, point);
        update();
    } else if (flatTracking_) {
        // Sliding off the button and releasing there flattens nothing, because OnMove has cleared
        // flatPressed_ by then.
        if (flatPressed_) FlattenEqualiser();
        flatPressed_ = false;
        flatTracking_ = false;
        repaint(layout_.flat.ToQRect());
    }
}

void CGraphCtrlBase::FlattenEqualiser() {
    CHf_EQGraph* eq = FlatCurve();
    if (eq == nullptr) return;
    eq->SetDrawnTargets(EqVector{});
    eq->RequestGlide();
    // Moved out before the checks below, so the member is empty on each path from here and a
    // snapshot serves at most one undo.
    std::unique_ptr<CDSPFunction> snapshot = std::move(flatSnapshot_);
    if (!snapshot) return;
    // With the function gone since the press the snapshot is lost, nothing else.
    CDSPFunction* function = eq->BoundFunction();
    if (CDevice* device = function != nullptr ? function->GetDevice() : nullptr)
        device->SetUndo(std::make_unique<CFunctionUndo>(function, std::move(snapshot)));
}

void CGraphCtrlBase::OnRightDown(unsigned flags, QPoint point) {
    if (!layout_.plot.Contains(point)) return;
    const CurveCommandSink sink = CommandSink();
    for (CHf_Graph* curve : MouseCurves()) {
        if (curve->IsEnabled() && curve->OnRButtonDown(flags, point, sink)) {
            // Runs before the queued menu command is handled, so a subclass can note which curve
            // the command is meant for.
            OnCurveMenuOpened(curve);
            return;
        }
    }
    OnPlotMenu(point);
}

void CGraphCtrlBase::OnMove(unsigned flags, QPoint point) {
    const bool inPlot = layout_.plot.Contains(point);
    if (dragged_ != nullptr) {
        if (dragged_->OnMouseMove(flags, point)) update();
    } else if (flatTracking_) {
        const bool pressed = layout_.flat.Contains(point);
        // Repaints only when the cursor crosses the button's edge, not on each move.
        if (pressed != flatPressed_) {
            flatPressed_ = pressed;
            repaint(layout_.flat.ToQRect());
        }
    } else {
        // Reset on each free move, so leaving the plot or the curve also clears the label in the
        // readout.
        hover_ = nullptr;
        if (inPlot) {
            for (CHf_Graph* curve : MouseCurves()) {
                if (curve->IsEnabled() && curve->HitTest(flags, point)) {
                    hover_ = curve;
                    break;
                }
            }
        }
    }
    // Outside the branches above, so the readout goes on following the cursor during a drag.
    if (inPlot && FollowsCursor()) ShowCursor(point);
}

void CGraphCtrlBase::ShowCursor(QPoint point) {
    const double frequency = CursorFrequency(layout_.mapping, point.x());
    const int band = BandOfFrequency(frequency);
    if (band != highlighted_) {
        const int bottom = layout_.client.bottom;
        const int old = highlighted_;
        highlighted_ = band;
        // Both labels need repainting, the old one to lose the highlight and the new one to gain
        // it. Going to band 16 repaints x from 446 to 472.
        update(BandLabelRect(old, bottom).ToQRect());
        update(BandLabelRect(band, bottom).ToQRect());
    }
    const double level = CursorLevel(layout_.mapping, point.y());
    const std::string label = hover_ != nullptr ? hover_->GetLabel() : std::string();
    // The callback may be empty, and calling an empty std::function throws.
    if (readout_) readout_(CursorReadoutText(frequency, level, label));
}

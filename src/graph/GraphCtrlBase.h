#pragma once

#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bus/NotifyTarget.h"
#include "graph/Graph.h"
#include "graph/GraphCtrlLayout.h"
#include "graph/GraphEngine.h"
#include "platform/qt/MessageWindow.h"
#include "platform/qt/PopupMenu.h"

class CDevice;
class CDSPFunction;
class CHf_EQGraph;
class CSystem;
class QMouseEvent;
class QPainter;

// What the two response-graph controls share: the plot with its grid, band labels and level
// captions, the "Flat" button, the mouse forwarding to the curves, the cursor readout and the
// following of the active device of one class. The control owns its curves and the engine
// that recomputes them; a subclass says which curves there are, which of them the mouse acts
// on and how they are drawn.
//
// GUI thread only; the engine thread recomputes curve points and asks for repaints. While a
// window is registered with a device that device outlives the registration, so the curves'
// functions stay valid while they are bound; a device the control lets go of is kept until
// the engine has served the request it had in hand, which may still use one of its functions.
class CGraphCtrlBase : public MessageWindow<QWidget> {
  public:
    // Where the cursor position is shown (the block-diagram page of the family).
    using CursorReadout = std::function<void(const QString& text)>;

    ~CGraphCtrlBase() override;

    // Once, after the window has its size: registers with the device manager, lays out the
    // plot, makes the curves and follows the device active now.
    void Initialize(CSystem* system, CursorReadout readout);
    // How the control and its curves show popup menus; tests record instead.
    void SetMenuRunner(MenuRunner runner);
    // A command of one of the control's popup menus.
    virtual void OnCommand(int id) = 0;
    // The Q of the graphic equaliser the control edits now (3.0 without one), whether it edits
    // one now, and setting it as the Q menu of the main window does.
    virtual double GetGraphicEQQ() const { return 3.0; }
    virtual bool EditsGraphicEQ() const { return false; }
    virtual void SetGraphicEQQ(double /*q*/) {}

    LResult OnActiveDeviceChanged(WParam index, LParam channel);
    void OnDeviceReset();

    // What the control holds, for the client window and the tests.
    const GraphCtrlLayout& Layout() const { return layout_; }
    std::uint16_t GetDeviceIndex() const { return device_; }
    CHf_Graph* GetDraggedCurve() const { return dragged_; }
    CHf_Graph* GetHoverCurve() const { return hover_; }
    int GetHighlightedBand() const { return highlighted_; }
    bool IsFlatPressed() const { return flatPressed_; }
    bool IsFlatTracking() const { return flatTracking_; }
    bool HasFlatSnapshot() const { return flatSnapshot_ != nullptr; }
    CHf_GraphEngine& Engine() { return engine_; }
    const std::vector<std::unique_ptr<CHf_Graph>>& Curves() const { return curves_; }

  protected:
    CGraphCtrlBase(QWidget* parent, std::uint16_t deviceClass);

    // Makes the curves, each through AddCurve, in the order the control keeps them.
    virtual void CreateCurves() = 0;
    // The curves the mouse acts on, in order; empty when there are none.
    virtual std::vector<CHf_Graph*> MouseCurves() const = 0;
    // Whether a left press is taken at all (on the plot or on "Flat").
    virtual bool TakesLeftPress() const { return true; }
    // Whether moving over the plot moves the band highlight and the cursor readout.
    virtual bool FollowsCursor() const { return true; }
    // The graphic-equaliser curve that "Flat" flattens; null when it flattens nothing.
    virtual CHf_EQGraph* FlatCurve() const = 0;
    // Draws the curves inside the plot (clipped to it, black behind).
    virtual void DrawCurves(QPainter& painter) = 0;
    // Binds the curves to the newly attached device's functions; failures are caught here.
    virtual void BindCurves(std::uint16_t index, unsigned channel) = 0;
    // No device is active any more.
    virtual void OnNoActiveDevice() { setEnabled(false); }
    // A right click in the plot that no curve took.
    virtual void OnPlotMenu(QPoint /*point*/) {}
    // A curve opened its menu on a right click.
    virtual void OnCurveMenuOpened(CHf_Graph* /*curve*/) {}
    // Every curve has been unbound from the detaching device.
    virtual void OnCurvesReleased() {}
    // Messages other than the device events this base handles.
    virtual LResult OnOtherMessage(const PostedMessage& /*message*/) { return 0; }

    // The control owns the curve from now on; the curve is initialised with the mapping.
    template <class T>
    T* AddCurve(std::unique_ptr<T> curve) {
        T* added = curve.get();
        Adopt(std::move(curve));
        return added;
    }
    // Binds one curve to function (channel, its id) of the device; a failed lookup unbinds it,
    // so that no curve keeps a function of a device it no longer follows. Never waits.
    void BindCurve(CHf_Graph& curve, std::uint16_t index, unsigned channel);
    // The first curve among the candidates bound to the object named in lParam gets an update,
    // unless it is gliding (its own glide steps announce every change).
    static void UpdateCurveBoundTo(const std::vector<CHf_Graph*>& candidates, LParam function);
    // Draws each enabled curve among these.
    static void DrawEnabled(QPainter& painter, const std::vector<CHf_Graph*>& curves);
    // The overall response of the enabled curves of a group as a polyline across the plot.
    // Each group (by its number) keeps its last product and recomputes it only when one of its
    // curves has changed, so a repaint multiplies only what moved.
    void DrawOverall(QPainter& painter, std::size_t group, const std::vector<CHf_Graph*>& curves,
                     const QColor& colour);
    // Shows a popup menu of the control at a client point; 0 when nothing was chosen.
    int RunMenu(const MenuEntries& menu, QPoint point);
    // The sink the curves send their menu commands to: queued, as a posted command is, so
    // that it is handled once the curve's right click has returned.
    CurveCommandSink CommandSink();

    CSystem* GetSystem() const { return system_; }
    CDevice* GetAttachedDevice() const { return attached_; }
    const GraphMapping* MappingPointer() const { return &layout_.mapping; }

    LResult OnMessage(const PostedMessage& message) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void Adopt(std::unique_ptr<CHf_Graph> curve);
    // Stops showing the device: unbinds what is still bound to it and removes this window from
    // its views, keeping it alive until the engine has served the request it has in hand.
    void LetGo(CDevice* device);
    void PaintFrame(QPainter& painter) const;
    void PaintGrid(QPainter& painter) const;
    void PaintFlatButton(QPainter& painter) const;
    void OnLeftDown(unsigned flags, QPoint point);
    void OnLeftUp(unsigned flags, QPoint point);
    void OnRightDown(unsigned flags, QPoint point);
    void OnMove(unsigned flags, QPoint point);
    void FlattenEqualiser();
    struct OverallCache {
        std::vector<std::uint64_t> stamps;  // revision and enable flag of each curve
        std::array<QPoint, kResponsePoints> points{};
    };
    const OverallCache& Overall(std::size_t group, const std::vector<CHf_Graph*>& curves);
    void ShowCursor(QPoint point);

    const std::uint16_t deviceClass_;
    CSystem* system_ = nullptr;
    std::uint16_t device_ = 0xFFFF;
    CDevice* attached_ = nullptr;  // the device this window is registered with
    CHf_Graph* dragged_ = nullptr;
    CHf_Graph* hover_ = nullptr;
    int highlighted_ = 0;
    bool flatPressed_ = false;
    bool flatTracking_ = false;
    std::unique_ptr<CDSPFunction> flatSnapshot_;
    CursorReadout readout_;
    QFont lcdFont_;   // band labels and levels
    QFont flatFont_;  // the word "Flat"
    CNotifyTarget target_;
    GraphCtrlLayout layout_;
    MenuRunner menuRunner_;
    CHf_GraphEngine engine_;
    // Declared after the engine: the destructor stops the engine before the curves go.
    std::vector<std::unique_ptr<CHf_Graph>> curves_;
    std::vector<OverallCache> overall_;  // by group; GUI thread
};

#pragma once

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "graph/GraphMapping.h"
#include "graph/HandleShape.h"
#include "graph/ResponseTables.h"
#include "platform/Event.h"
#include "platform/qt/PopupMenu.h"

class CDevice;
class CDSPFunction;
class CHf_GraphEngine;
class QPainter;

// Where a curve's popup-menu command goes: the window that asked for the menu.
using CurveCommandSink = std::function<void(int command)>;

using CurvePoints = std::array<QPoint, kResponsePoints>;

// Base of every frequency-response curve of a graph control: one curve stands for one
// DSP-function object. It keeps the complex response at the 620 table frequencies, the pixel
// curve, a drag handle, its binding and the undo snapshot of a drag.
//
// Threads: construction, Init, Draw, the mouse handlers, SetEnabled, SetFunction and menu
// commands run on the GUI thread; Update and Glide on the curve engine's thread. Points and
// response are replaced as a whole under a lock, so a paint never sees a half-written curve;
// targets (in the subclasses) are guarded by targetsLock_.
class CHf_Graph {
  public:
    // Glides end after this many steps even when a function object rounds or clamps what it
    // is given, so that its values never equal the targets.
    static constexpr int kMaxGlideSteps = 200;

    CHf_Graph(QWidget* owner, const GraphMapping* mapping, CHf_GraphEngine* engine,
              HandleShape shape);
    virtual ~CHf_Graph();
    CHf_Graph(const CHf_Graph&) = delete;
    CHf_Graph& operator=(const CHf_Graph&) = delete;

    // x of every point from the mapping, y 0, response 1.
    virtual void Init();
    virtual void Draw(QPainter& /*painter*/) {}
    virtual bool OnLButtonDown(unsigned /*flags*/, QPoint /*point*/) { return false; }
    virtual bool OnRButtonDown(unsigned /*flags*/, QPoint /*point*/,
                               const CurveCommandSink& /*window*/) {
        return false;
    }
    virtual bool OnMouseMove(unsigned /*flags*/, QPoint /*point*/) { return false; }
    virtual bool HitTest(unsigned /*flags*/, QPoint /*point*/) { return false; }
    // Ends a drag: the snapshot goes to the device's undo slot. False without a drag.
    virtual bool OnLButtonUp(unsigned flags, QPoint point);
    // Stores the flag and sets the function's bypass to its inverse (without a function bound,
    // only the flag).
    virtual void SetEnabled(bool enabled);
    virtual void RequestGlide();
    virtual std::string GetLabel() const { return "    "; }
    virtual void RequestUpdate();
    // Engine thread.
    virtual void Glide() {}
    virtual void Update() {}

    // Binds (or with null unbinds) the function object and asks for an update; never waits.
    // A request still queued for the old binding is dropped; one the engine has in hand may
    // use the old function until its next glide step, so the owner keeps the old function's
    // device until the engine has served it (CHf_GraphEngine::KeepUntilServed).
    void SetFunction(CDSPFunction* function);
    // Throws CorvanixError "non-assigned DSP function for CHf_Graph" when none is bound.
    CDSPFunction* GetFunction() const;
    // The bound function; null when none is bound.
    CDSPFunction* BoundFunction() const { return function_.load(); }
    // Whether this is the object the curve is bound to; compares addresses only, so an object
    // named by a message is never reached through.
    bool IsBoundTo(const CDSPFunction* function) const {
        return function != nullptr && function_.load() == function;
    }
    // Whether the bound function belongs to this device (GUI thread, device alive).
    bool IsBoundToDeviceOf(const CDevice* device) const;
    bool IsHandleVisible() const { return handleVisible_; }
    void SetHandleVisible(bool visible) { handleVisible_ = visible; }
    bool IsEnabled() const { return enabled_; }
    bool IsDragging() const { return dragging_; }
    std::uint16_t GetFunctionId() const { return functionId_; }
    HandleShape GetHandleShape() const { return shape_; }

    // total[k] *= response[k]: how a control builds a whole channel's response.
    void MultiplyInto(ResponseArray& total) const;
    // Grows each time a new response is stored; with the enable flag it tells a control
    // whether a product it keeps is still that of its curves.
    std::uint64_t GetRevision() const { return revision_.load(); }
    // Copies, taken under the lock.
    CurvePoints GetPoints() const;
    ResponseArray GetResponse() const;

    void SetSnapshot(std::unique_ptr<CDSPFunction> snapshot);
    bool HasSnapshot() const { return snapshot_ != nullptr; }

    // How popup menus are shown; the program's modal menu by default. Tests record instead.
    void SetMenuRunner(MenuRunner runner) { menuRunner_ = std::move(runner); }

    // The engine's hand-shake (CHf_GraphEngine only).
    Event& GetDoneEvent() { return done_; }
    void SetBusy(bool busy) { busy_ = busy; }
    bool IsBusy() const { return busy_; }

  protected:
    // A glide's check before each step, made after the step's targets are read: false once
    // the curve stands for another function (or none), and the glide then ends.
    bool StillBoundTo(const CDSPFunction& function) const { return IsBoundTo(&function); }
    // The buffer a new response is worked out in (engine thread): no other thread reads it
    // until StoreResponse makes it the curve's response. One thread updates a curve at a time
    // (the engine serves one request per curve), so the buffer has a single writer.
    ResponseArray& NextResponse() { return responses_[1 - current_]; }
    // Makes NextResponse() the curve's response (the buffers swap roles, nothing is copied),
    // recomputes the y of every point and asks the owner to repaint.
    void StoreResponse();
    // The same for a response worked out elsewhere (copied into NextResponse() first).
    void StoreResponse(const ResponseArray& response);
    // Asks the owner window to repaint; safe from any thread.
    void Invalidate();
    // Runs the task on the owner window's (GUI) thread; dropped when there is no owner.
    void RunOnOwnerThread(std::function<void()> task);
    void DrawPoints(QPainter& painter, const QColor& colour) const;
    void DrawHandleAt(QPainter& painter, const QColor& colour, int x, int y) const;
    // Left press on a handle: dragging starts and the snapshot is a copy of the function.
    void StartDrag();
    // Shows the menu at a client point; the chosen command goes to the window.
    void TrackMenu(const MenuEntries& menu, QPoint point, const CurveCommandSink& window);
    const GraphMapping& Mapping() const { return *mapping_; }

    mutable std::mutex targetsLock_;
    std::uint16_t functionId_ = 0;
    std::atomic<bool> enabled_{false};

  private:
    QPointer<QWidget> owner_;
    const GraphMapping* mapping_;
    CHf_GraphEngine* engine_;
    HandleShape shape_;
    bool handleVisible_ = true;
    bool dragging_ = false;
    std::atomic<bool> busy_{false};
    mutable std::mutex curveLock_;  // points_ and the current response
    CurvePoints points_{};
    // responses_[current_] is the curve's response; the other one is NextResponse(). current_
    // changes under the lock, on the engine thread only.
    std::array<ResponseArray, 2> responses_{};
    std::size_t current_ = 0;
    std::atomic<std::uint64_t> revision_{0};
    std::unique_ptr<CDSPFunction> snapshot_;
    std::atomic<CDSPFunction*> function_{nullptr};
    Event done_{true, true};
    MenuRunner menuRunner_;
};

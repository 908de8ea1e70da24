/*
 * Keeps one curve's response, pixel points and function binding, shared between the GUI thread and
 * the engine's thread. The GUI side binds a function and queues requests; the engine's thread
 * works out a response in the spare buffer, and StoreResponse publishes it under curveLock_ and
 * posts a repaint to the owner. Readers take the same lock, so they see either the old curve or
 * the new one. A drag is bracketed by StartDrag, which clones the function, and OnLButtonUp, which
 * turns the clone into an undo entry.
 */
#include "graph/Graph.h"

#include <QPainter>
#include <QPolygon>

#include "bus/Device.h"
#include "graph/GraphEngine.h"
#include "graph/ResponseMath.h"
#include "model/DSPFunction.h"
#include "model/FunctionUndo.h"
#include "platform/CorvanixError.h"

CHf_Graph::CHf_Graph(QWidget* owner, const GraphMapping* mapping, CHf_GraphEngine* engine,
                     HandleShape shape)
    : owner_(owner), mapping_(mapping), engine_(engine), shape_(shape) {
    // A response of 1 leaves a product unchanged, so a curve not yet updated adds nothing to the
    // overall response.
    responses_[current_].fill(Complex(1.0, 0.0));
    menuRunner_ = [this](const MenuEntries& menu, QPoint screenPoint) {
        return RunPopupMenu(menu, screenPoint, owner_.data());
    };
}

CHf_Graph::~CHf_Graph() = default;

void CHf_Graph::Init() {
    std::lock_guard lock(curveLock_);
    for (std::size_t k = 0; k < kResponsePoints; ++k) points_[k] = QPoint(mapping_->CurveX(k), 0);
    responses_[current_].fill(Complex(1.0, 0.0));
}

bool CHf_Graph::OnLButtonUp(unsigned /*flags*/, QPoint /*point*/) {
    if (!dragging_) return false;
    // A drag begun with no function bound has no snapshot; it still ends here and returns true,
    // but leaves no undo entry.
    if (snapshot_) {
        std::unique_ptr<CDSPFunction> snapshot = std::move(snapshot_);
        // With the function gone since the press the snapshot is lost, nothing else.
        CDSPFunction* function = BoundFunction();
        CDevice* device = function != nullptr ? function->GetDevice() : nullptr;
        if (device != nullptr)
            device->SetUndo(std::make_unique<CFunctionUndo>(function, std::move(snapshot)));
    }
    dragging_ = false;
    return true;
}

void CHf_Graph::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (CDSPFunction* function = BoundFunction()) function->SetBypass(!enabled);
}

void CHf_Graph::RequestGlide() {
    if (function_.load() != nullptr && engine_ != nullptr) engine_->RequestGlide(this);
}

void CHf_Graph::RequestUpdate() {
    if (function_.load() != nullptr && engine_ != nullptr) engine_->RequestUpdate(this);
}

void CHf_Graph::SetFunction(CDSPFunction* function) {
    if (function != nullptr && function_.load() == function) {
        // Bound already (a re-announcement): a glide queued or running goes on.
        snapshot_.reset();
        RequestUpdate();
        return;
    }
    // What the engine still holds for the old binding is dropped, not waited for; a glide in
    // hand ends at its next step, which no longer finds the curve bound to its function.
    if (engine_ != nullptr) engine_->Cancel(this);
    // The engine is cleared before this store and the update requested after it, so the new
    // request is not dropped with the old ones.
    function_ = function;
    snapshot_.reset();
    // After unbinding this asks for nothing, and the curve keeps its last points and response.
    RequestUpdate();
}

CDSPFunction* CHf_Graph::GetFunction() const {
    // One load serves both the check and the return, so a rebinding in between cannot let a null
    // through.
    CDSPFunction* function = function_.load();
    if (function == nullptr) throw CorvanixError("non-assigned DSP function for CHf_Graph");
    return function;
}

bool CHf_Graph::IsBoundToDeviceOf(const CDevice* device) const {
    const CDSPFunction* function = function_.load();
    return device != nullptr && function != nullptr && function->GetDevice() == device;
}

void CHf_Graph::MultiplyInto(ResponseArray& total) const {
    // The lock is held through the whole product: once the buffers swap, the engine may write into
    // the one being read here.
    std::lock_guard lock(curveLock_);
    ::MultiplyInto(total, responses_[current_]);
}

CurvePoints CHf_Graph::GetPoints() const {
    std::lock_guard lock(curveLock_);
    return points_;
}

ResponseArray CHf_Graph::GetResponse() const {
    std::lock_guard lock(curveLock_);
    return responses_[current_];
}

void CHf_Graph::SetSnapshot(std::unique_ptr<CDSPFunction> snapshot) {
    snapshot_ = std::move(snapshot);
}

void CHf_Graph::StoreResponse(const ResponseArray& response) {
    NextResponse() = response;
    StoreResponse();
}

void CHf_Graph::StoreResponse() {
    // The pixels are worked out before the lock is taken: a paint waits only for the copy.
    std::array<int, kResponsePoints> y;
    mapping_->CurveYs(NextResponse(), y);
    {
        std::lock_guard lock(curveLock_);
        // The index flips between 0 and 1. Only the y values follow, since Init sets x from the
        // mapping.
        current_ = 1 - current_;
        for (std::size_t k = 0; k < kResponsePoints; ++k) points_[k].setY(y[k]);
        ++revision_;
    }
    Invalidate();
}

void CHf_Graph::Invalidate() {
    QWidget* owner = owner_.data();
    if (owner == nullptr) return;
    // Queued to the owner's thread; dropped if the owner goes away first.
    QMetaObject::invokeMethod(
        owner, [owner] { owner->update(); }, Qt::QueuedConnection);
}

void CHf_Graph::RunOnOwnerThread(std::function<void()> task) {
    QWidget* owner = owner_.data();
    if (owner == nullptr) return;
    QMetaObject::invokeMethod(owner, std::move(task), Qt::QueuedConnection);
}

void CHf_Graph::DrawPoints(QPainter& painter, const QColor& colour) const {
    // Drawing from a copy keeps the lock free while the painter works.
    const CurvePoints points = GetPoints();
    painter.save();
    painter.setPen(QPen(colour, 1, Qt::SolidLine));
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    painter.restore();
}

void CHf_Graph::DrawHandleAt(QPainter& painter, const QColor& colour, int x, int y) const {
    DrawHandle(painter, shape_, colour, x, y);
}

void CHf_Graph::StartDrag() {
    dragging_ = true;
    CDSPFunction* function = BoundFunction();
    // The copy has to be taken at the press, before a move changes the function; otherwise undo
    // would restore a value from mid-drag.
    SetSnapshot(function != nullptr ? function->Clone() : nullptr);
}

void CHf_Graph::TrackMenu(const MenuEntries& menu, QPoint point, const CurveCommandSink& window) {
    const QPoint screen = owner_ ? owner_->mapToGlobal(point) : point;
    // A command of 0 means that nothing was chosen, and the window is then not called.
    const int command = menuRunner_ ? menuRunner_(menu, screen) : 0;
    if (command != 0 && window) window(command);
}

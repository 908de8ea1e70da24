/*
 * Hosts the equaliser view of one input together with its On check. The view is created in
 * OnInitControls, not in the constructor, so view_ is null until then and later users test it.
 * LoadFromDevice brings bypass and lock from the function to the check and the view, and OnClicked
 * takes the check back to the bypass.
 */
#include "pages_xover/Trell_PPageInEQ.h"

#include <QCheckBox>
#include <memory>

#include "app/RectEdges.h"
#include "app/kit/LostDevice.h"
#include "bus/WindowMessages.h"
#include "graph/AncientEQView.h"
#include "graph/SystemGraphicEQLink.h"
#include "model/DSPFunction.h"
#include "model/xover/TrellOwnerLocks.h"
#include "pages_xover/TrellFunctionIds.h"

CTrell_PPageInEQ::CTrell_PPageInEQ(int channel, CSystem* system, QWidget* parent)
    : CTrellPropertyPage(channel, system, parent) {
    SetDesignSize(SIZE);
    on_ = new QCheckBox(QStringLiteral("On"), this);
    on_->setGeometry(6, 2, 60, 16);
    connect(on_, &QCheckBox::clicked, this, [this] { OnClicked(); });
}

CTrell_PPageInEQ::~CTrell_PPageInEQ() { Unregister(); }

void CTrell_PPageInEQ::OnInitControls() {
    // The page owns the view as its Qt parent.
    view_ = new CAncientEQView(this);
    view_->setGeometry(RectFromEdges(0, 20, 825, 340));
    // Qt does not show a child added to an already visible parent by itself.
    view_->show();
    view_->StartWorker(
        std::make_shared<SystemGraphicEQLink>(GetSystem(), GetChannel(), xo::CLASS_MASK));
}

void CTrell_PPageInEQ::LoadFromDevice() {
    const CDSPFunction* eq = Function<CDSPFunction>(xo::FUNC_GRAPHIC_EQ);
    if (eq == nullptr) return;
    const bool locked = IsLocked(LOCK_EQ);
    on_->setChecked(!eq->IsBypassed());
    on_->setEnabled(!locked);
    if (view_ != nullptr) view_->SetLocked(locked);
}

void CTrell_PPageInEQ::OnActiveDeviceChanged(unsigned index) {
    // After the page's load, so that the view takes the lock just read.
    if (view_ != nullptr) view_->OnActiveDeviceChanged(index);
}

// The check is the inverse of the bypass: ticking On clears it.
void CTrell_PPageInEQ::OnClicked() {
    if (CDSPFunction* eq = Function<CDSPFunction>(xo::FUNC_GRAPHIC_EQ)) {
        // A device gone meanwhile keeps its state; the next load shows it.
        IgnoreLostDevice(WorkDevice(GetSystem()), "switching the graphic equaliser",
                         [&] { eq->SetBypass(!on_->isChecked()); });
    }
}

LResult CTrell_PPageInEQ::OnMessage(const PostedMessage& message) {
    if (message.message == UWM_GRAPHIC_EQ_CHANGED) {
        if (view_ != nullptr) view_->OnGraphicEQChanged();
        // The message ends here without reaching the base class, so the view refreshes but the On
        // check does not.
        return 0;
    }
    return CTrellPropertyPage::OnMessage(message);
}

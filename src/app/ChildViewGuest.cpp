// Guest mode of the client window.
#include "app/ChildView.h"
#include "app/GuestModeDlg.h"
#include "app/GuestViewSwitch.h"
#include "app/LockDlg.h"
#include "app/UiPassword.h"

void CChildView::SetGuestViewSwitch(CGuestViewSwitch* views) {
    guestViews_ = views != nullptr ? views : ownGuestViews_.get();
    if (shownFamily_ == DEVICE_CLASS_EQ) ShowGuestView();
}

void CChildView::ShowGuestView() {
    if (guestViews_ != nullptr) guestViews_->ShowGuestView(system_.IsGuest());
}

void CChildView::OnGuestMixer() {
    const CUiPassword password = CUiPassword::Read(system_.GetProfile());
    if (!system_.IsGuest()) {
        CGuestModeDlg dialog(password, this);
        if (dialog.exec() != QDialog::Accepted) return;
        if (guestViews_ != nullptr) guestViews_->SetCompressorAccess(dialog.GetCompressorAccess());
        system_.SetGuest(true);
        // The reference curve is read once the guest-mode frames are out (OnGuestModeSent).
        if (guestViews_ != nullptr) guestViews_->ShowGuestView(true);
        return;
    }
    CLockDlg dialog(password, "Exit", this);
    if (dialog.exec() != QDialog::Accepted) return;
    system_.SetGuest(false);
    if (guestViews_ != nullptr) guestViews_->ShowGuestView(false);
}

LResult CChildView::OnGuestModeSent(WParam on) {
    const bool guest = on != 0;
    // A later switch is still on its way: it finishes in its turn.
    if (system_.IsGuest() != guest) return 0;
    system_.OnGuestModeSent(guest);
    // With a crossover shown the reference is read once an equaliser is made active.
    if (guest && shownFamily_ == DEVICE_CLASS_EQ && guestViews_ != nullptr) {
        guestViews_->LoadGuestView();
    }
    return 0;
}

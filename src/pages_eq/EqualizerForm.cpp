/*
 * Builds the graphic-equaliser view on the first OnInitialUpdate and, if there is a system,
 * registers target_ with it; the destructor undoes that registration.
 */
#include "pages_eq/EqualizerForm.h"

#include "app/RectEdges.h"
#include "bus/BusConstants.h"
#include "bus/System.h"
#include "graph/AncientEQView.h"

namespace {
// Template 164: 509 x 110 dialog units.
constexpr int PAGE_WIDTH = 764;
constexpr int PAGE_HEIGHT = 179;
constexpr QRect VIEW_RECT = RectFromEdges(-1, -1, 822, 325);
}  // namespace

CEqualizerForm::CEqualizerForm(QWidget* parent)
    : CEQClientForm(parent), target_(this, DEVICE_CLASS_EQ) {
    resize(PAGE_WIDTH, PAGE_HEIGHT);
}

CEqualizerForm::~CEqualizerForm() {
    // Runs while target_ still exists; registered_ stays false when no system was found, so
    // nothing is removed then.
    if (registered_) GetSystem()->RemoveView(&target_);
}

void CEqualizerForm::OnInitialUpdate() {
    // A repeated call must not build a second view or register target_ twice.
    if (view_ != nullptr) return;
    CEQClientForm::OnInitialUpdate();
    view_ = new CAncientEQView(-1, DEVICE_CLASS_EQ, GetSystem(), this);
    view_->setGeometry(VIEW_RECT);
    view_->show();
    view_->OnInitialUpdate();
    if (CSystem* system = GetSystem()) {
        system->AddView(&target_);
        registered_ = true;
        // Until the first change of the active device the page shows what is active now.
        if (system->GetActiveDeviceClass() != DEVICE_CLASS_EQ) EnableForm(false);
    }
}

/*
 * Hosts a tab sheet with one CTrellPropertyPage per channel and fits the tabs to the active
 * device. CreatePages makes pages for the full slot counts and sizes the form, OnInitialUpdate
 * starts them, and LoadFromDevice then adds or drops pages and turns to the selected channel.
 * pages_ finds a page by channel, while the sheet holds the tab order. turning_ marks tab changes
 * made by the code, so that only the user's own reach the device.
 */
#include "pages_xover/TrellSheetForm.h"

#include <algorithm>

#include "app/kit/PageHost.h"
#include "bus/System.h"
#include "pages_xover/SnapPropertySheet.h"
#include "pages_xover/TrellFunctionIds.h"
#include "pages_xover/TrellPropertyPage.h"

CTrellSheetForm::CTrellSheetForm(TrellSheetKind kind, CSystem* system, QWidget* parent)
    : CTrellClientForm(parent), kind_(kind), views_(this, TrellViewRegistration::Lists::Events) {
    SetSystem(system);
    sheet_ = new CSnapPropertySheet(this);
    sheet_->move(0, 0);
    connect(sheet_, &QTabWidget::currentChanged, this,
            [this](int page) { OnCurrentChanged(page); });
}

CTrellSheetForm::~CTrellSheetForm() {
    views_.Release();
    // The sheet reports nothing more to a host being torn down; each page unregisters and
    // stops its worker as it goes.
    sheet_->disconnect(this);
    for (auto& [channel, page] : pages_) delete page;
    pages_.clear();
    // Goes after the pages, which sit inside it as child widgets; deleting it first would destroy
    // them and leave pages_ with dangling pointers.
    delete sheet_;
}

void CTrellSheetForm::CreatePages() {
    SyncPages(SheetChannels(kind_, TRELL_SLOTS.inputSlots, TRELL_SLOTS.outputSlots));
    // The size hint is read after the pages are in, since they determine how much room the sheet
    // needs.
    sheet_->resize(sheet_->sizeHint());
    resize(sheet_->size());
}

CTrellPropertyPage* CTrellSheetForm::PageOf(int channel) const {
    const auto it = pages_.find(channel);
    return it == pages_.end() ? nullptr : it->second;
}

std::vector<int> CTrellSheetForm::PageChannels() const {
    std::vector<int> channels;
    for (int k = 0; k < sheet_->count(); ++k) {
        channels.push_back(static_cast<CTrellPropertyPage*>(sheet_->widget(k))->GetChannel());
    }
    return channels;
}

CTrellPropertyPage* CTrellSheetForm::ActivePage() const {
    // The cast relies on SyncPages being what fills the sheet, with CTrellPropertyPage objects
    // only. With no tabs the result is null.
    return static_cast<CTrellPropertyPage*>(sheet_->currentWidget());
}

void CTrellSheetForm::SyncPages(const std::vector<int>& channels) {
    // Removing or inserting tabs can change the current one and emit currentChanged, which would
    // otherwise select another channel on the device.
    turning_ = true;
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (std::find(channels.begin(), channels.end(), it->first) == channels.end()) {
            sheet_->removeTab(sheet_->indexOf(it->second));
            // removeTab takes the page out of the sheet but does not delete it.
            delete it->second;
            it = pages_.erase(it);
        } else {
            ++it;
        }
    }
    for (std::size_t k = 0; k < channels.size(); ++k) {
        if (PageOf(channels[k]) != nullptr) continue;
        CTrellPropertyPage* page = MakePage(channels[k]);
        pages_[channels[k]] = page;
        // Inserting at the list position keeps the tabs in the order of `channels`: with 4 and 5
        // present and 4 to 7 wanted, 6 goes in at 2 and 7 at 3.
        sheet_->insertTab(static_cast<int>(k), page, page->Caption());
        // Pages made after the host's initial update start at once.
        if (views_.Registered()) page->OnInitDialog();
    }
    turning_ = false;
}

void CTrellSheetForm::OnInitialUpdate() {
    if (views_.Registered()) return;
    CTrellClientForm::OnInitialUpdate();
    FitFloater();
    for (auto& [channel, page] : pages_) page->OnInitDialog();
    if (CSystem* system = GetSystem()) {
        // Registering comes before the load, because SyncPages starts new pages itself only once
        // the host is registered. The pages made earlier were started by the loop above.
        views_.Register(system);
        if (system->GetActiveDeviceClass() == DEVICE_CLASS_XO) LoadFromDevice();
    }
}

void CTrellSheetForm::FitFloater() {
    // Fits the floater once. Without a size or a host sized_ stays false, so the fit is not
    // counted as done.
    if (sized_ || sheet_->width() == 0 || sheet_->height() == 0) return;
    PageHost* host = GetPageHost();
    if (host == nullptr) return;
    sized_ = true;
    host->FitToContent(sheet_->size());
}

void CTrellSheetForm::LoadFromDevice() {
    // With no counts to go by, the form is disabled and its pages are kept as they are.
    const std::optional<ChannelCounts> counts = TrellAccess(GetSystem()).Counts();
    if (!counts) {
        EnableForm(false);
        return;
    }
    unsigned selected = 0;
    GetSystem()->GetActiveDevice(&selected);
    SyncPages(SheetChannels(kind_, counts->inputs, counts->outputs));
    const std::optional<int> page =
        SheetPageFor(kind_, counts->inputs, counts->outputs, static_cast<int>(selected));
    // When the selected channel has no page in this sheet, the current tab stays.
    if (page) TurnTo(*page);
}

void CTrellSheetForm::TurnTo(int page) {
    turning_ = true;
    sheet_->setCurrentIndex(page);
    turning_ = false;
}

void CTrellSheetForm::OnCurrentChanged(int page) {
    // Qt reports -1 when the sheet has no current tab, and widget(-1) would be null.
    if (turning_ || page < 0) return;
    static_cast<CTrellPropertyPage*>(sheet_->widget(page))->OnSetActive();
}

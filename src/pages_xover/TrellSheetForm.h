#pragma once

#include <map>

#include "pages_xover/TrellClientForm.h"
#include "pages_xover/TrellSheetLogic.h"
#include "pages_xover/TrellViewRegistration.h"

class CSnapPropertySheet;
class CTrellPropertyPage;

// Base of the hosts of the crossover block-editor sheets: a page without controls of its own
// that holds a CSnapPropertySheet with one block-editor page per channel, fits its floater to
// the sheet once, and, whenever a crossover device becomes active or its selected channel
// changes, adds or removes pages to match the model and turns to the page of the selected
// channel. Turning there never selects another channel on the device. GUI thread only.
class CTrellSheetForm : public CTrellClientForm {
  public:
    CTrellSheetForm(TrellSheetKind kind, CSystem* system, QWidget* parent);
    ~CTrellSheetForm() override;

    void OnInitialUpdate() override;
    void LoadFromDevice() override;

    CSnapPropertySheet* Sheet() const { return sheet_; }
    TrellSheetKind Kind() const { return kind_; }
    // The page of a global channel; null while the sheet has none for it.
    CTrellPropertyPage* PageOf(int channel) const;
    // The channels of the sheet's pages, in page order.
    std::vector<int> PageChannels() const;
    CTrellPropertyPage* ActivePage() const;

  protected:
    // A new page for a global channel, not yet added.
    virtual CTrellPropertyPage* MakePage(int channel) = 0;
    // Builds the pages of every slot; subclasses call it from their constructors.
    void CreatePages();

  private:
    // Adds and removes pages so that the sheet holds exactly these channels, in this order.
    void SyncPages(const std::vector<int>& channels);
    void TurnTo(int page);
    void OnCurrentChanged(int page);
    void FitFloater();

    TrellSheetKind kind_;
    CSnapPropertySheet* sheet_ = nullptr;
    std::map<int, CTrellPropertyPage*> pages_;  // by global channel
    TrellViewRegistration views_;
    bool sized_ = false;
    bool turning_ = false;  // the host, not the user, is changing the sheet's page
};

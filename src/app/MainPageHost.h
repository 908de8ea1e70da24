#pragma once

#include <functional>

#include "app/kit/PageHost.h"

class CFloater;

// The host of a family's block-diagram page in the client window: it shows and hides the main
// window's floaters for the page; the main window keeps its own size and caption.
class CMainPageHost : public PageHost {
  public:
    // The floater of a kind, looked up at each call (the floaters are made after the page); null
    // for none.
    using FloaterLookup = std::function<CFloater*(FloaterKind kind)>;

    CMainPageHost(CSystem* system, FloaterLookup floaters)
        : system_(system), floaters_(std::move(floaters)) {}

    void ShowPresets() override;
    void ToggleFloater(FloaterKind kind) override;
    void FitToContent(const QSize& /*size*/) override {}
    void SetOuterSize(const QSize& /*size*/) override {}
    void SetOuterWidth(int /*width*/) override {}
    void SetCaption(const QString& /*caption*/) override {}
    CSystem* GetSystem() const override { return system_; }

  private:
    CSystem* system_;
    FloaterLookup floaters_;
};

#pragma once

#include <QString>

#include "app/kit/FormPage.h"

class CSystem;

// Base of every device page: holds the device manager, follows the active device through the
// virtual operations below, enables or disables itself with all its controls and names its
// floater after the active device.
//
// A page of the main window is given the system before its initial update; a page in a
// floater takes its floater's. Subclasses register their notification targets themselves.
class CSystemClientForm : public FormPage {
  public:
    using FormPage::FormPage;

    void SetSystem(CSystem* system) { system_ = system; }
    CSystem* GetSystem() const { return system_; }

    void OnInitialUpdate() override;

    bool EnableForm(bool enable) { return OnEnableForm(enable); }

    // Enables the page and then each of its child windows in turn, so that a control disabled
    // on its own (by a lock rule, say) follows the page again. Returns whether the page was
    // disabled before.
    virtual bool OnEnableForm(bool enable);
    // 0xFFFF: no device; the page disables itself. Otherwise caption, enable, reload.
    virtual void OnActiveDeviceChanged(unsigned index);
    virtual void OnDeviceDeselected(unsigned previous);
    // Reads the newly active device's values; pages with values override it.
    virtual void LoadFromDevice() {}
    virtual void OnDeviceStateChanged(WParam wParam, LParam lParam);
    // The family's response graph shows its cursor position on the block-diagram page; other
    // pages ignore it.
    virtual void SetCursorReadout(const QString& /*text*/) {}

    // The direct child windows only; their own children follow them.
    void EnableChildWindows(bool enable);
    // A page in a floater gives it the active device's name; main-window pages leave the
    // frame's caption alone.
    void UpdateFrameTitle();

  protected:
    LResult OnMessage(const PostedMessage& message) override;

  private:
    CSystem* system_ = nullptr;
};

#pragma once

#include <QWidget>

#include "platform/qt/MessageWindow.h"

class PageHost;

// A page: a window built in code that takes private messages and gets one initial update once
// the window it lives in has been built (the pages of the main window after the frame's
// creation, the page of a floater from its floater). GUI thread only.
class FormPage : public MessageWindow<QWidget> {
  public:
    using MessageWindow<QWidget>::MessageWindow;

    // Registrations and the first reading of the devices belong here, not in the constructor.
    virtual void OnInitialUpdate() {}

    // The window that hosts the page, set before its initial update; null for a page on its
    // own.
    void SetPageHost(PageHost* host) { host_ = host; }
    PageHost* GetPageHost() const { return host_; }

  protected:
    LResult OnMessage(const PostedMessage& /*message*/) override { return 0; }

  private:
    PageHost* host_ = nullptr;
};

// Gives every page below `root` its initial update, parents before their children. Windows of
// their own (floaters) are left out: their pages get it from their floater.
void SendInitialUpdate(QWidget& root);

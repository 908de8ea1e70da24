#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

#include "app/kit/FormPage.h"
#include "app/kit/PageHost.h"

class CSystem;
class QCloseEvent;

// A floating tool window that hosts one page, and is that page's host. It is owned by a window
// of the main frame, lives as long as its owner, and only hides when it is closed. GUI thread
// only.
class CFloater : public QWidget, public PageHost {
  public:
    // Makes the hosted page with the floater as its parent.
    using PageFactory = std::function<FormPage*(CFloater& floater)>;

    struct Style {
        bool closeBox = true;  // without one the user cannot close it
        bool topmost = false;
    };

    // `page` may be empty: a floater whose page has not been built yet stays empty.
    CFloater(const QString& title, PageFactory page, CSystem* system, QWidget* owner);

    // Sets the caption and the rectangle (screen coordinates, the outer rectangle with the
    // window manager's frame), creates the page, fills the floater with it and gives it its
    // initial update. The floater stays hidden; its size is fixed.
    void Create(const QString& windowText, Style style, const QRect& screenRect);
    const QRect& OuterRect() const { return outer_; }
    // A new outer size (with the frame) for a page that changes its layout, or only a new
    // width for one that follows its device's model; the position stays. Later shows keep it.
    void SetOuterSize(const QSize& size) override;
    void SetOuterWidth(int width) override;
    // From now on the client area has this size, whatever the outer rectangle gave it (a page
    // that fits its floater to itself).
    void FitClientTo(const QSize& size);

    // The page's host. A floater's page has none of the main window's floaters to show.
    void ShowPresets() override {}
    void ToggleFloater(FloaterKind /*kind*/) override {}
    void FitToContent(const QSize& size) override { FitClientTo(size); }
    void SetCaption(const QString& caption) override { setWindowTitle(caption); }

    const QString& Title() const { return title_; }
    CSystem* GetSystem() const override { return system_; }
    QWidget* Page() const { return page_; }

  protected:
    // Hides instead of closing: the page keeps its state until the owner goes.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The frame is known only once a window is on screen: the client is sized for it here,
    // before the window manager maps it.
    void showEvent(QShowEvent* event) override;

  private:
    QString title_;
    CSystem* system_;
    PageFactory makePage_;
    FormPage* page_ = nullptr;
    QRect outer_;
    bool placed_ = false;  // the first show has put the frame at the outer rectangle
    QSize fitted_;         // the client size a page asked for; invalid while none did
};

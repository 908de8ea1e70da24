#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

class CSystem;
class QCloseEvent;

// A floating tool window that hosts one page. It is owned by a window of the main frame, lives
// as long as its owner, and only hides when it is closed. GUI thread only.
class CFloater : public QWidget {
  public:
    // Makes the hosted page with the floater as its parent.
    using PageFactory = std::function<QWidget*(CFloater& floater)>;

    struct Style {
        bool closeBox = true;  // without one the user cannot close it
        bool topmost = false;
    };

    // `page` may be empty: a floater whose page has not been built yet stays empty.
    CFloater(const QString& title, PageFactory page, CSystem* system, QWidget* owner);

    // Sets the caption and the rectangle (screen coordinates), creates the page, fills the
    // floater with it and gives it its initial update. The floater stays hidden.
    void Create(const QString& windowText, Style style, const QRect& screenRect);

    const QString& Title() const { return title_; }
    CSystem* GetSystem() const { return system_; }
    QWidget* Page() const { return page_; }

  protected:
    // Hides instead of closing: the page keeps its state until the owner goes.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QString title_;
    CSystem* system_;
    PageFactory makePage_;
    QWidget* page_ = nullptr;
};

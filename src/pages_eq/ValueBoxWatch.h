#pragma once

#include <QObject>
#include <set>

class CSpinValueCtrl;

// Tells whether any of a page's value boxes is held: pressed on an arrow or dragged, from the
// press of the left button until its release. The pages' change messages do not reload the
// page meanwhile, so that a glide's own messages do not fight the user. GUI thread only.
class CValueBoxWatch : public QObject {
  public:
    using QObject::QObject;

    void Watch(CSpinValueCtrl* box);
    bool IsAnyHeld() const { return !held_.empty(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::set<const QObject*> held_;
};

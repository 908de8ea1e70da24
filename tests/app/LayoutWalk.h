#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class CFigure;
class QWidget;

// What a user cannot read on a window, found by walking its controls at the fonts they have:
// - a label, button, check box, group-box title, combo-box entry or list cell whose text is
//   wider or taller than the rectangle it is drawn in;
// - a control that covers part of a sibling control (a group box or frame may enclose its
//   controls whole, containers may share an empty margin), or reaches out of its window;
// - a control that hides part of a figure drawn on the window beneath it.
// Each fault is one line naming the window, the control and the text. Child windows
// (floaters, dialogs) are walked as windows of their own.
class LayoutWalk {
  public:
    // Walks `window` and every window below it.
    void Walk(QWidget& window);
    // The figures a page draws beneath its controls; pixels under a shown child are faults,
    // except under the kinds of control (class names) that the figures run into or through.
    void CheckFigures(QWidget& page, const std::vector<std::unique_ptr<CFigure>>& figures,
                      const QStringList& joined);

    const QStringList& Faults() const { return faults_; }

  private:
    void WalkWindow(QWidget& window);
    // `clip`: what the window shows of `parent`, in the window's coordinates.
    void WalkChildren(QWidget& parent, const QString& path, const QRect& clip);
    void CheckText(QWidget& control, const QString& path);
    void CheckOverlaps(QWidget& parent, const QString& path);
    void Fault(const QString& path, const QString& what);

    QStringList faults_;
};

// The name of a control for a fault line: its class, object name and text.
QString ControlName(const QWidget& control);

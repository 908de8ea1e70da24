#pragma once

#include <QLineEdit>
#include <functional>
#include <string>

// An edit field that takes only numeric keys and reports each accepted change with
// UWM_NUMEDIT_CHANGED (sent to the parent message window: control id, 0). A key that would
// put the value outside the range is undone; a refused key beeps. Text pasted through the
// context menu is not checked. GUI thread only.
class CNumEdit : public QLineEdit {
    Q_OBJECT

  public:
    explicit CNumEdit(QWidget* parent = nullptr);

    void SetRange(double minimum, double maximum) {
        minimum_ = minimum;
        maximum_ = maximum;
    }
    void SetFormat(const std::string& format) { format_ = format; }
    // Shows the value in the format, keeping the selection; neither checks nor reports.
    void SetValue(double value);
    double GetValue() const;

    void SetControlId(int id) { controlId_ = id; }
    int ControlId() const { return controlId_; }
    // Replaces the refusal sound (tests record it).
    void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    double minimum_ = 0.0;
    double maximum_ = 0.0;
    std::string format_ = "%.2f";
    int controlId_ = 0;
    std::function<void()> beep_;
};
